// The text frame when versions move between layers, links change to another object, version
// information is cleared or publication sections are exchanged: every tag of the story is
// rewritten with the new binding and the items anchored in the text follow. Also the lock of
// the frame, its inline graphics and its story.

#include "generic/dtpPageItemText.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpRef.h"
#include "generic/dtpVersionedRef.h"

namespace {

constexpr const char* kLayerVersionCategory = "getMountedLayerVersionData";

// The graphics anchored in the frame's text.
dtpPageItemFilter inlineGraphicsFilter() {
    dtpPageItemFilter filter = dtpPageItemFilter::none();
    filter.includeGraphics = true;
    filter.oneEntryPerTable = true;
    return filter;
}

// The graphics and tables anchored in the frame's text.
dtpPageItemFilter inlineGraphicsAndTablesFilter() {
    // Builds on the graphics filter, so a change made there also reaches the calls that want
    // tables.
    dtpPageItemFilter filter = inlineGraphicsFilter();
    filter.includeTables = true;
    return filter;
}

// Calls the operation on every child the filter lets through; each child is deleted after.
template <typename Operation>
void forEachChild(const dtpPageItemFilter& filter, const dtpPageItem* parent, Operation operation) {
    // A null iterator means no calls, and a null child is skipped. The operation gets a reference
    // that ends with its call, so it must not keep the child's address.
    const std::unique_ptr<dtpPageItemIterator> children = dtpPageFactory::createChildIterator(filter, parent);
    while (children && children->hasNext()) {
        if (const std::unique_ptr<dtpPageItem> child = children->get()) operation(*child);
    }
}

// Turns the rule into a bit to be joined to the action flags. A rule without a case gives 0, which
// leaves the flags as they were.
std::uint32_t ruleFlags(dtpPageItem::DataUpdateRule rule) {
    switch (rule) {
        case dtpPageItem::kKeepMatchingValues:
            return dtpPageItemText::kKeepMatchingValue;
        case dtpPageItem::kDontUpdateValues:
            return dtpPageItemText::kDontUpdateValue;
        default:
            return 0;
    }
}

}  // namespace

// Starts the flags afresh by assignment, so callers add their own flags only after this call. An
// empty field sets no apply flag, and the member beside it keeps its earlier value. With a version
// ID but empty context and workspace, and no context override, the flags are kVersionChangeActive,
// kOverride and kApplyVersionObject.
void dtpPageItemText::setActionStates(const LayerVersionDetails& details) {
    fActionFlags = kVersionChangeActive;
    if (!details.versionID.empty()) {
        fActionFlags |= kOverride | kApplyVersionObject;
        fVersionObject = details.versionID;
    }
    if (!details.context.empty()) {
        fActionFlags |= kApplyContext | kOverride;
        fContext = details.context;
    }
    if (!details.workspace.empty()) {
        fActionFlags |= kApplyWorkspace | kOverride;
        fWorkspace = details.workspace;
    }
    if (details.contextOverride) fActionFlags |= kClearTemplateContext;
}

// processText takes no flags as arguments, so they are set on the item before the pass and zeroed
// after it, which keeps the clearing from carrying over into a later pass.
void dtpPageItemText::eraseVersionInformation() {
    dtpPageItem::eraseVersionInformation();
    fActionFlags = kClearVersionObject | kSuppressAttributeResolve;
    processText(kNoTagStops);
    fActionFlags = 0;
}

void dtpPageItemText::getLayerActionQuery(dtpQueryHolder& holder, const LayerVersionDetails& details,
                                          bool forTemplateSection) {
    fForTemplateSection = forTemplateSection;
    std::unique_ptr<dtpKARNTextIterator> iterator = createTextIterator();
    // Without an iterator the text adds no queries, but the anchored graphics below are still
    // asked.
    while (iterator && iterator->next() != dtpKARNTextIterator::NothingFound) {
        bool leftOut = false;
        const std::unique_ptr<dtpRef> tag = getRefHandler(iterator, leftOut, nullptr);
        if (!tag) continue;
        // The tag object is re-aimed, not the story: the reads of the new version are
        // batched before anything is rewritten.
        tag->setVersionObjectID(details.versionID);
        tag->setVersionContextID(details.context);
        tag->setWorkspaceID(details.workspace);
        if (details.contextOverride) tag->eraseKey(dtpVersionedRef::TEMPLATECNTEXT_KEY);
        // Comes after the setters, so the tag already carries the new binding when it adds its
        // query.
        tag->addDBQueryTo(holder, iterator, this, false);
    }
    forEachChild(inlineGraphicsFilter(), this, [&](dtpPageItem& child) {
        child.getLayerActionQuery(holder, details, forTemplateSection);
    });
}

// The base class acts first, whatever the layer. A top-level item with a source reference is then
// handed over whole to the template section path, whose result replaces the base's. Otherwise the
// text and graphics are processed only if the item's layer is in the map, and the base's result is
// returned either way.
bool dtpPageItemText::layerAction(const dtpLayerMap& layers, bool topLevel, bool tryTableContent,
                                  DataUpdateRule rule, bool repeatAreas) {
    const bool result = dtpPageItem::layerAction(layers, topLevel, tryTableContent, rule, repeatAreas);
    if (topLevel && !getKARNPageItemData().attribID.sourceRef.empty()) {
        return processTemplateSectionLayerAction(layers, tryTableContent, rule);
    }
    const auto entry = layers.find(getLayerName());
    if (entry == layers.end()) return result;

    setActionStates(entry->second);
    // The rule and repeat flags are joined on after setActionStates, which would otherwise wipe
    // them.
    fActionFlags |= ruleFlags(rule);
    if (repeatAreas) fActionFlags |= kRepeatAreaUpdate;
    processInReverse();
    // The child iterator is created after the text pass, so it looks at the anchors as that pass
    // left them. Children get the whole map and false for topLevel, since they are reached through
    // this item.
    forEachChild(inlineGraphicsFilter(), this, [&](dtpPageItem& child) {
        child.layerAction(layers, false, tryTableContent, rule, repeatAreas);
    });
    return result;
}

