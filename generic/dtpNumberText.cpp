/*
 * Converts between wide text and numbers with its own digit scan and the locale-free
 * std::from_chars and std::to_chars. The integer readers share readMagnitude, which collects sign
 * and digits in 64 bits, and then fit the result to their type. readDouble first copies the part
 * that forms a number into a narrow string. A failed read gives 0, which a caller cannot tell from
 * a written zero.
 */
#include "generic/dtpNumberText.h"

#include "generic/dtpWideCharClass.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace dtpNumberText {
namespace {

bool isDigit(wchar_t c) {
    // Just the ASCII digits count, so text[i] - L'0' is 0 to 9 and the cast to char loses nothing.
    return c >= L'0' && c <= L'9';
}

std::size_t skipWhiteSpace(std::wstring_view text) {
    std::size_t i = 0;
    while (i < text.size() && dtpIsWhiteSpace(text[i])) ++i;
    return i;
}

// Reads an optional sign and decimal digits. False when there are no digits or the
// magnitude does not fit in 64 bits.
bool readMagnitude(std::wstring_view text, bool& negative, std::uint64_t& magnitude) {
    std::size_t i = skipWhiteSpace(text);
    negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) {
        negative = text[i] == L'-';
        ++i;
    }
    if (i >= text.size() || !isDigit(text[i])) return false;
    magnitude = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - L'0');
        // Tests before multiplying, so nothing wraps: after 1844674407370955161 a digit 5 still
        // fits and gives the 64-bit maximum, while for a 6 the limit drops to 1844674407370955160
        // and the read fails.
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
    }
    return true;
}

template <typename Signed>
Signed readSigned(std::wstring_view text) {
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (!readMagnitude(text, negative, magnitude)) return 0;
    const auto max = static_cast<std::uint64_t>(std::numeric_limits<Signed>::max());
    if (!negative) return magnitude <= max ? static_cast<Signed>(magnitude) : 0;
    if (magnitude <= max) return static_cast<Signed>(-static_cast<Signed>(magnitude));
    // The lowest value has no positive counterpart to negate, so it is returned directly: for a
    // 32-bit int, "-2147483648" has the magnitude max + 1.
    return magnitude == max + 1 ? std::numeric_limits<Signed>::min() : 0;
}

std::wstring widen(const char* first, const char* last) {
    return std::wstring(first, last);
}

}  // namespace

int readInt(std::wstring_view text) {
    return readSigned<int>(text);
}

long readLong(std::wstring_view text) {
    return readSigned<long>(text);
}

unsigned long readUnsignedLong(std::wstring_view text) {
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (!readMagnitude(text, negative, magnitude)) return 0;
    // Without this test the sign would be lost and "-5" would read as 5.
    if (negative && magnitude != 0) return 0;
    return static_cast<unsigned long>(magnitude);
}

double readDouble(std::wstring_view text) {
    std::size_t i = skipWhiteSpace(text);
    std::string number;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) {
        // A plus sign is dropped, because std::from_chars does not accept a leading one.
        if (text[i] == L'-') number += '-';
        ++i;
    }
    std::size_t digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i, ++digits) number += static_cast<char>(text[i]);
    if (i < text.size() && text[i] == L'.') {
        number += '.';
        for (++i; i < text.size() && isDigit(text[i]); ++i, ++digits) number += static_cast<char>(text[i]);
    }
    // Digits on both sides of the point are counted together: ".5" and "5." are numbers, "." alone
    // is not.
    if (digits == 0) return 0.0;
    // An exponent counts only with at least one digit.
    if (i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
        // The exponent is built apart and joined only once a digit is found, so "2e+" reads as 2
        // and "1.5e3x" as 1500.
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == L'-' || text[j] == L'+')) exponent += static_cast<char>(text[j++]);
        if (j < text.size() && isDigit(text[j])) {
            for (; j < text.size() && isDigit(text[j]); ++j) exponent += static_cast<char>(text[j]);
            number += exponent;
        }
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // A value outside double's range, such as "1e999", ends here as 0.
    if (error != std::errc() || end != number.data() + number.size()) return 0.0;
    return value;
}

std::wstring write(long value) {
    // A 64-bit value needs at most 20 characters. std::to_chars writes no closing zero, so
    // result.ptr marks the end.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return widen(buffer, result.ptr);
}

std::wstring write(unsigned long value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return widen(buffer, result.ptr);
}

std::wstring write(double value) {
    char buffer[32];
    // 1234567.0 becomes "1.23457e+06" and 0.5 stays "0.5".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return widen(buffer, result.ptr);
}

}  // namespace dtpNumberText
