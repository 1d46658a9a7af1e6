#pragma once

#include <string>
#include <string_view>

// UTF-8 is the host's narrow encoding; its strings hold UTF-16. Ill-formed input (a bad
// UTF-8 sequence, an unpaired surrogate) becomes U+FFFD rather than failing.
namespace HostUnicode {
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
// The canonical composition (NFC) of the text: "e" followed by U+0301 becomes U+00E9. The
// host composes the names it is given for documents, as file systems may hand them out
// decomposed. Ill-formed text is returned as it is.
std::u16string Composed(std::u16string_view utf16);
std::string ComposedUtf8(std::string_view utf8);
}  // namespace HostUnicode
