// The apply walk of a text reference tag: resolves the tag's value, compares it with the
// placed value and rewrites the tag's range through the frame's text adapter. Tag text typed
// into the story becomes an element; an element whose value went empty goes with the
// characters around it into "DELT" and comes back with them when the value returns.

#include "generic/dtpTextRef.h"

#include "generic/dbInterface/dtpAttributeValue.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpDiagnosticInfo.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemAssetNew.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpUpdateCounts.h"

#include <memory>
#include <optional>
#include <string>

namespace {

const char* const kTraceCategory = "dtpTextRef::process";

bool isExportData(const dtpAttribID& attribID) {
    return attribID.id == dtpKARNStringSupport::EXPORT_PSEUDO_ATTR;
}

bool isVariantInfo(const dtpAttribID& attribID) {
    return attribID.id == dtpKARNStringSupport::VARIANTINFO_PSEUDO_ATTR;
}

// Values that open a paragraph of their own replace the old text instead of following it.
bool beginsParagraph(const std::wstring& text) {
    return text.size() >= 2 && text[0] == L'<' && (text[1] == L'p' || text[1] == L'P');
}

// The value may come from several reads, or from none.
using ReadFailureMark = dtpObjectRetrievalInterface::FailureMark;

void countTextUpdate() {
    dtpUpdateCounts::it()->incrementCount(dtpUpdateCounts::Text);
}

// The escaped tag text kept in "DELT" follows the keys the frame's settings just changed, so
// that the tag comes back with them.
void refreshDeletedTagText(dtpTextRef& tag, const std::wstring& deleted) {
    const std::size_t open = deleted.find(L"\\<" + dtpTextRef::ELEMENTNAME);
    const std::size_t close = open == std::wstring::npos ? std::wstring::npos : deleted.find(L"/\\>", open);
    if (close == std::wstring::npos) {
        dtpLogMessage::error(__FILE__, __LINE__, "process", "Failed to find tag in deleted text!!! %ls\n",
                             deleted.c_str());
        return;
    }
    dtpTextRef bare(tag);
    bare.eraseKey(dtpRef::TEXTDELETED_KEY);
    std::wstring refreshed = deleted;
    refreshed.replace(open, close + 3 - open, dtpRef::getTextForDTP(bare.getTag()));
    tag.setTextDeleted(refreshed);
}

// The images of an asset value go in inline, one after the other behind the tag's start, at
// full scale unless their links size them; an image whose frame cannot be made keeps its
// place in the count.
void placeInlineAssets(const dtpTextRef& tag, dtpPageItemText* frame, const dtpAttributeValue& value,
                       long location) {
    constexpr dtpKARNPageItemDataHolder::AssetSizeOption kFixedScale{5};
    constexpr double kFullScale = 100.0;
    long index = 0;
    for (const dtpAssetDetail& asset : value.assetReferences) {
        const long position = location + 1 + index++;
        const std::unique_ptr<dtpPageItemAssetNew> item = dtpPageFactory::createAssetPageItem();
        if (!item) continue;
        item->createInline(frame, position, tag.getContextID(), tag.getWorkspaceID(), tag.getVersionObjectID(), asset,
                           kFixedScale, kFullScale);
    }
}

}  // namespace

