// The text frame before a write-back or a comparison with the server: the records of what
// its tags placed, the comparison of one record with the server's current value, the binding
// of the tag under a selection, and the attribute transformations of its tags.

#include "generic/dtpPageItemText.h"

#include "generic/AttributeTransformation.h"
#include "generic/dbInterface/dtpAttributeGroupInterface.h"
#include "generic/dbInterface/dtpConvInterface.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpFailedRequests.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpFrameUpdateDataManipulator.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpMarkupReading.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpRef.h"
#include "generic/dtpTableRef.h"
#include "generic/dtpTextRef.h"

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

// Removes every occurrence of the pattern, each search starting where the last removal was;
// whether anything was removed.
bool eraseAll(std::wstring& text, const std::wstring& pattern) {
    bool erased = false;
    for (std::size_t at = text.find(pattern); at != std::wstring::npos; at = text.find(pattern, at)) {
        text.erase(at, pattern.size());
        erased = true;
    }
    return erased;
}

// The server's value without the markup of the conversion entries that stand for no text:
// their tags have nothing on the page to compare with.
bool eraseTextlessMarkup(std::wstring& value) {
    bool erased = false;
    for (const dtpConvDetail& entry : dtpConvInterface::it()->getConvList()) {
        if (!entry.convStart.empty() || !entry.convStop.empty() || entry.name.empty()) continue;
        const std::array<std::wstring, 3> patterns{L"<" + entry.name + L">", L"</" + entry.name + L">",
                                                   L"<" + entry.name + L"/>"};
        for (const std::wstring& pattern : patterns) erased = eraseAll(value, pattern) || erased;
    }
    return erased;
}

// The attribute's values as the server stores them, read for the version (none: the values
// without version) with nothing converted for a page; none when the read failed.
std::optional<std::vector<std::wstring>> storedValues(const dtpFrameUpdateData::ObjectData& key,
                                                      const dtpAttribID& attribute, const std::wstring& version,
                                                      const std::wstring& plan) {
    dtpObjectDetailRequest request(key.fWorkspace, key.fContext, key.fObjectRef, key.fContext, version, plan);
    request.setGetObjectDetails()->attribSelectors.insert(attribute);
    // A read refused once is asked again, whichever road compares (the dialog, Write Back
    // Selection): a failure that the second answer takes back is not a value of the version's own.
    dtpObjectDetail held;
    dtpFailedRequests::readAskingAgainOnce(
        [&] { held = dtpObjectRetrievalInterface::it()->getObjectDetail(request, false); });
    if (!dtpDBInterface::it()->isOK(held) || held.object != key.fObjectRef) return std::nullopt;
    for (const dtpAttributeValue& value : held.attributeValues) {
        if (value.attribID.attribIDCompare(attribute) == 0) return value.values;
    }
    return std::vector<std::wstring>();
}

// Whether the value the server shows a frame of the version is the value without version,
// both read alike, each once: the value a write, which names no version, changes. A read that
// failed shows nothing of the kind.
bool showsValueWithoutVersion(const dtpFrameUpdateData::ObjectData& key, const dtpFrameUpdateData::UpdateData& record,
                              const std::wstring& version, const std::wstring& plan) {
    const std::optional<std::vector<std::wstring>> shown = storedValues(key, record.fAttribID, version, plan);
    if (!shown) return false;
    const std::optional<std::vector<std::wstring>> written = storedValues(key, record.fAttribID, std::wstring(), plan);
    return written && *written == *shown;
}

AttributeTransformation transformationOf(const dtpRef& tag) {
    const dtpAttribID attribID = tag.getAttribID();
    return AttributeTransformation(attribID.id, attribID.transformation.id);
}

}  // namespace

