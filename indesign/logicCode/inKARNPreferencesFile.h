#pragma once

// A preferences file as a script loads it: one KARNAPPDATA element whose attributes are the
// application data holder's preferences.

#include <string>

class dtpXMLElement;

namespace inKARNPreferencesFile {

// The file's KARNAPPDATA element as the XML reader reads it: the name and the attributes, each
// value whole (either quote, entities and character references replaced, line breaks and tabs
// read as blanks), in whatever encoding the file declares or its byte order mark names. The
// holder takes its preferences from this element, so that what is checked is what is read.
// False, with the reason naming the file (and the line, for a file that was read), when the
// file cannot be opened, or is not well-formed XML in its encoding, or its one element is not
// KARNAPPDATA: a file that is cut off or is something else must not reset every preference.
bool read(const std::wstring& path, dtpXMLElement& element, std::string& reason);

}  // namespace inKARNPreferencesFile
