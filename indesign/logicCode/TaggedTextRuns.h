#pragma once

// The host's tagged text as runs of characters: what a server's value and a range of a story
// show on a page, and the faces of a run in the two forms they take.
//
// The host's tagged text gives a run one face: each face tag ("<ct:Italic>") replaces the one
// before it, and "<ct:>" goes back to none; bold and italic together is a face of its own
// ("<ct:Bold Italic>"). The server's markup nests its elements, and the conversion table turns
// each into a face tag of its own, so that a run inside bold and italic arrives as
// "<ct:Bold><ct:Italic>both<ct:><ct:>".

#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace TaggedTextRuns {

// A server's nested faces as the host's faces: each run gets the face of every face tag that
// encloses it (bold inside italic is "Bold Italic"), and a closing "<ct:>" goes back to the
// face of the enclosing tags. A face other than bold and italic stands alone.
std::wstring combinedFaces(const std::wstring& tagged);

// The host's faces as nested elements: every run of a face is opened and closed by itself,
// and bold and italic together is bold enclosing italic, so that each face tag of the run
// meets its own closing "<ct:>".
std::wstring nestedFaces(const std::wstring& tagged);

// Each line feed not preceded by a return (a forced line break; a paragraph ends in a return
// and a line feed) replaced by the text given.
std::wstring withForcedLineBreaksAs(const std::wstring& tagged, const std::wstring& replacement);

// One character as a page shows it: the character (a paragraph return as '\r', a forced line
// break as '\n') and the values of the compared character tags in force, name by name.
struct ShownCharacter {
    wchar_t character = 0;
    std::vector<std::pair<std::wstring, std::wstring>> tags;

    bool operator==(const ShownCharacter& other) const = default;
};

// What a page shows of a text: a tagged text read as the host's import reads it (escaped
// characters, character codes, a return with or without a line feed, a lone line feed, tags),
// or a plain text inserted as it is (a return a paragraph return, a line feed a forced line
// break). Of the tags only those named are compared (the long names of face and position read
// as "ct" and "cp"); a tag without a value ends the value of its name.
std::vector<ShownCharacter> shownText(const std::wstring& text, bool tagged, const std::set<std::wstring>& compared);

// Whether a page showing the first text shows the second: the same characters, and for each
// compared tag the same value, a value that one text gives every character of the other left
// out when the other gives it none (the formatting in force where the value was placed).
bool showsAlike(const std::vector<ShownCharacter>& page, const std::vector<ShownCharacter>& served);

}  // namespace TaggedTextRuns
