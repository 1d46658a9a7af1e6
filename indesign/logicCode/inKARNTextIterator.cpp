/*
 * Walks a story character by character and stops at each reference it finds, either an XML element
 * at a marker or a tag spelled out in the text. After a find the host iterator stands just behind
 * the reference and dataLength holds its length, so its start is position minus length; the
 * methods that move one must keep the other in step. Edits go between preChange and postChange,
 * which drop and remake the host iterator and use the story's growth to correct the position, the
 * length and the end of the scan.
 */
#include "indesign/logicCode/inKARNTextIterator.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemTextHelper.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/QueryUtils.h"
#include "host/layout/ILayoutInterfaces.h"
#include "host/text/IFrameList.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/IXMLReferenceData.h"
#include "host/text/IXMLUtils.h"
#include "host/text/TextIterator.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/inKARNElementChildren.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

#include <algorithm>

namespace {

const char* const kCategory = "inKARNLogic::inKARNTextIterator";

constexpr wchar_t kTagMarker = 0xFEFF;

// The traces name host iterators by their address, as the host's debugger shows them.
unsigned addressOf(const void* object) {
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(object));
}

// These characters bound what may be deleted around a tag: next() restarts its count before the
// tag at each one and fixes the count after at the first.
bool breaksDeletion(wchar_t ch) {
    return ch == 0x16 || ch == 0x17 || ch == 0x18;
}

// The deepest descendant of the element whose text holds the index, with a reference for
// the caller; never the element itself.
IIDXMLElement* scanChldrenForLocation(const IXMLUtils* utils, const IIDXMLElement* element, TextIndex index) {
    // A negative index means no child holds the position, which ends the recursion.
    const int32_t holding = inKARNElementChildren::holding(utils, element, index);
    if (holding < 0) return nullptr;
    InterfacePtr<IIDXMLElement> child(element->GetNthChild(holding), IID_IIDXMLELEMENT);
    if (!child) return nullptr;
    IIDXMLElement* deeper = scanChldrenForLocation(utils, child, index);
    // When a deeper element is found, the reference to this child is released on return; otherwise
    // forget() passes it to the caller.
    return deeper != nullptr ? deeper : child.forget();
}

}  // namespace

inKARNTextIterator::inKARNTextIterator(dtpPageItemTextHelper* textHelper) : fTextHelper(textHelper) {
    if (fTextHelper == nullptr) return;
    long start = 0;
    long end = 0;
    long storyEnd = 0;
    fTextHelper->getTextRange(start, end, storyEnd);
    fRangeEnd = end;
    // Must be set before createIterator, which caps its index at the story end; with 0 still in
    // place every scan would begin at 0.
    fStoryEnd = storyEnd;
    createIterator(start);

    // Only a table cell's text has an element of its own; a cell's element that holds
    // nothing but its origins is not a reference.
    const XMLReference frameElement = fTextHelper->getFrameXMLReference();
    if (!frameElement.IsValid()) return;
    InterfacePtr<IIDXMLElement> element(frameElement, IID_IIDXMLELEMENT);
    if (!element) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "elem");
        return;
    }
    const int32_t count = element->GetAttributeCount();
    // No attributes gives false, CELLORIGINS alone gives false, and one other attribute or two and
    // more give true.
    fReportFrameElement =
        count > 1 || (count == 1 && inKARNStringUtils::toStdWstring(element->GetAttributeNameAt(0)) != L"CELLORIGINS");
}

inKARNTextIterator::~inKARNTextIterator() {
    deleteIterator();
}

// Replaces the host iterator with one at the index, capped at the story end. Without a helper or a
// text model none is left, and next() then finds nothing.
void inKARNTextIterator::createIterator(std::int64_t index) {
    DTP_TRACE_FLOW(kCategory, "createIterator() was [%x]", addressOf(fHostIterator.get()));
    deleteIterator();
    if (fTextHelper == nullptr) return;
    InterfacePtr<ITextModel> model(fTextHelper->getTextModel());
    if (!model) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "textModel");
        return;
    }
    fHostIterator = std::make_unique<TextIterator>(model.get(), static_cast<TextIndex>(std::min(index, fStoryEnd)));
    DTP_TRACE_FLOW(kCategory, " is now [%x]\n", addressOf(fHostIterator.get()));
}

void inKARNTextIterator::deleteIterator() {
    DTP_TRACE_FLOW(kCategory, "deleteIterator() [%x]\n", addressOf(fHostIterator.get()));
    fHostIterator.reset();
}

std::int64_t inKARNTextIterator::position() const {
    return fHostIterator ? fHostIterator->Position() : 0;
}

