#pragma once

// Conversions between the program's wide text (UTF-32), UTF-8 at its edges (files, the
// server, log output) and the host's UTF-16, and between numbers and wide text. Conversions
// are strict: ill-formed input gives an empty result after a log entry (or, for UTF-16, an
// error report), never a replacement character.

#include <string>

struct dtpKARNStringUtils {
    dtpKARNStringUtils() = delete;

    // A NUL character ends the result of the UTF-8 conversions.
    static std::wstring fromUTF8(const std::string& text);
    static std::wstring fromUTF8(const char* text);
    static std::wstring toStdWstring(const std::string& text);
    // A text only to be shown (a server's display name): well-formed UTF-8 as fromUTF8 gives
    // it; each byte of an ill-formed sequence as U+FFFD instead of an empty result, logged once.
    // kIllFormedByte, a server reply's mark of an ill-formed byte, shows as U+FFFD as well.
    static std::wstring fromUTF8Shown(const std::string& text);
    // SUB, the character that stands for one that could not be read; XML texts never hold it.
    static constexpr char kIllFormedByte = '\x1A';
    static std::string toUTF8(const std::wstring& text);
    static std::string toUTF8(const wchar_t* text);
    // Keeps NUL characters.
    static std::wstring fromUTF16(const std::u16string& text);

    static std::wstring toStdWstring(int value, bool emptyForZero);
    static std::wstring toStdWstring(unsigned long value);
    // Six significant digits, as the XML element writes its doubles.
    static std::wstring toStdWstring(double value);

    // Control characters of a server's text, which act instead of showing: C0 controls other
    // than tab, DEL, C1 controls, and the bidirectional embedding, override and isolate marks,
    // which turn round or hide what follows them.
    static bool isActingControl(wchar_t c);
    // The text with each of them removed, but for the line ends (line feed, carriage return)
    // a value's markup asks for: what a page is given of a server's text.
    static std::wstring withoutActingControls(const std::wstring& text);

    // The number at the start of the text; 0 when there is none.
    static double doubleFromString(const std::wstring& text);
};
