#include "generic/dtpKeyletterPass.h"

#include "generic/dtpAttribID.h"
#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemHelper.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpProcessSingleton.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct Keyletter {
    dtpContextID context;
    std::set<std::wstring> versions;
    int page = -1;
    std::wstring text;
};

// The open pass: how deep passes nest, and once a tag asked, the key letters of the document
// by object, in the order the document's walk meets them.
// Each tag looks its object up: by hash, so that a tag costs the same however many objects
// the document's key letters name.
struct KeyletterObjectHash {
    size_t operator()(const dtpKARNObjectRef& object) const noexcept {
        const size_t id = std::hash<std::wstring>()(object.objectID);
        return id ^ (std::hash<std::wstring>()(object.objectTypeID) + 0x9E3779B97F4A7C15ull + (id << 6) + (id >> 2));
    }
};

struct OpenPass {
    int depth = 0;
    bool collected = false;
    std::unordered_map<dtpKARNObjectRef, std::vector<Keyletter>, KeyletterObjectHash> byObject;
};

OpenPass& openPass() {
    return dtpProcessSingleton<OpenPass>::get();
}

// A tag of a version matches the key letters of that version, one without the key letters of
// its context.
bool sameDimension(const dtpContextID& itemContext, const std::set<std::wstring>& itemVersions,
                   const dtpContextID& context, const std::wstring& version) {
    return version.empty() ? itemContext.compare(context) == 0 : itemVersions.count(version) != 0;
}

int pageOf(dtpPageItemText& frame) {
    const dtpPageItemHelper* helper = frame.getPageItemHelper();
    return helper != nullptr ? helper->getPageIndex() : -1;
}

// Calls visit(data, page, text helper) for each key-letter text frame of the frame's document,
// in the walk's order, until it answers false.
template <class Visit>
void visitKeyletters(dtpPageItemText* frame, Visit visit) {
    dtpPageItemFilter filter = dtpPageItemFilter::none();
    filter.includeText = true;
    filter.descendGroups = true;
    const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, frame);
    if (!items) return;
    while (items->hasNext()) {
        const std::unique_ptr<dtpPageItem> item = items->get();
        if (!item) continue;
        const dtpKARNPageItemDataHolder& data = item->getKARNPageItemData();
        if (data.frameType != dtpKARNPageItemDataHolder::KEY_LETTER) continue;
        auto* text = dynamic_cast<dtpPageItemText*>(item.get());
        dtpPageItemTextHelper* textHelper = text != nullptr ? text->getPageItemTextHelper() : nullptr;
        if (textHelper == nullptr) continue;
        if (!visit(data, items->getPageIndex(), *textHelper)) return;
    }
}

// The whole story text from the frame's first index.
std::wstring storyText(dtpPageItemTextHelper& textHelper) {
    long start = 0;
    long end = 0;
    long storyEnd = 0;
    textHelper.getTextRange(start, end, storyEnd);
    return textHelper.getText(static_cast<int>(start), static_cast<int>(storyEnd), false);
}

dtpAttributeValue valueOf(const dtpAttribID& attribID, const std::wstring& text) {
    dtpAttributeValue value(attribID);
    value.values.push_back(text);
    return value;
}

}  // namespace

dtpKeyletterPass::dtpKeyletterPass() {
    ++openPass().depth;
}

dtpKeyletterPass::~dtpKeyletterPass() {
    OpenPass& pass = openPass();
    if (--pass.depth > 0) return;
    pass.depth = 0;
    pass.collected = false;
    pass.byObject.clear();
}

dtpAttributeValue dtpKeyletterPass::walk(dtpPageItemText* frame, const dtpAttribID& attribID,
                                         const dtpKARNObjectRef& object, const dtpContextID& context,
                                         const std::wstring& version) {
    dtpAttributeValue value;
    if (frame == nullptr) return value;
    const int framePage = pageOf(*frame);
    visitKeyletters(frame, [&](const dtpKARNPageItemDataHolder& data, int page, dtpPageItemTextHelper& textHelper) {
        if (!sameDimension(data.getContextID(), data.versionSet, context, version) || data.object != object)
            return true;
        value = valueOf(attribID, storyText(textHelper));
        // A key letter on the tag's own page wins; elsewhere the last one found stays.
        return page != framePage;
    });
    return value;
}

dtpAttributeValue dtpKeyletterPass::find(dtpPageItemText* frame, const dtpAttribID& attribID,
                                         const dtpKARNObjectRef& object, const dtpContextID& context,
                                         const std::wstring& version) {
    OpenPass& pass = openPass();
    if (pass.depth <= 0) return walk(frame, attribID, object, context, version);
    if (frame == nullptr) return dtpAttributeValue();
    if (!pass.collected) {
        visitKeyletters(frame, [&](const dtpKARNPageItemDataHolder& data, int page, dtpPageItemTextHelper& textHelper) {
            pass.byObject[data.object].push_back(Keyletter{data.getContextID(), data.versionSet, page, storyText(textHelper)});
            return true;
        });
        pass.collected = true;
    }
    const auto entries = pass.byObject.find(object);
    if (entries == pass.byObject.end()) return dtpAttributeValue();
    const int framePage = pageOf(*frame);
    const Keyletter* found = nullptr;
    for (const Keyletter& keyletter : entries->second) {
        if (!sameDimension(keyletter.context, keyletter.versions, context, version)) continue;
        found = &keyletter;
        if (keyletter.page == framePage) break;
    }
    return found != nullptr ? valueOf(attribID, found->text) : dtpAttributeValue();
}
