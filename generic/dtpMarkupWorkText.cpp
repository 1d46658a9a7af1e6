/*
 * Holds a text in two strings, fSettled in reading order and fRestReversed backwards, so that the
 * character at the scan position is the last one of fRestReversed. Reads and edits take the
 * settled length off a position and count the remainder from that string's end. Once mark has been
 * called, replace and settle add notes to fChanges, which undoTo plays back.
 */
#include "generic/dtpMarkupWorkText.h"

#include <algorithm>
#include <iterator>
#include <utility>

dtpMarkupWorkText::dtpMarkupWorkText(const std::wstring& text, std::size_t settled)
    : fSettled(text, 0, std::min(settled, text.size())) {
    // For "abcd" with 1 character settled, fSettled is "a" and fRestReversed "dcb".
    fRestReversed.assign(text.rbegin(), text.rend() - static_cast<std::ptrdiff_t>(fSettled.size()));
}

bool dtpMarkupWorkText::holds(std::size_t at, const std::wstring& part) const {
    // The first test keeps size() - at from wrapping round below zero.
    if (at > size() || size() - at < part.size()) return false;
    return std::equal(part.begin(), part.end(), fRestReversed.rbegin() + static_cast<std::ptrdiff_t>(at - fSettled.size()));
}

std::size_t dtpMarkupWorkText::find(wchar_t character, std::size_t from) const {
    if (from >= size()) return npos;
    const auto first = fRestReversed.rbegin() + static_cast<std::ptrdiff_t>(from - fSettled.size());
    const auto found = std::find(first, fRestReversed.rend(), character);
    if (found == fRestReversed.rend()) return npos;
    return fSettled.size() + static_cast<std::size_t>(found - fRestReversed.rbegin());
}

std::size_t dtpMarkupWorkText::find(const std::wstring& part, std::size_t from) const {
    if (from > size()) return npos;
    // An empty part is found at once, even at the very end of the text.
    if (part.empty()) return from;
    const auto first = fRestReversed.rbegin() + static_cast<std::ptrdiff_t>(from - fSettled.size());
    const auto found = std::search(first, fRestReversed.rend(), part.begin(), part.end());
    if (found == fRestReversed.rend()) return npos;
    return fSettled.size() + static_cast<std::size_t>(found - fRestReversed.rbegin());
}

std::wstring dtpMarkupWorkText::substr(std::size_t at, std::size_t count) const {
    // A count of npos is cut to what is left; the position itself must not lie past the end.
    count = std::min(count, size() - at);
    const auto first = fRestReversed.rbegin() + static_cast<std::ptrdiff_t>(at - fSettled.size());
    return std::wstring(first, first + static_cast<std::ptrdiff_t>(count));
}

void dtpMarkupWorkText::replace(std::size_t at, std::size_t count, const std::wstring& with) {
    count = std::min(count, size() - at);
    if (!fNoting) {
        replaceUnnoted(at, count, with.data(), with.size());
        return;
    }
    // The removed characters are copied to the end of fRemoved before the edit overwrites them;
    // removedAt is where they start.
    Change change;
    change.at = at;
    change.inserted = with.size();
    change.removedAt = fRemoved.size();
    change.removed = count;
    const auto first = fRestReversed.rbegin() + static_cast<std::ptrdiff_t>(at - fSettled.size());
    fRemoved.append(first, first + static_cast<std::ptrdiff_t>(count));
    fChanges.push_back(change);
    replaceUnnoted(at, count, with.data(), with.size());
}

dtpMarkupWorkText& dtpMarkupWorkText::operator+=(const std::wstring& tail) {
    // An append goes in at the front of fRestReversed and so moves the whole rest.
    replace(size(), 0, tail);
    return *this;
}

void dtpMarkupWorkText::replaceUnnoted(std::size_t at, std::size_t count, const wchar_t* with, std::size_t length) {
    // The range ends just behind the character at the position: with "a" settled and "dcb" left,
    // replacing 1 character at 2 by "XY" takes [1, 2), the "c", and leaves "dYXb", in all "abXYd".
    const std::size_t end = restIndex(at);
    fRestReversed.replace(fRestReversed.begin() + static_cast<std::ptrdiff_t>(end - count),
                          fRestReversed.begin() + static_cast<std::ptrdiff_t>(end),
                          std::make_reverse_iterator(with + length), std::make_reverse_iterator(with));
}

void dtpMarkupWorkText::settle(std::size_t at) {
    if (at <= fSettled.size()) return;
    const std::size_t count = std::min(at, size()) - fSettled.size();
    fSettled.append(fRestReversed.rbegin(), fRestReversed.rbegin() + static_cast<std::ptrdiff_t>(count));
    fRestReversed.resize(fRestReversed.size() - count);
    if (!fNoting) return;
    // One scan settles a character at a time: runs are noted as one change.
    if (fChanges.size() > fSealed && fChanges.back().settled > 0) {
        // Merging stops at fSealed: a run that grew across a mark could not be undone back to just
        // that mark.
        fChanges.back().settled += count;
        return;
    }
    Change change;
    change.settled = count;
    fChanges.push_back(change);
}

std::size_t dtpMarkupWorkText::mark() {
    fNoting = true;
    fSealed = fChanges.size();
    return fSealed;
}

// The newest change goes first, because a noted position counts in the text as it stood then and
// fRemoved shrinks like a stack. The mark stays valid, so another way can be tried from it.
void dtpMarkupWorkText::undoTo(std::size_t mark) {
    while (fChanges.size() > mark) {
        const Change change = fChanges.back();
        fChanges.pop_back();
        if (change.settled > 0) {
            fRestReversed.append(fSettled.rbegin(), fSettled.rbegin() + static_cast<std::ptrdiff_t>(change.settled));
            fSettled.resize(fSettled.size() - change.settled);
        } else {
            replaceUnnoted(change.at, change.inserted, fRemoved.data() + change.removedAt, change.removed);
            fRemoved.resize(change.removedAt);
        }
    }
    fSealed = mark;
}

std::wstring dtpMarkupWorkText::whole() const {
    std::wstring text;
    text.reserve(size());
    text.append(fSettled);
    text.append(fRestReversed.rbegin(), fRestReversed.rend());
    return text;
}

std::wstring dtpMarkupWorkText::takeWhole() {
    // Once changes are noted the text is copied, since undoTo still needs both strings.
    if (fNoting) return whole();
    fSettled.append(fRestReversed.rbegin(), fRestReversed.rend());
    fRestReversed.clear();
    return std::move(fSettled);
}
