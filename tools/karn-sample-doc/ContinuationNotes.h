#pragma once

// The continuation-notes spread of the publication template: a spread of its own after the
// pages a run takes, with a left and a right page showing the master "A-Master", on which each
// of the three columns of both pages carries the notes that a module split across columns
// takes with it: at the column's bottom a note that the product goes on ("continued" after the
// product's name tag, frame type 8, before the split) and at its top one that it went on from
// the column before (frame type 9, after the split), both on "Text" and typed over P-1001.

#include <cstdint>
#include <string>

namespace docfixture {
class DocumentBuilder;
class TextBuilder;
}

namespace karnsample {

// The height of every note.
inline constexpr double kContinuationNoteHeight = 16;

// Appends the spread (its pages numbered on from the document's last) and its notes; false
// with the reason in `error`.
bool addContinuationNotesSpread(docfixture::DocumentBuilder& document, docfixture::TextBuilder& text,
                                std::string& error);

}  // namespace karnsample
