#pragma once

// Replacing one record of a catalogue file in its text: the root's child element of a name
// and id is cut out and the new record's text put in its place (or added as the root's last
// child), so that every other byte of the file, comments and attributes at their defaults too,
// stays as it was.

#include <optional>
#include <string>
#include <string_view>

namespace karnsim {

// The file's text with the record replaced or added; none when the text is no element the
// scan can follow (the caller then renders the whole file).
std::optional<std::string> spliceRecord(std::string_view text, std::string_view element, std::string_view id,
                                        std::string_view record);

}  // namespace karnsim
