#pragma once

// Text conversions inside the log. They never log (the log cannot report into itself
// while it writes or reads its options) and keep what converts: an ill-formed sequence
// ends the text rather than losing all of it.

#include <string>

namespace dtpLogText {

std::wstring widen(const std::string& utf8);
std::string narrow(const std::wstring& text);

}  // namespace dtpLogText
