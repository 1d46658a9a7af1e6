// A text frame receives server content: the items of a place request become tags at one story
// position, a range is wrapped in a repeat or condition tag, and the tag under a selection is
// read back as a request or replaced by another one.

#include "generic/dbInterface/dtpAttributeGroupInterface.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpAttributeGroupRef.h"
#include "generic/dtpCondRef.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpRepeatRef.h"
#include "generic/dtpStoryTagText.h"
#include "generic/dtpTableRef.h"
#include "generic/dtpTextRef.h"

#include <cstddef>

DTP_LOG_AS_PART_OF("dtpPageItemText.cpp");

namespace {

// Template documents show attribute values as template content.
bool isTemplateLevel(dtpKARNDocDataHolder::DataChoice level) {
    return level == dtpKARNDocDataHolder::PRODUCT_TEMPLATE || level == dtpKARNDocDataHolder::PAGE_TEMPLATE ||
           level == dtpKARNDocDataHolder::PUBLICATION_TEMPLATE || level == dtpKARNDocDataHolder::PRICE_TEMPLATE;
}

// A tag made from a request is not in the story yet: its text goes in at the index and it is
// processed as found there, as a tag typed into the story is, which turns it into a tag
// element with its value.
// Whether the server says it has no such object, or no such attribute, for a tag that found
// no value: its value can never come, unlike the empty value of an attribute the object has. A
// question the server did not answer says nothing.
bool serverLacks(const dtpRef& tag) {
    const dtpKARNObjectRef object = tag.getObjectRef();
    const dtpAttribID attribute = tag.getAttribID();
    if (object.empty() || attribute.empty()) return false;
    const dtpContextID context = tag.getContextID();
    const dtpWorkspaceID workspace = tag.getWorkspaceID();
    if (context.empty()) return false;  // no question the server can answer
    const dtpObjectRetrievalInterface::FailureMark mark;
    const dtpObjectDetailRequest request(workspace, context, object, dtpContextID(), L"", L"");
    const dtpObjectDetail detail = dtpObjectRetrievalInterface::it()->getObjectDetail(request, false);
    if (mark.failedSince()) return false;
    if (!dtpDBInterface::it()->isOK(detail) || !(detail.object == object)) return true;
    // The values of the object itself ("varel." ids) are no attributes the server lists.
    if (attribute.id.rfind(L"varel.", 0) == 0) return false;
    const std::vector<dtpAttributeDetail> details =
        dtpAttributeGroupInterface::it()->getAttributeList(context, workspace, {attribute});
    if (mark.failedSince()) return false;
    for (const dtpAttributeDetail& detail : details)
        if (dtpDBInterface::it()->isOK(detail)) return false;
    return true;
}

// What became of a tag written and processed for its value.
enum class Written {
    Whole,
    // It found no value because the server has no such object or attribute.
    ServerLacks,
    // It found no value while a call to the server failed: the value is unknown, not missing.
    CallFailed,
};

// A tag that found no value leaves its raw text in the story: the caller places nothing then.
Written writeAndProcess(dtpPageItemText& frame, dtpPageItemTextHelper& text, dtpRef& tag, long index) {
    const std::wstring tagText = tag.toString(dtpXMLElement::EmptyElement);
    if (!text.insertText(tagText, index, true)) return Written::Whole;
    std::unique_ptr<dtpKARNTextIterator> iterator = frame.createTextIterator();
    if (!iterator) return Written::Whole;
    iterator->startFrom(index);
    iterator->setEnd(index + static_cast<long>(tagText.size()));
    if (iterator->next() == dtpKARNTextIterator::NothingFound) return Written::Whole;
    const dtpObjectRetrievalInterface::FailureMark mark;
    tag.process(iterator, &frame, false);
    const bool valueAsked = !frame.isDontUpdateValue() && !frame.isSuppressAttributeResolve();
    if (!valueAsked || tag.isResolved()) return Written::Whole;
    if (mark.failedSince()) return Written::CallFailed;
    if (serverLacks(tag)) return Written::ServerLacks;
    return mark.failedSince() ? Written::CallFailed : Written::Whole;
}

// Writes the request's items at the index from the last to the first, so that the story reads
// them in request order. With bareTags an item without object is written as its tag text alone;
// otherwise every tag is processed at the index.
bool placeItemsAt(dtpPageItemText& frame, dtpPlaceData& request, long index, bool bareTags) {
    dtpPageItemTextHelper* text = frame.getPageItemTextHelper();
    if (text == nullptr) return false;
    std::unique_ptr<dtpKARNTextIterator> iterator = frame.createTextIterator();
    if (!iterator) return false;
    dtpKARNPageItemDataHolder record = frame.getKARNPageItemData();
    const bool versionsAdded = dtpPageItem::setAppliedVersionList(record, request);

    bool placed = false;
    // Signed, so that the walk ends below the first item instead of wrapping around.
    for (std::ptrdiff_t item = static_cast<std::ptrdiff_t>(request.items.size()) - 1; item >= 0; --item) {
        request.itemCursor = static_cast<std::size_t>(item);
        const std::unique_ptr<dtpRef> tag = frame.createRefFromPlaceData(request);
        if (!tag || !tag->isValid()) continue;
        if (request.getTextType() == dtpPlaceData::ATTRIBUTE_AS_TEMPLATE_TEXT) {
            frame.setActionFlags(dtpPageItemText::kSuppressAttributeResolve);
        }
        if (bareTags && request.getObjectRef().empty()) {
            iterator->preChange();
            text->insertText(tag->getTag(), index, true);
            iterator->postChange(-1);
        } else if (const Written written = writeAndProcess(frame, *text, *tag, index);
                   written != Written::Whole && bareTags) {
            // A placement of a value the server does not have, or did not give, places nothing:
            // as a failed image placement, it answers false and its caller takes the frame back
            // as it was. A failed call is told as the call's own failure, never as a missing value.
            frame.setActionFlags(0);
            if (written == Written::ServerLacks)
                dtpLogMessage::error(__FILE__, __LINE__, "place", "Nothing placed: the server has no %ls of %ls\n",
                                     request.getAttribID().id.c_str(), request.getObjectRef().toString().c_str());
            request.itemCursor = request.items.size();
            return false;
        }
        frame.setActionFlags(0);
        placed = true;
    }
    request.itemCursor = request.items.size();
    if (versionsAdded) frame.setKARNPageItemData(record);
    return placed;
}

}  // namespace

