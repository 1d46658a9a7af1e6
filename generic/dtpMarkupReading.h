#pragma once

// What a value in the server's own markup puts on a page, read with the server's conversion
// table: its characters, its paragraph returns and forced line breaks, and the paired elements
// (bold, italic) around each character. Two forms of one value show alike; the server's markup
// does not say whether a value is markup or a plain text, so a value is read either way.

#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

class dtpMarkupReading {
public:
    // One character a value shows: a paragraph return as '\r', a forced line break as '\n', and
    // the names of the paired elements around it, each once, in order.
    struct ShownCharacter {
        wchar_t character = 0;
        std::vector<std::wstring> elements;

        bool operator==(const ShownCharacter& other) const = default;
    };
    using ShownText = std::vector<ShownCharacter>;

    // Reads the forms that stand for one character, and the names of the paired elements,
    // from the conversion table once.
    dtpMarkupReading();

    // What the markup puts on a page: its characters, the characters its entities and the
    // elements of one character stand for (a line feed's element the forced line break), its
    // line ends as paragraph returns, and around each character the paired elements open
    // there. Other tags are characters as written.
    ShownText markup(const std::wstring& markup) const;
    // What a plain text puts on a page: its characters, its line ends paragraph returns.
    static ShownText text(const std::wstring& text);

    // Whether markup converted from a page's text (or written to the server) stands for what a
    // value the server holds puts on a page, that value read as markup or as a plain text.
    bool standsFor(const std::wstring& converted, const std::wstring& served) const;

private:
    // The length of the line end at the index (CR LF, CR or LF); 0 when none is there.
    static std::size_t lineEndAt(const std::wstring& text, std::size_t at);

    std::vector<std::pair<std::wstring, wchar_t>> fCharacters;
    std::set<std::wstring> fPaired;
};