void dtpTextRef::process(TextIterator& iterator, dtpPageItemText* frame, bool) {
    if (!iterator || frame == nullptr) return;
    dtpPageItemTextHelper* helper = frame->getPageItemTextHelper();
    if (helper == nullptr) return;

    const int entryState = iterator->getState();
    const bool isElement = entryState == dtpKARNTextIterator::MarkerFound;
    const bool isTagText = entryState == dtpKARNTextIterator::TextTagFound;
    const bool actionChanged = performAction(frame, this, getAttrValue(OBJTYPE_KEY) == L"Attribute");
    const long location = static_cast<long>(iterator->getLocation());
    long endLocation = static_cast<long>(iterator->getEndLocation());
    dtpDiagnosticInfo diagnostic(L"Process KARNREF");
    adaptToTemplateSection(frame);

    if (isElement) {
        const std::wstring deleted = getTextDeleted();
        if (!deleted.empty()) {
            const ReadFailureMark readMark;
            const std::optional<std::wstring> shown = valueText(getAttributeValue(frame));
            if (readMark.readFailedSince() || !shown) return;
            std::wstring value = *shown;
            if (value.empty()) value = getFailText();
            if (value.empty()) {
                if (!actionChanged) return;
                refreshDeletedTagText(*this, deleted);
                iterator->preChange();
                helper->updateTagging(*this, location);
                iterator->postChange(-1);
                return;
            }
        }
        if (replaceDeletedContent(location, iterator, frame, true)) return;
        if (contentEnd > contentStart) {
            iterator->preChange();
            const bool nestedDone = processRange(location + static_cast<long>(contentStart),
                                                 location + static_cast<long>(contentEnd), frame);
            iterator->postChange(-1);
            if (!nestedDone) return;
            endLocation = static_cast<long>(iterator->getEndLocation());
        }
    }

    const bool updatesValues = !frame->isDontUpdateValue();
    dtpAttributeValue value;
    std::wstring text;
    bool valueChanged = false;
    if (!updatesValues) {
        setResolved(isElement);
    } else {
        const ReadFailureMark readMark;
        value = getAttributeValue(frame);
        // A value the server could not be asked for is not an empty value: the tag stays.
        if (readMark.readFailedSince()) return;
        if (!frame->isSuppressAttributeResolve()) {
            // Without the separator the value's parts cannot be shown: the tag stays, as for a
            // value that could not be read.
            const std::optional<std::wstring> shown = valueText(value);
            if (!shown) return;
            text = *shown;
            if (text.empty()) text = getFailText();
        }
        // Outside a plan variant the variant's info is nothing to show, yet the tag stays a tag:
        // typed into a template it becomes an element, and an element keeps no content.
        setResolved(!text.empty() || (isVariantInfo(getAttribID()) && !frame->isSuppressAttributeResolve()));
        const std::wstring placed = isExportData(getAttribID()) ? getMD5Sum(text) : text;
        valueChanged = placed != getAttrValue(PLACEDVALUE_KEY);
        setContent(text);
    }

    const bool changed = frame->isForcedUpdate() || actionChanged || valueChanged;
    dtpTraceFlow::method(__FILE__, __LINE__, "process", kTraceCategory, "  TextIndex %d, Attr value %ls\n",
                         static_cast<int>(endLocation), text.c_str());

    if (isResolved() || !updatesValues) {
        const bool hasAssets = !value.assetReferences.empty();
        // The images go in inline; the value's text form would only name them.
        if (hasAssets) text.clear();
        iterator->preChange();
        const dtpAttribID attribID = getAttribID();
        const std::wstring& style = value.paraStyleName;
        if (isTagText) {
            helper->beginInsertResolvedAttrib(endLocation, *this);
            if (!style.empty()) helper->applyStyle(style, endLocation, endLocation + 1);
            if (isExportData(attribID)) {
                helper->insertIndexExport(text, *this, location, endLocation);
            } else if (beginsParagraph(text)) {
                diagnostic.message(L"ref resolves, delete then insert %d-%d, %ls", static_cast<int>(location),
                                   static_cast<int>(endLocation), text.c_str());
                helper->deleteText(location, endLocation);
                helper->insertResolvedAttrib(text, *this, location);
            } else {
                diagnostic.message(L"ref resolves, insert then delete %ls, %d-%d", text.c_str(),
                                   static_cast<int>(location), static_cast<int>(endLocation));
                helper->insertResolvedAttrib(text, *this, endLocation);
                helper->deleteText(location, endLocation);
            }
            countTextUpdate();
        } else if (isElement && changed) {
            if (valueChanged || (!frame->isKeepMatchingValue() && updatesValues)) {
                if (isExportData(attribID)) {
                    helper->insertIndexExport(text, *this, location, endLocation);
                } else if (!hasAssets) {
                    if (!style.empty()) helper->applyStyle(style, location, endLocation);
                    helper->modifyResolvedAttrib(text, *this, location, endLocation);
                } else {
                    helper->beginInsertResolvedAttrib(location, *this);
                    helper->deleteText(location, endLocation);
                    helper->insertResolvedAttrib(text, *this, location);
                }
            } else {
                helper->updateTagging(*this, location);
            }
            countTextUpdate();
        }
        if (hasAssets && (changed || isTagText)) placeInlineAssets(*this, frame, value, location);
        iterator->postChange(-1);
        return;
    }

    if (isTagText && iterator->getState() == dtpKARNTextIterator::NothingFound) {
        iterator->preChange();
        helper->insertText(getTag(), endLocation, true);
        iterator->postChange(-1);
        countTextUpdate();
        return;
    }

    long from = 0;
    long to = 0;
    if (!frame->isSuppressAttributeResolve() && getDeleteRange(iterator, from, to)) {
        std::wstring kept;
        if (from < location) {
            std::wstring before = helper->getText(static_cast<int>(from), static_cast<int>(location), true);
            helper->removeUnwantedFormatting(before, false);
            kept += before;
        }
        helper->appendFormattedTag(kept, getTextForDTP(getTag()), static_cast<int>(location),
                                   static_cast<int>(endLocation));
        if (to > endLocation) {
            std::wstring after = helper->getText(static_cast<int>(endLocation), static_cast<int>(to), true);
            helper->removeUnwantedFormatting(after, true);
            kept += after;
        }
        setTextDeleted(kept);
        iterator->preChange();
        diagnostic.message(L"handle no value %d-%d, %ls", static_cast<int>(from), static_cast<int>(to),
                           getTag().c_str());
        helper->beginInsertResolvedAttrib(from, *this);
        helper->adjustRangeForDelete(from, to);
        diagnostic.message(L"adjusted for delete");
        helper->deleteText(from, to);
        diagnostic.message(L"deleted");
        helper->insertResolvedAttrib(std::wstring(), *this, from);
        diagnostic.message(L"added empty reference tag");
        if (to == endLocation) {
            iterator->postChange(-1);
        } else {
            iterator->postChangeAdjusted(static_cast<int>(to - endLocation), -1);
        }
        countTextUpdate();
        return;
    }

    if (!changed) return;
    iterator->preChange();
    if (isElement) {
        helper->replaceResolvedAttrib(getTag(), location, endLocation);
    } else {
        helper->replaceText(getTag(), location, endLocation);
    }
    iterator->postChange(-1);
    countTextUpdate();
}