bool dtpPageItemText::place(dtpPlaceData& placeData) {
    if (!fTextHelper) return false;
    const long index = fTextHelper->getInsertPos(placeData.destLocation.x, placeData.destLocation.y);
    return placeItemsAt(*this, placeData, index, true);
}

bool dtpPageItemText::place(dtpPlaceData& placeData, long index) {
    return placeItemsAt(*this, placeData, index, false);
}

std::unique_ptr<dtpRef> dtpPageItemText::createRefFromPlaceData(const dtpPlaceData& placeData) const {
    const bool hasItem = placeData.itemCursor < placeData.items.size();
    if (hasItem) {
        switch (placeData.getTextType()) {
        case dtpPlaceData::ATTRIBUTE_TEXT:
        case dtpPlaceData::VALUE_TEXT:
        case dtpPlaceData::ATTRIBUTE_AS_TEMPLATE_TEXT:
            return std::make_unique<dtpTextRef>(placeData, nullptr);
        case dtpPlaceData::TABLE_TEXT:
            return std::make_unique<dtpTableRef>(placeData, nullptr);
        case dtpPlaceData::ATTRIBUTE_GROUP_TEXT:
            return std::make_unique<dtpAttributeGroupRef>(placeData, nullptr);
        default:
            break;
        }
    }
    switch (placeData.tagType) {
    case dtpPlaceData::REPEAT_TAG:
        return std::make_unique<dtpRepeatRef>(placeData, nullptr);
    case dtpPlaceData::CONDITION_TAG:
        return std::make_unique<dtpCondRef>(placeData);
    default:
        return nullptr;
    }
}

