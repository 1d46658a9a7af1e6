/*
 * Fills and searches two maps: translations become UTF-16 when added, while error strings stay as
 * given and become a PMString at each lookup. Adding under an existing key replaces its text.
 */
#include "host/session/StringTables.h"

#include "host/core/HostUnicode.h"

void StringTables::AddTranslation(std::string key, std::string_view text) {
    fTranslations[std::move(key)] = HostUnicode::Utf8ToUtf16(text);
}

bool StringTables::Lookup(const std::string& key, std::u16string& text) const {
    auto found = fTranslations.find(key);
    // On a miss, text keeps what the caller had in it.
    if (found == fTranslations.end())
        return false;
    text = found->second;
    return true;
}

void StringTables::AddErrorString(int32_t table, ErrorCode code, std::string_view text) {
    fErrorStrings[{table, code}] = std::string(text);
}

bool StringTables::GetErrorString(int32_t table, ErrorCode code, PMString& text) const {
    auto found = fErrorStrings.find({table, code});
    if (found == fErrorStrings.end())
        return false;
    text = PMString(std::string_view(found->second));
    return true;
}