dtpFrameUpdateData dtpPageItemText::getUpdateData(dtpQueryHolder& holder, bool final) {
    dtpFrameUpdateData frame = dtpPageItem::getUpdateData(holder, final);
    dtpFrameUpdateDataManipulator manipulator(frame.fFrameContext, frame.fFrameVersion);
    manipulator.fData = std::move(frame);
    const dtpKARNPageItemDataHolder record = getKARNPageItemDataWithVersionUpdates();
    getRefUpdateData(manipulator, holder, final);

    // The section's last part speaks for the whole section: the objects its parts show, read
    // under the section's parent object.
    if (!record.attribID.sourceRef.empty() && lastPartInSection()) {
        dtpKARNPageItemDataHolder section = record;
        section.object = record.parentObject;
        std::set<dtpKARNObjectRef> objects;
        std::vector<std::unique_ptr<dtpPageItem>> parts = findAllSectionParts(false);
        while (!parts.empty()) {
            if (parts.back()) objects.insert(parts.back()->getKARNPageItemData().object);
            parts.pop_back();
        }
        holder.enter(section, getPlaceDataHolder().plannedPageID);
        holder.leave(section);
        manipulator.add(section.getContextID(), section.getWorkspaceID(), section.object, objects,
                        record.attribID.sourceRef, true, -1, -1);
    }
    return manipulator.takeFrameUpdateData();
}

void dtpPageItemText::getRefUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& holder,
                                       bool final) {
    if (!fTextHelper) return;
    std::unique_ptr<dtpKARNTextIterator> iterator = createTextIterator();
    while (iterator && iterator->next() != dtpKARNTextIterator::NothingFound) {
        // What is written back comes from the host's elements; tag text has no place to read.
        if (final && iterator->getState() != dtpKARNTextIterator::MarkerFound) continue;
        bool leftOut = false;
        const std::unique_ptr<dtpRef> tag = getRefHandler(iterator, leftOut, nullptr);
        if (!tag) continue;
        tag->getUpdateData(manipulator, holder, iterator, this, static_cast<long>(iterator->getLocation()), final);
    }
}

bool dtpPageItemText::compareFrameUpdateDataWithDB(const dtpFrameUpdateData& frame,
                                                   dtpFrameUpdateData::UpdateData& record,
                                                   const dtpFrameUpdateData::ObjectData& key, bool final) const {
    if (!fTextHelper) return true;
    const std::wstring plan = getPlaceDataHolder().plannedPageID;

    if (record.fType == dtpFrameUpdateData::TableUpdate) {
        // The table as the tag would place it; preparing it only reads the frame.
        dtpTable table;
        dtpTableRef::getValue(table, key.fContext, key.fWorkspace, key.fObjectRef, record.fAttribID,
                              const_cast<dtpPageItemText*>(this), frame.fFrameVersion);
        // A server table without content is nothing the tag would show.
        if (table.columns.empty() || table.rows.empty()) return true;
        // The placed value is the text of the table as it was last placed, so a table the
        // server still holds unchanged is not reported, and a changed one carries the server's.
        record.fDbValue = table.toString();
        return record.fDataValue == record.fDbValue;
    }

    if (record.fType == dtpFrameUpdateData::ConditionUpdate) {
        if (final) return true;
        std::unique_ptr<dtpKARNTextIterator> iterator = createTextIterator();
        if (!iterator) return true;
        iterator->startFrom(record.fRangeStart);
        iterator->setEnd(record.fRangeEnd);
        if (iterator->next() == dtpKARNTextIterator::NothingFound) {
            dtpReportError::method(__FILE__, __LINE__, "compareFrameUpdateDataWithDB",
                                   "dtpPageItemText - COND_REF not found.");
            return true;
        }
        // The tag factory only reads the story.
        bool leftOut = false;
        const std::unique_ptr<dtpRef> tag = const_cast<dtpPageItemText*>(this)->getRefHandler(iterator, leftOut, nullptr);
        // A tag no object stands for cannot show a change.
        if (!tag) return true;
        return tag->compareUpdateDataWithDB(iterator, this, record);
    }

    if (record.fDbValue.empty()) {
        // A value the server derives was keyed with its own version, which is not the frame's.
        const std::wstring& version =
            record.fDerivedValue && !key.fVersionID.empty() ? key.fVersionID : frame.fFrameVersion;
        record.fDbValue = dtpTextRef::getValue(key.fContext, key.fWorkspace, key.fObjectRef, record.fAttribID,
                                               version, record.fTextSep, record.fFailText, plan);
    }
    if (final) {
        if (isUnchangedOnPage(record)) return true;
        // A write names no version: it stores the value without version. An edit of a frame
        // whose version holds a value of its own is offered only where that is the value the
        // write would change, so that no edition's value is written over with another's.
        if (!frame.fFrameVersion.empty() && !showsValueWithoutVersion(key, record, frame.fFrameVersion, plan))
            record.fOwnValueOfVersion = frame.fFrameVersion;
        return false;
    }
    return record.fDataValue == record.fDbValue;
}

