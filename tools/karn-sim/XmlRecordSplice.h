#pragma once

// Replacing one record of a catalogue file in its text: the root's child element of a name
// and id is cut out and the new record's text put in its place (or added as the root's last
// child), so that every other byte of the file, comments and attributes at their defaults too,
// stays as it was.

#include <optional>
#include <string>
#include <string_view>

namespace karnsim {

// Where the root's child element of the name and id lies in the text: [start, end) when it is
// there; otherwise start == end, the place a record added as the root's last child goes. Ids
// are compared as the loader reads them, character references and entities decoded. None when
// the text is no element the scan can follow.
struct RecordPlace {
    bool found = false;
    size_t start = 0;
    size_t end = 0;
};
std::optional<RecordPlace> locateRecord(std::string_view text, std::string_view element, std::string_view id);

// The record's element as the text holds it: none when it holds no such record; an error when
// the scan cannot follow the text.
struct RecordText {
    bool readable = false;
    std::optional<std::string> element;
};
RecordText recordTextOf(std::string_view text, std::string_view element, std::string_view id);

// The file's text with the record replaced or added; none when the text is no element the
// scan can follow (the caller then renders the whole file).
std::optional<std::string> spliceRecord(std::string_view text, std::string_view element, std::string_view id,
                                        std::string_view record);

}  // namespace karnsim
