#pragma once
// A server value as a person reads it in a tree row or a value field: the connector turns the
// server's named formats into the host's tagged text ("<ct:Bold>", "<cp:>", "<0x000A>"), which
// is meant for a story, not for a one-line view.

#include <string>

namespace dtpShownText {
// The text with every tagged-text format tag left out and every character escape written as
// its character, line breaks and tabs as one space. A "<" that opens no tag stays as it is.
std::wstring plain(const std::wstring& tagged);
// A server's name as one row shows it: each C0 control character other than tab, and DEL, as
// its visible picture (U+2400 plus its code, U+2421 for DEL); C1 control characters and the
// bidirectional embedding, override and isolate marks, which would reorder what follows, as
// U+FFFD. Nothing in a name can then split, hide or turn round its row. The mark of a byte
// that is not UTF-8 in a server reply (dtpKARNStringUtils::kIllFormedByte) shows as U+FFFD.
std::wstring row(const std::wstring& name);
}  // namespace dtpShownText