bool dtpPageItemText::isUnchangedOnPage(dtpFrameUpdateData::UpdateData& record) const {
    const std::wstring page = record.fDataValue;
    // A page that shows what its tag placed holds no edit, whatever the server holds now: a
    // value the server changed since is an update, and writing the page back would put the old
    // value over the new one.
    if (!record.fPlacedValue.empty() && fTextHelper->showsPlacedValue(page, record.fPlacedValue)) return true;
    std::wstring served = record.fDbValue;
    if (eraseTextlessMarkup(served)) record.fDbValue = served;
    record.fDataValue = fTextHelper->stringToKARN(page, record.fDbValue);
    // What the page shows is compared with what the server's value puts on a page. The server's
    // own markup does not say whether its value is markup or a plain text, and a page may show
    // text that reads as markup: the page's text, converted, must stand for the server's value.
    const dtpMarkupReading reading;
    if (!reading.standsFor(record.fDataValue, record.fDbValue)) return false;
    if (record.fPlacedValue.empty()) return true;
    // The page no longer shows what its tag placed. While the server holds that value (its
    // placed value stands for it too), this is an edit even where the conversion reads the two
    // alike (a return for the characters of a line-break element in a plain text).
    return !reading.standsFor(fTextHelper->placedValueToKARN(record.fPlacedValue, record.fDbValue), record.fDbValue);
}

void dtpPageItemText::getSelDataHolder(long start, long end, dtpKARNPageItemDataHolder& data) const {
    if (!fTextHelper) return;
    std::unique_ptr<dtpKARNTextIterator> iterator = iterToRange(createTextIterator(), start, end);
    if (!iterator) return;
    bool leftOut = false;
    const std::unique_ptr<dtpRef> tag = const_cast<dtpPageItemText*>(this)->getRefHandler(iterator, leftOut, nullptr);
    if (!tag) return;
    data.setTemplateContextID(tag->getContextID());
    data.setWorkspaceID(tag->getWorkspaceID());
    data.object = tag->getObjectRef();
}

void dtpPageItemText::findInvalidTransformations(std::set<AttributeTransformation>& transformations) const {
    if (!fTextHelper) return;
    auto* self = const_cast<dtpPageItemText*>(this);
    std::unique_ptr<dtpKARNTextIterator> iterator = createTextIterator();
    while (iterator && iterator->next() != dtpKARNTextIterator::NothingFound) {
        bool leftOut = false;
        const std::unique_ptr<dtpRef> tag = self->getRefHandler(iterator, leftOut, nullptr);
        if (!tag) continue;
        if (!dtpAttributeGroupInterface::it()->isTransformValid(tag->getContextID(), tag->getWorkspaceID(),
                                                                tag->getAttribID())) {
            transformations.insert(transformationOf(*tag));
        }
    }
}

bool dtpPageItemText::removeAttributeTransformations(const std::set<AttributeTransformation>& transformations) {
    if (!fTextHelper || transformations.empty()) return true;
    std::unique_ptr<dtpKARNTextIterator> iterator = createTextIterator();
    while (iterator && iterator->next() != dtpKARNTextIterator::NothingFound) {
        bool leftOut = false;
        const std::unique_ptr<dtpRef> tag = getRefHandler(iterator, leftOut, nullptr);
        if (!tag || transformations.count(transformationOf(*tag)) == 0) continue;
        tag->eraseKey(dtpAttribID::TRANSFORMATION_KEY);
        if (iterator->getState() == dtpKARNTextIterator::MarkerFound) {
            // A host element is re-tagged in place; its content stays.
            const long start = static_cast<long>(iterator->getLocation());
            iterator->preChange();
            fTextHelper->updateTagging(*tag, start);
            iterator->postChange(-1);
        } else {
            // Tag text is rewritten, its value left unresolved.
            replaceReference(iterator, tag.get(), true);
        }
    }
    return true;
}
