#pragma once

// Numbers in the program's texts: decimal only, independent of the process locale.
//
// Reading skips leading white space and takes the longest prefix that forms a number of the
// target type; the rest of the text is ignored. No number, or one outside the type's range,
// reads as 0.

#include <string>
#include <string_view>

namespace dtpNumberText {

int readInt(std::wstring_view text);
long readLong(std::wstring_view text);
unsigned long readUnsignedLong(std::wstring_view text);
double readDouble(std::wstring_view text);

// Plain decimal, "-" for negatives, no grouping or plus sign.
std::wstring write(long value);
std::wstring write(unsigned long value);

// Six significant digits: fixed notation for decimal exponents -4 to 5, otherwise exponent
// notation with at least two exponent digits; trailing zeros removed.
std::wstring write(double value);

}  // namespace dtpNumberText
