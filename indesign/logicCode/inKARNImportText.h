#pragma once

// Prepares a text for a text frame: decides whether it must be imported as the host's
// tagged text or can be inserted plainly, escapes the characters tagged text would misread,
// keeps the program's own reference tags as plain characters of the story, turns "<0x...>"
// character codes into characters, undoes escapes when the text stays plain, and leaves out
// the control characters that would act in the story rather than show (tab and line ends stay).
// Imported as tagged text, a line feed that ends no return stays the forced line break it is,
// and nested faces give their runs the face of all that enclose them (bold and italic).

#include <cstddef>
#include <string>
#include <vector>

class inKARNImportText {
public:
    explicit inKARNImportText(std::wstring text) : fText(std::move(text)) {}

    // Prepares the text in place, once.
    void processString();

    const std::wstring& getText() const { return fText; }
    // True once the text holds a tag that tagged-text import must interpret.
    bool isTagged() const { return fTagged; }

private:
    using Positions = std::vector<std::size_t>;

    // Each returns where the pass goes on.
    std::size_t handleLt(std::size_t position, Positions& escapes);
    std::size_t tagEscape(std::size_t position, Positions& escapes);
    // Applies the pending escapes; the position moves with its character.
    void becomeTagged(Positions& escapes, std::size_t& position);

    std::wstring fText;
    bool fTagged = false;
};
