#pragma once
// A server value as a person reads it in a tree row or a value field: the connector turns the
// server's named formats into the host's tagged text ("<ct:Bold>", "<cp:>", "<0x000A>"), which
// is meant for a story, not for a one-line view.

#include <string>

namespace dtpShownText {
// The text with every tagged-text format tag left out and every character escape written as
// its character, line breaks and tabs as one space. A "<" that opens no tag stays as it is.
std::wstring plain(const std::wstring& tagged);
}  // namespace dtpShownText
