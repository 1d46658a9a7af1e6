/*
 * A scan copies the text one character at a time into a buffer and checks the buffer's tail after
 * each copy, so the positions of open tags are offsets into the buffer, not into the text. An open
 * tag passes from its name to its start tag and its content, and leaves the stack at the ">" that
 * ends it. When that empties the stack, the tag becomes this object's element and only the text
 * before it stays in the buffer. The results kept are the end position and the length; the start
 * is computed from them.
 */
#include "generic/dtpKARNTextIterator.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpWideCharClass.h"

#include <algorithm>

namespace {

// The size test comes first because the unsigned subtraction would wrap for a text shorter than
// the tail.
bool endsWith(const std::wstring& text, const std::wstring& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

dtpKARNTextIterator::dtpKARNTextIterator(const std::wstring& text)
    : text(text), end(static_cast<std::int64_t>(text.size())) {}

// Each call goes on from where the last one stopped. A tag still open at the limit is not
// reported.
int dtpKARNTextIterator::next() {
    state = NothingFound;
    scanned.clear();
    setElement(std::wstring(), true);
    // The positions of a tag left open by an earlier scan point into text that scan has
    // let go; they could only complete a tag wrongly.
    stack.clear();

    // end may have been set past the text; never read beyond it.
    const std::int64_t limit = std::min(end, static_cast<std::int64_t>(text.size()));
    if (text.empty() || endLocation < 0 || endLocation >= limit) return state;

    while (endLocation < limit) {
        scanned += text[static_cast<std::size_t>(endLocation)];
        const bool found = aSubStrMatch(text[static_cast<std::size_t>(endLocation)]);
        // Moves on before the result is tested, so that a found tag's end lies just past its ">".
        ++endLocation;
        if (found) {
            state = TextTagFound;
            return state;
        }
    }
    return state;
}

bool dtpKARNTextIterator::aSubStrMatch(wchar_t ch) {
    static const std::wstring OPEN_TAG_START = L"<KARN";

    const std::int64_t len = static_cast<std::int64_t>(scanned.size());
    if (len < static_cast<std::int64_t>(OPEN_TAG_START.size())) return false;
    // Tested before the open tag is looked at, so a tag that starts inside another is stacked on
    // top of it. With "ab<KARN" scanned, the length is 7 and the start 2.
    if (endsWith(scanned, OPEN_TAG_START)) {
        stack.push_back({std::wstring(), len - static_cast<std::int64_t>(OPEN_TAG_START.size()), false, false});
        return false;
    }
    if (stack.empty()) return false;

    SearchState& top = stack.back();
    if (top.closeTag.empty()) {
        if (dtpIsLetterOrDigit(ch)) return false;
        // The name has ended: "<" and the name, before this character.
        const auto nameStart = static_cast<std::size_t>(top.start);
        // For "<KARNRef " at start 0 the length is 9, so 7 characters from index 1 are taken and
        // the close tag is "</KARNRef".
        top.closeTag = L"</" + scanned.substr(nameStart + 1, static_cast<std::size_t>(len) - 1 - (nameStart + 1));
        // In "<KARNRef/>" the slash itself ends the name, so it has to be noted here; the slash
        // branch below runs only for later characters.
        if (ch == L'/') top.closing = true;
        return false;
    }

    bool popped = false;
    std::int64_t tagStart = 0;
    if (ch == L'/') {
        if (!top.startTagDone) top.closing = true;
    } else if (ch == L'>') {
        if (top.closing) {
            tagStart = top.start;
            stack.pop_back();
            popped = true;
        } else {
            top.startTagDone = true;
            top.closing = false;
        }
    } else if (len > static_cast<std::int64_t>(top.closeTag.size())) {
        // The close tag's text only arms the tag; the ">" that follows takes it off the stack.
        if (endsWith(scanned, top.closeTag)) top.closing = true;
    } else {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, "dtpKARNLogic::dtpKARNTextIterator",
                             "aSubStrMatch() not enough to match %d, %ls\n", static_cast<int>(len),
                             top.closeTag.c_str());
    }

    // The end of a nested tag stops here, because the tag around it is still open.
    if (!popped || !stack.empty()) return false;
    const auto start = static_cast<std::size_t>(tagStart);
    // The tag must be copied out before the buffer is cut back to the text in front of it.
    setString(scanned.substr(start));
    scanned.resize(start);
    dataLength = len - tagStart;
    return true;
}

std::int64_t dtpKARNTextIterator::getLocation() const {
    return endLocation - dataLength;
}

std::int64_t dtpKARNTextIterator::getEndLocation() const {
    return endLocation;
}

void dtpKARNTextIterator::setDataLength(std::int64_t length) {
    dataLength = length;
}

std::int64_t dtpKARNTextIterator::getMaxDeleteBefore() const {
    return static_cast<std::int64_t>(scanned.size());
}

std::int64_t dtpKARNTextIterator::getMaxDeleteAfter() const {
    return static_cast<std::int64_t>(scanned.size());
}

void dtpKARNTextIterator::setLocation(std::int64_t position) {
    endLocation = position;
    dataLength = 0;
}

void dtpKARNTextIterator::setEnd(std::int64_t position) {
    end = position;
}

void dtpKARNTextIterator::startFrom(std::int64_t) {}

void dtpKARNTextIterator::preChange() {}

void dtpKARNTextIterator::postChange(std::int64_t) {}

void dtpKARNTextIterator::postChangeAdjusted(int delta, std::int64_t position) {
    // Shifting both numbers by the same amount keeps the start in place: a tag from 10 to 30 with
    // a delta of 5 ends at 35, has length 25 and still begins at 10.
    dataLength += delta;
    endLocation += delta;
    postChange(position);
}

bool dtpKARNTextIterator::currentInFrame() const {
    return false;
}

void dtpKARNTextIterator::adjustPosition(int delta) {
    dataLength += delta;
    endLocation += delta;
}

int dtpKARNTextIterator::getState() const {
    return state;
}

bool dtpKARNTextIterator::isValidTagRange(dtpKARNTextIterator& iterator, std::int64_t start, std::int64_t end) {
    while (iterator.next() != NothingFound) {
        const std::int64_t tagStart = iterator.getLocation();
        const std::int64_t tagEnd = iterator.getEndLocation();
        // The content offsets count from the tag's "<", so adding its location turns them into
        // text positions.
        const std::int64_t contentStart = tagStart + iterator.contentStart;
        const std::int64_t contentEnd = tagStart + iterator.contentEnd;
        if (start >= contentStart && end <= contentEnd) {
            // The range may still cut a tag nested in this one's content.
            iterator.startFrom(contentStart);
            iterator.setEnd(contentEnd);
            continue;
        }
        // Both comparisons are strict, so a range may touch a tag's edges. For a tag from 10 to
        // 30, the range 5 to 30 passes, while 5 to 20 ends inside it and fails.
        const bool startInside = start > tagStart && start < tagEnd;
        const bool endInside = end > tagStart && end < tagEnd;
        if (startInside || endInside) return false;
    }
    return true;
}
