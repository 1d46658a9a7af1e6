/*
 * Puts mount requests, mount infos and responses into text and compares infos and responses.
 * Response::toString calls Info::toString for each info, and comparing two responses compares
 * their info lists through Info's own operators. Text and comparison don't cover the same fields,
 * so equal text doesn't prove equal values, nor the reverse.
 */
#include "generic/dbInterface/dtpMount.h"

#include <sstream>

namespace dtpMount {

// Version and previous error messages are left out, so requests that differ just there give the
// same text.
std::wstring Request::toString() const {
    std::wostringstream text;
    text << L"Req: O=" << object.objectID << L" OT=" << object.objectTypeID << L" P=" << pageNumber << L" Pn="
         << nthOnPage << L" C=" << column << L" Cn=" << nthInColumn << L" S=" << section.objectID << L" Sn="
         << nthInSection << L" pID=" << processID;
    return text.str();
}

// Sizes are compared exactly, without tolerance: a gap computed as 0.1 + 0.2 differs from 0.3. A
// field added to Info takes part only once it is listed here.
bool Info::operator!=(const Info& other) const {
    return object != other.object || mountObject.compare(other.mountObject) != 0 || scripts != other.scripts ||
           position != other.position || gap != other.gap || gapMethod != other.gapMethod ||
           overrideGap != other.overrideGap || columnHandling != other.columnHandling ||
           balanceGap != other.balanceGap || minFirstSplitSize != other.minFirstSplitSize ||
           minLastSplitSize != other.minLastSplitSize;
}

std::wstring Info::toString() const {
    // Hides the other fields, though operator!= still compares them: two infos that both print "NO
    // MOUNT" can be unequal.
    if (mountType == 3) return L"NO MOUNT";
    std::wostringstream text;
    text << L"O=";
    if (object.empty()) {
        text << L"'request'";
    } else {
        text << object.objectID << L"/" << object.objectTypeID;
    }
    text << L" Mo=" << mountObject.name << L" Mt=" << mountType << L" Pos=" << static_cast<int>(position)
         << L" Gap=" << gap << L" Cal=" << gapMethod << L" Ovr=" << overrideGap << L" Chm=" << columnHandling
         << L" Bgp=" << balanceGap << L" split=" << minFirstSplitSize << L"/" << minLastSplitSize << L" script:";
    // The separator goes before each script but the first, so none trails; without scripts the
    // text ends at "script:".
    for (std::size_t i = 0; i < scripts.size(); ++i) text << (i == 0 ? L"" : L", ") << scripts[i];
    return text.str();
}

bool Info::attachCachedDoc(dtpCachedDoc* document, ReleaseCachedDoc release) {
    // Tested before the assignment, so a refused call leaves the document held so far in place. A
    // null document passes and just empties the holder.
    if (document != nullptr && release == nullptr) return false;
    cachedDoc = CachedDocPtr(document, release);
    return true;
}

// The infos must match in number and order; the same infos in another order make the responses
// unequal.
bool Response::operator==(const Response& other) const {
    return leftSpread == other.leftSpread && rightSpread == other.rightSpread &&
           continuationNotesSpread == other.continuationNotesSpread &&
           continuationNotesPosition == other.continuationNotesPosition &&
           endOfSectionPageSide == other.endOfSectionPageSide && justify == other.justify && infos == other.infos;
}

std::wstring Response::toString() const {
    std::wostringstream text;
    text << L"Resp: Status=" << status << L" Left Spread=" << leftSpread << L" Right Spread=" << rightSpread
         << L" CN Spread=" << continuationNotesSpread << L" CN Position=" << static_cast<int>(continuationNotesPosition)
         << L" End Section Side=" << endOfSectionPageSide << L" Justify=" << static_cast<int>(justify)
         << L" Min Pages=" << minPages << L" Doc Section ID=" << docSectionID << L" #=" << infos.size() << L"\n";
    for (const Info& info : infos) text << L"            " << info.toString() << L"\n";
    return text.str();
}

}  // namespace dtpMount
