// The text frame before a write-back or a comparison with the server: the records of what
// its tags placed, the comparison of one record with the server's current value, the binding
// of the tag under a selection, and the attribute transformations of its tags.

#include "generic/dtpPageItemText.h"

#include "generic/AttributeTransformation.h"
#include "generic/dbInterface/dtpAttributeGroupInterface.h"
#include "generic/dbInterface/dtpConvInterface.h"
#include "generic/dtpFrameUpdateDataManipulator.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpRef.h"
#include "generic/dtpStringToKARN.h"
#include "generic/dtpTableRef.h"
#include "generic/dtpTextRef.h"

#include <algorithm>
#include <array>
#include <memory>
#include <set>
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

// The one character an entry without a stop text stands for: its start text an escaped
// character ("\\<") or a character code ("<0x0009>"); 0 for any other entry.
wchar_t characterOf(const dtpConvDetail& entry) {
    if (!entry.convStop.empty() || !entry.wrapInTags || entry.name.empty()) return 0;
    if (entry.convStart.size() == 2 && entry.convStart[0] == L'\\') return entry.convStart[1];
    wchar_t character = 0;
    return dtpStringToKARN::it().decodeControlCharTag(entry.convStart, character) ? character : 0;
}

// The text that markup stands for, as a server keeps a plain text attribute written with it:
// the escaped characters and the empty elements of the entries that stand for one character
// become those characters; everything else stays as written.
std::wstring textOfMarkup(const std::wstring& markup) {
    std::vector<std::pair<std::wstring, std::wstring>> forms{{L"&lt;", L"<"}, {L"&gt;", L">"}, {L"&amp;", L"&"}};
    for (const dtpConvDetail& entry : dtpConvInterface::it()->getConvList()) {
        if (const wchar_t character = characterOf(entry)) forms.emplace_back(L"<" + entry.name + L"/>", std::wstring(1, character));
    }
    std::wstring text;
    text.reserve(markup.size());
    for (std::size_t at = 0; at < markup.size();) {
        const auto form = std::find_if(forms.begin(), forms.end(), [&](const auto& candidate) {
            return markup.compare(at, candidate.first.size(), candidate.first) == 0;
        });
        if (form == forms.end()) {
            text += markup[at++];
            continue;
        }
        text += form->second;
        at += form->first.size();
    }
    return text;
}

// The server's markup as the page writes it back: the page gives every line end, forced or
// not, as a line feed (the host's tagged text carries no element for it), so the element of an
// entry standing for a line end reads as one.
std::wstring withPageLineEnds(std::wstring value) {
    for (const dtpConvDetail& entry : dtpConvInterface::it()->getConvList()) {
        const wchar_t character = characterOf(entry);
        if (character != L'\n' && character != L'\r') continue;
        const std::wstring element = L"<" + entry.name + L"/>";
        for (std::size_t at = value.find(element); at != std::wstring::npos; at = value.find(element, at + 1)) {
            value.replace(at, element.size(), L"\n");
        }
    }
    return value;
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
        record.fDbValue = dtpTextRef::getValue(key.fContext, key.fWorkspace, key.fObjectRef, record.fAttribID,
                                               frame.fFrameVersion, record.fTextSep, record.fFailText, plan);
    }
    if (final) {
        std::wstring served = record.fDbValue;
        if (eraseTextlessMarkup(served)) record.fDbValue = served;
        record.fDataValue = fTextHelper->stringToKARN(record.fDataValue, record.fDbValue);
        // Like with like: a text attribute keeps the text the written markup stands for, and
        // the page has no other form for a line end than a line feed.
        return record.fDataValue == record.fDbValue || record.fDataValue == withPageLineEnds(record.fDbValue) ||
               textOfMarkup(record.fDataValue) == record.fDbValue;
    }
    return record.fDataValue == record.fDbValue;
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