// Clears the result of the last find, then scans on from the current position. NothingFound is
// returned at the limit; a find leaves the iterator behind the reference, so the next call
// continues after it.
int inKARNTextIterator::next() {
    state = NothingFound;
    scanned.clear();
    // Open tags of an earlier scan point into the tag buffer just emptied.
    stack.clear();
    fCharsBefore = -1;
    fCharsAfter = -1;
    setElement(std::wstring(), true);

    if (!fHostIterator || fTextHelper == nullptr) return state;
    InterfacePtr<ITextModel> model(fTextHelper->getTextModel());
    if (!model) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "textModel");
        return state;
    }

    if (fReportFrameElement) {
        // Cleared before anything can fail, so the text's own element is reported once at most.
        fReportFrameElement = false;
        long start = 0;
        long end = 0;
        long storyEnd = 0;
        fTextHelper->getTextRange(start, end, storyEnd);
        // Comes before the length is set, because setLocation zeroes dataLength when it moves.
        // With start 0 and story end 50 the position is 50 and the length 50, so getLocation()
        // gives 0.
        setLocation(fStoryEnd);
        dataLength = fStoryEnd - start;
        contentStart = start;
        contentEnd = fStoryEnd;
        InterfacePtr<IIDXMLElement> element(fTextHelper->getFrameXMLReference(), IID_IIDXMLELEMENT);
        if (!element) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "element");
            return state;
        }
        inKARNLogicUtils::assignElement(*this, element);
        state = MarkerFound;
        return state;
    }

    for (;;) {
        // Inside an open tag the scan runs past the frame's range to finish the tag.
        std::int64_t limit = fStoryEnd - fTail;
        // With a range end of 60 and a story end of 100, the scan stops at 60, but a tag opened at
        // 58 may be read on up to 100.
        if (stack.empty() && fRangeEnd < limit) limit = fRangeEnd;
        const std::int64_t at = position();
        if (at >= limit) return state;

        const auto ch = static_cast<wchar_t>(**fHostIterator);
        if (searchTagMarkers && ch == kTagMarker && stack.empty()) {
            // An element whose start and end coincide has length 0 and is refused here, since
            // stepping over it would not move the iterator.
            if (getXMLAtLocation(model, at) && dataLength > 0 && name.starts_with(L"KARN")) {
                *fHostIterator += static_cast<int32_t>(dataLength);
                state = MarkerFound;
                return state;
            }
            // Another element's marker, or the end of one, is read as text.
            setElement(std::wstring(), true);
            DTP_TRACE_FLOW(kCategory, "next() no KARN Data[%d]\n", static_cast<int>(at));
        }

        scanned += ch;
        if (fCharsBefore < 0) fCharsBefore = 0;
        ++fCharsBefore;
        if (breaksDeletion(ch)) {
            fCharsBefore = 0;
            // The character just appended is left out of the count. For three characters, a break
            // and two more, the count after is 3 and the count before is 2.
            if (fCharsAfter < 0) fCharsAfter = static_cast<std::int64_t>(scanned.size()) - 1;
        }
        if (aSubStrMatch(ch)) {
            // Steps past the tag's last character first, so that position minus length is the
            // tag's start: a tag of 6 characters at index 10 ends at 15, the position becomes 16,
            // and 16 - 6 = 10.
            ++*fHostIterator;
            state = TextTagFound;
            // The tag's own characters were counted too: 3 characters followed by a tag of 6 give
            // 9 - 6 = 3.
            fCharsBefore -= dataLength;
            return state;
        }
        ++*fHostIterator;
    }
}

IIDXMLElement* inKARNTextIterator::queryElemAtLocation(const ITextModel* model, std::int64_t index) const {
    InterfacePtr<IXMLUtils> utils = QueryUtils<IXMLUtils>();
    InterfacePtr<IXMLReferenceData> data(utils ? utils->QueryXMLReferenceData(model, static_cast<TextIndex>(index))
                                               : nullptr);
    if (!data || !data->GetReference().IsValid()) {
        DTP_TRACE_FLOW(kCategory, "getXMLAtLocation() no XML Data[%d]\n", static_cast<int>(index));
        return nullptr;
    }
    InterfacePtr<IIDXMLElement> element(data->GetReference(), IID_IIDXMLELEMENT);
    if (!element) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "xmlElement");
        return nullptr;
    }
    // The search begins below the referenced element, so a position held by that element alone
    // gives null.
    return scanChldrenForLocation(utils, element, static_cast<TextIndex>(index));
}

bool inKARNTextIterator::getXMLAtLocation(const ITextModel* model, std::int64_t index) {
    dataLength = 0;
    InterfacePtr<IIDXMLElement> element(queryElemAtLocation(model, index));
    if (!element) return false;
    InterfacePtr<IXMLUtils> utils = QueryUtils<IXMLUtils>();
    TextIndex start = 0;
    TextIndex end = 0;
    // An index inside the element or at its end marker also leads to this element; only its start
    // marker counts as a find.
    if (!utils || !utils->GetElementIndices(element, &start, &end) || start != index) return false;
    inKARNLogicUtils::assignElement(*this, element);
    // The end index is that of the closing marker, hence the + 1. Markers at 10 and 14 give length
    // 5, with the content at offsets 1 up to but not including 4.
    if (start < end) dataLength = end - start + 1;
    contentStart = 1;
    contentEnd = dataLength - 1;
    DTP_TRACE_FLOW(kCategory, "getXMLAtLocation() returning true [%ls] len %d at %d\n", toString(OpenTag).c_str(),
                   static_cast<int>(dataLength), static_cast<int>(index));
    return true;
}

