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
#include <map>
#include <memory>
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

// The one character an entry without a stop text stands for: its start text an escaped
// character ("\\<") or a character code ("<0x0009>"); 0 for any other entry.
wchar_t characterOf(const dtpConvDetail& entry) {
    if (!entry.convStop.empty() || !entry.wrapInTags || entry.name.empty()) return 0;
    if (entry.convStart.size() == 2 && entry.convStart[0] == L'\\') return entry.convStart[1];
    wchar_t character = 0;
    return dtpStringToKARN::it().decodeControlCharTag(entry.convStart, character) ? character : 0;
}

// One character a value shows: a paragraph return as '\r', a forced line break as '\n', and
// the names of the paired elements around it, each once, in order.
struct ShownCharacter {
    wchar_t character = 0;
    std::vector<std::wstring> elements;

    bool operator==(const ShownCharacter& other) const = default;
};
using ShownText = std::vector<ShownCharacter>;

// The forms of the server's markup that stand for one character, and the names of its paired
// elements, read once per comparison from the conversion table.
class MarkupReading {
public:
    MarkupReading() {
        fCharacters = {{L"&lt;", L'<'}, {L"&gt;", L'>'}, {L"&amp;", L'&'}};
        for (const dtpConvDetail& entry : dtpConvInterface::it()->getConvList()) {
            if (entry.name.empty() || !entry.wrapInTags) continue;
            if (const wchar_t character = characterOf(entry)) {
                fCharacters.emplace_back(L"<" + entry.name + L"/>", character);
            } else if (!entry.convStop.empty() && !entry.convStart.empty()) {
                fPaired.insert(entry.name);
            }
        }
    }

    // What the markup puts on a page: its characters, the characters its entities and the
    // elements of one character stand for (a line feed's element the forced line break), its
    // line ends as paragraph returns, and around each character the paired elements open
    // there. Other tags are characters as written.
    ShownText markup(const std::wstring& markup) const {
        ShownText shown;
        shown.reserve(markup.size());
        std::map<std::wstring, int> open;
        std::vector<std::wstring> around;
        for (std::size_t at = 0; at < markup.size();) {
            if (const std::size_t line = lineEndAt(markup, at)) {
                shown.push_back({L'\r', around});
                at += line;
                continue;
            }
            const auto form = std::find_if(fCharacters.begin(), fCharacters.end(), [&](const auto& candidate) {
                return markup.compare(at, candidate.first.size(), candidate.first) == 0;
            });
            if (form != fCharacters.end()) {
                shown.push_back({form->second, around});
                at += form->first.size();
                continue;
            }
            if (markup[at] == L'<') {
                const std::size_t close = markup.find(L'>', at);
                const bool closing = close != std::wstring::npos && markup.compare(at, 2, L"</") == 0;
                const std::size_t nameAt = at + (closing ? 2 : 1);
                const std::wstring name =
                    close != std::wstring::npos ? markup.substr(nameAt, close - nameAt) : std::wstring();
                if (fPaired.count(name) != 0) {
                    int& depth = open[name];
                    depth += closing ? -1 : 1;
                    around.clear();
                    for (const auto& [element, count] : open) {
                        if (count > 0) around.push_back(element);
                    }
                    at = close + 1;
                    continue;
                }
            }
            shown.push_back({markup[at], around});
            ++at;
        }
        return shown;
    }

    // What a plain text puts on a page: its characters, its line ends paragraph returns.
    static ShownText text(const std::wstring& text) {
        ShownText shown;
        shown.reserve(text.size());
        for (std::size_t at = 0; at < text.size();) {
            if (const std::size_t line = lineEndAt(text, at)) {
                shown.push_back({L'\r', {}});
                at += line;
                continue;
            }
            shown.push_back({text[at++], {}});
        }
        return shown;
    }

    // Whether markup converted from a page's text stands for what the server's value puts on a
    // page, the value read as markup or as a plain text (the server's reply does not tell).
    bool standsFor(const std::wstring& converted, const std::wstring& served) const {
        if (converted == served) return true;
        const ShownText shown = markup(converted);
        return shown == markup(served) || shown == text(served);
    }

private:
    // The length of the line end at the index (CR LF, CR or LF); 0 when none is there.
    static std::size_t lineEndAt(const std::wstring& text, std::size_t at) {
        if (text[at] == L'\n') return 1;
        if (text[at] != L'\r') return 0;
        return at + 1 < text.size() && text[at + 1] == L'\n' ? 2 : 1;
    }

    std::vector<std::pair<std::wstring, wchar_t>> fCharacters;
    std::set<std::wstring> fPaired;
};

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
        const std::wstring page = record.fDataValue;
        record.fDataValue = fTextHelper->stringToKARN(page, record.fDbValue);
        // What the page shows is compared with what the server's value puts on a page. The
        // server's own markup does not say whether its value is markup or a plain text, and a
        // page may show text that reads as markup: the page's text, converted, must stand for
        // the server's value.
        const MarkupReading reading;
        if (!reading.standsFor(record.fDataValue, record.fDbValue)) return false;
        if (record.fPlacedValue.empty()) return true;
        // While the server holds the value the tag placed (its placed value stands for it
        // too), the page must show what placing it put there: an edit to text that the
        // conversion reads alike (a return for the characters of a line-break element in a
        // plain text) is an edit all the same.
        if (!reading.standsFor(fTextHelper->placedValueToKARN(record.fPlacedValue, record.fDbValue),
                               record.fDbValue)) {
            return true;
        }
        return fTextHelper->showsPlacedValue(page, record.fPlacedValue);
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