bool dtpPageItemText::createTag(long start, long end, dtpPlaceData::TagType tagType, dtpPlaceData& placeData) {
    if (!fTextHelper) return false;
    std::wstring open;
    std::wstring close;
    if (tagType == dtpPlaceData::CONDITION_TAG) {
        const dtpCondRef tag(placeData);
        open = tag.toString(dtpXMLElement::OpenTag);
        close = tag.toString(dtpXMLElement::CloseTag);
    } else if (tagType == dtpPlaceData::REPEAT_TAG) {
        dtpRepeatRef tag(placeData, nullptr);
        open = tag.getTag();
        close = tag.getTagEnd();
    } else {
        return true;
    }
    // Half a tag would be a close without its open in the story: either both go in or neither.
    if (!fTextHelper->insertText(close, end, true)) return false;
    if (!fTextHelper->insertText(open, start, true)) {
        fTextHelper->deleteText(end, end + static_cast<long>(close.size()));
        return false;
    }
    return true;
}

void dtpPageItemText::replaceReference(std::unique_ptr<dtpKARNTextIterator>& iterator, dtpRef* tag,
                                       bool suppressResolve) {
    if (!iterator || tag == nullptr) return;
    if (tag->getObjectRef().empty()) {
        if (!fTextHelper) return;
        const long start = static_cast<long>(iterator->getLocation());
        const long end = static_cast<long>(iterator->getEndLocation());
        std::wstring text = tag->getTag();
        // A tag with content keeps it, its nested tags written out as tag text, between the new
        // tag's open and close tags: a tag element's markers cannot hold the new tag's text, and
        // the old close tag would not match a tag of another name.
        if (iterator->contentEnd > iterator->contentStart) {
            const auto [contentStart, contentEnd] = contentRange(*iterator);
            text = tag->toString(dtpXMLElement::OpenTag) + getTextWithTags(*this, contentStart, contentEnd) +
                   tag->toString(dtpXMLElement::CloseTag);
        }
        iterator->preChange();
        fTextHelper->deleteText(start, end);
        fTextHelper->insertText(text, start, true);
        iterator->postChange(-1);
        return;
    }
    setActionFlags(suppressResolve ? (kForced | kSuppressAttributeResolve) : kForced);
    tag->process(iterator, this, false);
    setActionFlags(0);
}

dtpPlaceData dtpPageItemText::getPlaceDataForSelection(long start, long end, long* tagStart) {
    if (!mutateToTextRange(start, end)) return dtpPlaceData();
    std::unique_ptr<dtpKARNTextIterator> iterator = iterToRange(createTextIterator(), start, end);
    if (!iterator) return dtpPlaceData();
    if (iterator->getLocation() >= end || iterator->getEndLocation() <= start) return dtpPlaceData();
    bool leftOut = false;
    const std::unique_ptr<dtpRef> tag = getRefHandler(iterator, leftOut, nullptr);
    if (!tag) return dtpPlaceData();
    if (tagStart != nullptr) *tagStart = static_cast<long>(iterator->getLocation());
    dtpPlaceData request = tag->getAsDtpPlaceData();
    if (request.itemCursor < request.items.size() &&
        isTemplateLevel(dtpKARNUtils::getKARNDocDataHolder(this).dataLevel)) {
        request.attribIsTemplate();
    }
    return request;
}

void dtpPageItemText::replaceSelection(long start, long end, const dtpPlaceData& placeData) {
    if (placeData.tagType == dtpPlaceData::NO_TAG && placeData.items.size() != 1) return;
    const std::unique_ptr<dtpRef> tag = createRefFromPlaceData(placeData);
    if (!fTextHelper || !tag || !tag->isValid() || !mutateToTextRange(start, end)) return;
    std::unique_ptr<dtpKARNTextIterator> iterator = iterToRange(createTextIterator(), start, end);
    if (!iterator) return;
    replaceReference(iterator, tag.get(), placeData.getTextType() == dtpPlaceData::ATTRIBUTE_AS_TEMPLATE_TEXT);
}

void dtpPageItemText::setActionStates(const dtpPlaceData& placeData) {
    const dtpKARNPageItemDataHolder record = getKARNPageItemDataWithVersionUpdates();
    fActionFlags = kApplyContext | kApplyWorkspace | kApplyObject | kApplyVersionObject;
    fContext = record.getContextID();
    fObject = placeData.getObjectRef();
    fVersionObject = record.getMasterVersionObjectID();
    fWorkspace = placeData.workspace.empty() ? record.getWorkspaceID() : placeData.workspace;
    if (placeData.forceUpdate) {
        fActionFlags |= kForced;
    } else if (placeData.dontUpdateValue) {
        fActionFlags |= kDontUpdateValue;
    }
}