// Like layerAction, but it also binds the tags to another object, has no template section path and
// carries on into anchored tables as well as graphics. The returned value is the base class's and
// says nothing about the text pass.
bool dtpPageItemText::changeKARNLinks(const dtpKARNObjectRef& object, const dtpLayerMap& layers,
                                      bool tryTableContent, DataUpdateRule rule) {
    const bool result = dtpPageItem::changeKARNLinks(object, layers, tryTableContent, rule);
    const auto entry = layers.find(getLayerName());
    if (entry == layers.end()) return result;

    setActionStates(entry->second);
    fObject = object;
    fActionFlags |= kApplyObject | ruleFlags(rule);
    processText(kNoTagStops);
    forEachChild(inlineGraphicsAndTablesFilter(), this, [&](dtpPageItem& child) {
        child.changeKARNLinks(object, layers, tryTableContent, rule);
    });
    return result;
}

void dtpPageItemText::getMountedLayerVersionData(dtpLayerMap& layers) const {
    if (!fTextHelper) return;
    std::unique_ptr<dtpKARNTextIterator> iterator = createTextIterator();
    if (!iterator) return;
    // Read once, because every tag of this item is entered under the item's own layer.
    const std::wstring layer = getLayerName();
    // The tag factory only reads the story.
    auto* self = const_cast<dtpPageItemText*>(this);
    while (iterator->next() != dtpKARNTextIterator::NothingFound) {
        bool leftOut = false;
        const std::unique_ptr<dtpRef> tag = self->getRefHandler(iterator, leftOut, nullptr);
        // The cast also gives null for a null tag, so this one test skips both stops without a tag
        // and references that carry no version.
        if (dynamic_cast<const dtpVersionedRef*>(tag.get()) == nullptr) continue;
        // A reference without a version object adds nothing to the map. The level check spares
        // building the tag's string when debug output is off.
        if (!tag->getVersionObjectID().empty()) {
            setLayerMap(*tag, layers, layer);
        } else if (dtpLog::it().isOn(dtpLogLevels::Debug, kLayerVersionCategory)) {
            dtpTraceFlow::method(__FILE__, __LINE__, "getMountedLayerVersionData", kLayerVersionCategory,
                                 "reference skipped - invalid %ls/%ls\n", layer.c_str(),
                                 tag->toString(dtpXMLElement::EmptyElement).c_str());
        }
    }
}

// Looks up each section reference by the ID it holds when the iterator reaches it, so two sections
// can be exchanged in one pass: with 12 mapped to 34 and 34 to 12, a tag on 12 becomes 34 and is
// not looked up again at that stop. The versions are used only by the base class.
void dtpPageItemText::relinkDocument(const std::map<std::wstring, std::wstring>& sections,
                                     const std::map<std::wstring, dtpVersionDetail>& versions,
                                     const dtpUpdateOptions& options) {
    // Only the type ID of this temporary reference is used, for the comparison below.
    const std::wstring sectionType = dtpKARNObjectRef::Factory::createPublicationSection(L"").objectTypeID;
    // Without a text helper the loop is skipped, yet the base class still relinks the item itself.
    std::unique_ptr<dtpKARNTextIterator> iterator = fTextHelper ? createTextIterator() : nullptr;
    while (iterator && iterator->next() != dtpKARNTextIterator::NothingFound) {
        bool leftOut = false;
        const std::unique_ptr<dtpRef> tag = getRefHandler(iterator, leftOut, nullptr);
        if (!tag) continue;
        const dtpKARNObjectRef object = tag->getObjectRef();
        // The type is compared before the ID, as the map is keyed by section IDs alone and another
        // kind of object could bear the same one.
        if (object.objectTypeID != sectionType) continue;
        const auto moved = sections.find(object.objectID);
        // A section mapped to itself is left alone, so the story is not edited for nothing.
        if (moved == sections.end() || moved->second == object.objectID) continue;

        // The host's iterator may not say where it stands while the story changes.
        const long start = static_cast<long>(iterator->getLocation());
        const long end = static_cast<long>(iterator->getEndLocation());
        // Read before the change for the same reason as the positions.
        const bool element = iterator->getState() == dtpKARNTextIterator::MarkerFound;
        iterator->preChange();
        tag->setObjectInfo(dtpKARNObjectRef::Factory::createPublicationSection(moved->second));
        // For an element only the attributes are written and its content stays. A tag held as text
        // is replaced over its whole range, and the new text may differ in length.
        if (element) {
            fTextHelper->updateTagging(*tag, start);
        } else {
            fTextHelper->replaceText(tag->getTag(), start, end);
        }
        iterator->postChange(-1);
    }
    dtpPageItem::relinkDocument(sections, versions, options);
}

void dtpPageItemText::setLockState(bool lock) {
    dtpPageItem::setLockState(lock);
    // The same state goes to the item, its anchored graphics and its story, in that order for both
    // locking and unlocking.
    forEachChild(inlineGraphicsFilter(), this, [&](dtpPageItem& child) { child.setLockState(lock); });
    if (fTextHelper) fTextHelper->setLockState(lock);
}

// Either lock is enough: a story locked on its own makes the item count as locked. The anchored
// graphics are not asked.
bool dtpPageItemText::isLocked() const {
    return dtpPageItem::isLocked() || (fTextHelper && fTextHelper->isLocked());
}
