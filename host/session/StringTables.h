#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/core/PMString.h"
#include "host/core/StringTranslator.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// The host's string tables, filled from the plug-ins' resources: the texts of
// localisation keys, and the error-string tables by table number and error code.
class StringTables final : public StringTranslator {
public:
    void AddTranslation(std::string key, std::string_view text);
    bool Lookup(const std::string& key, std::u16string& text) const override;

    void AddErrorString(int32_t table, ErrorCode code, std::string_view text);
    bool GetErrorString(int32_t table, ErrorCode code, PMString& text) const;

private:
    std::map<std::string, std::u16string> fTranslations;
    std::map<std::pair<int32_t, ErrorCode>, std::string> fErrorStrings;
};
