#pragma once

// The text a markup conversion works on while it scans: the scan settles what it has passed
// before it edits, and every edit falls at or after the scan position, mostly just after it. The settled part is kept
// in text order and the rest in reverse, so that an edit costs what lies between the scan
// position and the edit, not what lies after it. Every change is noted, so that the text can
// be taken back to an earlier mark: the ways of an ambiguous place are tried one after another
// on the one text instead of on a copy each.
//
// Positions are those of the whole text; reading or editing before the settled part's end is
// not allowed. The string operations mean what std::wstring's do.

#include <cstddef>
#include <string>
#include <vector>

class dtpMarkupWorkText {
public:
    static constexpr std::size_t npos = std::wstring::npos;

    // The text, its first `settled` characters already settled.
    dtpMarkupWorkText(const std::wstring& text, std::size_t settled);

    std::size_t size() const { return fSettled.size() + fRestReversed.size(); }
    wchar_t operator[](std::size_t at) const { return fRestReversed[fRestReversed.size() - 1 - (at - fSettled.size())]; }
    // Whether the part stands at the position.
    bool holds(std::size_t at, const std::wstring& part) const;
    std::size_t find(wchar_t character, std::size_t from) const;
    std::size_t find(const std::wstring& part, std::size_t from) const;
    std::wstring substr(std::size_t at, std::size_t count) const;

    void replace(std::size_t at, std::size_t count, const std::wstring& with);
    void erase(std::size_t at, std::size_t count) { replace(at, count, std::wstring()); }
    dtpMarkupWorkText& operator+=(const std::wstring& tail);

    // Everything before the position is settled: no edit reaches it any more.
    void settle(std::size_t at);

    // The state to come back to; marks are taken back in the reverse order of their taking.
    // Changes are noted from the first mark on: nothing goes back before it.
    std::size_t mark();
    void undoTo(std::size_t mark);

    std::wstring whole() const;
    // The whole text, taken out when no mark was ever taken (nothing can go back to it then).
    std::wstring takeWhole();

private:
    // One change: `settled` characters moved into the settled part, or the `removed` characters
    // (kept at `removedAt` in fRemoved) at `at` replaced by `inserted` characters.
    struct Change {
        std::size_t at = 0;
        std::size_t inserted = 0;
        std::size_t removedAt = 0;
        std::size_t removed = 0;
        std::size_t settled = 0;
    };

    // The rest's characters from the position, as their range in fRestReversed.
    std::size_t restIndex(std::size_t at) const { return size() - at; }
    void replaceUnnoted(std::size_t at, std::size_t count, const wchar_t* with, std::size_t length);

    std::wstring fSettled;
    std::wstring fRestReversed;
    std::vector<Change> fChanges;
    std::wstring fRemoved;
    // Changes before this one belong to a mark and are not merged into.
    std::size_t fSealed = 0;
    bool fNoting = false;
};
