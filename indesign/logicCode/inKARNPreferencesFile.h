#pragma once

// A preferences file as a script loads it: one KARNAPPDATA element, the application data
// holder's text, possibly written over several lines.

#include <string>

namespace inKARNPreferencesFile {

// The element of the file as one text: a blank stands in for each line break, so that the
// attributes of an element written over several lines stay apart, and the blanks, empty lines,
// declaration and comments around it go. False, with the reason naming the file (and the line,
// for a file that was read), when the file cannot be opened or is not well-formed XML whose one
// element is KARNAPPDATA: a file that is cut off or is something else must not reset every
// preference.
bool read(const std::wstring& path, std::wstring& text, std::string& reason);

}  // namespace inKARNPreferencesFile
