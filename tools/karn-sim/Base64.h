#pragma once

// Base64 (RFC 4648 alphabet, "=" padding) through OpenSSL: passwords and Basic credentials
// travel in it, and so do icons, asset content and page content.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karnsim {

std::string encodeBase64(std::string_view bytes);
std::string encodeBase64(const std::vector<unsigned char>& bytes);

// The decoded bytes; none when the text is not valid base64 (white space is ignored).
std::optional<std::string> decodeBase64(std::string_view text);

}  // namespace karnsim
