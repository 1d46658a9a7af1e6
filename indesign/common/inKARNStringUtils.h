#pragma once

// Crossings between the program's text (wide strings of UTF-32 code points) and the
// host's UTF-16 strings, file references and persistent streams. Host strings made from
// program text are never translatable, so the host does not take program text for a
// localisation key. Main thread only.

#include <string>

class IDFile;
class IPMStream;
class PMString;
class WideString;

struct inKARNStringUtils {
    inKARNStringUtils() = delete;

    // Characters above U+FFFF become surrogate pairs; empty text gives an empty string
    // with the host's default flag.
    static PMString toPMString(const std::wstring& text);
    static WideString toWideString(const std::wstring& text);
    // The bytes as the host's narrow text.
    static PMString toPMString(const std::string& narrow);
    // With translate set, a copy of the string is first looked up in the host's string
    // tables. Text with an unpaired surrogate gives the empty text, with the error logged.
    static std::wstring toStdWstring(const PMString& text, bool translate);
    static std::wstring toStdWstring(const WideString& text);
    // Base64 of the UTF-8 form: what the server layer takes as a password.
    static std::string encodePassword(const PMString& password);
    // Stores the text on a writing stream, or replaces it by the text a reading stream
    // holds, in the host's persistent form of a wide string and nothing else.
    static void readWrite(IPMStream* stream, std::wstring& text);
    static std::wstring toPosixPath(const IDFile& file);
};
