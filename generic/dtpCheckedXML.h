#pragma once

// The one reader of what a user writes in XML by hand or through a script: a preferences
// file, the log's options file, the record a script sets. libxml2 checks it as one
// well-formed document and the element tree is taken from what it read, so that what is
// checked is what is read: either quote, entities and character references replaced, line
// breaks and tabs in values read as blanks, the encoding the file declares or its byte order
// mark names. Elements are read with their attributes (those without a namespace) and their
// child elements; character data is not read.

#include <string>

class dtpXMLElement;

namespace dtpCheckedXML {

// The file's one element, named rootName (any name when null), with what it holds. False, with the reason naming
// the file (and the line, for a file that was read), when the file cannot be opened, may be
// written by another user (see TrustedFile), is larger than such a file can be (what names it,
// as "a preferences file"), is not well-formed XML in its encoding, or its one element is another.
bool readFile(const std::wstring& path, const char* rootName, const char* what, dtpXMLElement& element,
              std::string& reason);

// The same of the bytes of a file that came another way (a script's base64 text): in the
// encoding they declare or their byte order mark names. The reason begins with the line.
bool readDocument(const std::string& bytes, const char* rootName, dtpXMLElement& element, std::string& reason);

// The same of a text a script hands over: its characters are what they are, whatever
// encoding a declaration in it names. The reason begins with the line.
bool readText(const std::wstring& text, const char* rootName, dtpXMLElement& element, std::string& reason);

}  // namespace dtpCheckedXML
