#pragma once

// Server markup in the format a retrieval asks for: each markup tag the conversion table names
// for that format ("<i>", "</i>", "<br/>") becomes the table's start or stop text, and the
// escaped characters "&lt;", "&gt;" and "&amp;" become the table's "lt" and "gt" texts or the
// character itself; a line end (LF, the client's paragraph return) becomes the host's CR LF.
// Without a format, or for tags the table does not name, the markup stays.

#include "tools/karn-sim/CatalogueModel.h"

#include <string>
#include <vector>

namespace karnsim {

std::string markupInFormat(const std::string& markup, const std::vector<Conversion>& conversions,
                           const std::string& format);

// The text that written markup stands for, as a plain text attribute keeps it: the escaped
// characters "&lt;", "&gt;" and "&amp;" become the characters themselves, and so does the empty
// element of a conversion of the format that stands for one character (its start text an escaped
// character such as "\\<" or a character code such as "<0x0009>"); everything else stays as
// written.
std::string markupAsText(const std::string& markup, const std::vector<Conversion>& conversions,
                         const std::string& format);

// A plain text in the format a retrieval asks for: each character that a conversion of the
// format stands for becomes its start text ("<" the "lt" entry's "\\<", a tab "<0x0009>"), and
// the format's escape character, the backslash of its escaped characters, is escaped itself.
// A line end (LF) is a paragraph return, written as the host's CR LF, as in markup.
// Without a format, or without such conversions, the text stays.
std::string textInFormat(const std::string& text, const std::vector<Conversion>& conversions,
                         const std::string& format);

}  // namespace karnsim