std::int64_t inKARNTextIterator::getLocation() const {
    return fHostIterator ? position() - dataLength : 0;
}

std::int64_t inKARNTextIterator::getEndLocation() const {
    return position();
}

void inKARNTextIterator::setDataLength(std::int64_t length) {
    dataLength = length;
}

std::int64_t inKARNTextIterator::getMaxDeleteBefore() const {
    return fCharsBefore >= 0 ? fCharsBefore : static_cast<std::int64_t>(scanned.size());
}

std::int64_t inKARNTextIterator::getMaxDeleteAfter() const {
    return fCharsAfter >= 0 ? fCharsAfter : static_cast<std::int64_t>(scanned.size());
}

void inKARNTextIterator::setLocation(std::int64_t index) {
    if (!fHostIterator) return;
    index = std::min(index, fStoryEnd);
    // A call that names the current position keeps dataLength; a real move drops it, so that
    // getLocation() gives the new position.
    if (index == position()) return;
    fHostIterator->SetPosition(static_cast<TextIndex>(index));
    dataLength = 0;
}

void inKARNTextIterator::setEnd(std::int64_t index) {
    fRangeEnd = fStoryEnd;
    // Stored as a distance from the story end so that it survives edits: end 80 in a story ending
    // at 100 gives 20, and after 5 more characters the limit is 105 - 20 = 85.
    fTail = index < fStoryEnd ? static_cast<std::int32_t>(fStoryEnd - index) : 0;
    fEndSet = true;
}

void inKARNTextIterator::startFrom(std::int64_t index) {
    // A host iterator already over the story only moves: every nested tag's scan starts
    // this way, and making one anew asks the frame for its story again.
    if (fHostIterator) {
        fHostIterator->SetPosition(static_cast<TextIndex>(std::min(index, fStoryEnd)));
    } else {
        createIterator(index);
    }
    // A scan that starts past the beginning skips the text's own element; starting at 0 leaves
    // that report pending.
    if (index > 0) fReportFrameElement = false;
}

void inKARNTextIterator::preChange() {
    if (!fHostIterator) return;
    // Saved first, since position() gives 0 once the iterator is gone.
    fSavedPosition = static_cast<std::int32_t>(position());
    deleteIterator();
}

void inKARNTextIterator::postChange(std::int64_t index) {
    // Does nothing while a host iterator exists, so it takes effect only after preChange or where
    // none could be made.
    if (fHostIterator || fTextHelper == nullptr) return;
    long start = 0;
    long end = 0;
    long storyEnd = 0;
    fTextHelper->getTextRange(start, end, storyEnd);
    const std::int64_t growth = storyEnd - fStoryEnd;
    fRangeEnd = fEndSet ? storyEnd : end;
    fStoryEnd = storyEnd;
    // With -1 the position moves by the growth: saved at 40, with the story end going from 100 to
    // 107, it restarts at 47. A length of 10 then becomes 17, and the reference still starts at
    // 30.
    createIterator(index == -1 ? fSavedPosition + growth : index);
    dataLength += growth;
}

void inKARNTextIterator::postChangeAdjusted(int delta, std::int64_t index) {
    // Shifted before the base class takes over, so that a postChange with -1 from there on starts
    // at the shifted position.
    fSavedPosition += delta;
    dtpKARNTextIterator::postChangeAdjusted(delta, index);
}

bool inKARNTextIterator::currentInFrame() const {
    if (fTextHelper == nullptr || !fHostIterator) return false;
    const std::int64_t location = getLocation();
    if (location < 0) return false;
    InterfacePtr<ITextModel> model(fTextHelper->getTextModel());
    if (!model) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "textModel");
        return false;
    }
    InterfacePtr<IFrameList> frames(model->QueryFrameList());
    if (!frames) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "frameList");
        return false;
    }
    const int32_t count = frames->GetFrameCount();
    if (count <= 0) return false;
    InterfacePtr<ITextFrameColumn> lastFrame =
        Query<ITextFrameColumn>(::GetDataBase(model.get()), frames->GetNthFrameUID(count - 1));
    if (!lastFrame) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "lastFrame");
        return false;
    }
    // Compares the start of the find with the end of the last frame's text; text that no longer
    // fits the frames lies at or beyond it and gives false.
    return location < lastFrame->GetTextStart() + lastFrame->GetTextSpan();
}

void inKARNTextIterator::adjustPosition(int delta) {
    if (!fHostIterator) return;
    *fHostIterator += delta;
    // Position and length change together, so getLocation() stays the same: 16 - 6 and 18 - 8 both
    // give 10.
    dataLength += delta;
}
