#pragma once

#include <string>

// The host's string tables as the strings see them: the text of a localisation key. The
// session installs its tables while it is the current one.
class StringTranslator {
public:
    virtual ~StringTranslator() = default;
    // True and the text when the key is known.
    virtual bool Lookup(const std::string& key, std::u16string& text) const = 0;

    static const StringTranslator* Current();
    // Installs the translator and returns the one it replaces.
    static const StringTranslator* SetCurrent(const StringTranslator* translator);
};
