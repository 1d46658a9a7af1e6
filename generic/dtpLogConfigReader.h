#pragma once

// Reads the log's options file into the log: targets, rules and dynamic settings.
// Elements are recognised by name at any depth; the children of other elements are still
// read. An element "dtpLogOptions" starts the lists afresh (not the dynamic settings).

#include <cstdint>
#include <string>

class dtpLog;
class dtpXMLElement;

class dtpLogConfigReader {
public:
    explicit dtpLogConfigReader(dtpLog& log) : log(log) {}

    // Reads the log's options file with the reader that checks what a user writes: read as
    // written (either quote, its own encoding, any root), or refused when it is not well-formed
    // XML, changing nothing, with the reason naming the file and the line in the answer.
    // A rule naming a level that is none (level names are read in any case) is refused the same way.
    bool readConfig(dtpLog& target, std::string& reason);
    // The first rule of the options that names a level that is none, in words ("names the level
    // \"v\" for the category \"c\", which is no level: ..."); empty when every rule names one
    // or none at all (error).
    static std::string unknownLevel(const dtpXMLElement& options);
    void startElement(const std::wstring& name, const dtpXMLElement& element);

    // The attribute's value in UTF-8, empty when absent.
    std::string getAttribute(const std::wstring& key, const dtpXMLElement& element) const;
    // A decimal number, optionally followed by K, M or G in either case (times 1024,
    // 1048576, 1073741824); computed in 64 bits, so "3G" is 3221225472.
    std::int64_t getAsBytes(const std::string& text) const;
    // A signed 32-bit decimal number after leading blanks; 0 when there is none.
    std::int32_t toInt(const std::string& text) const;

private:
    dtpLog& log;
};
