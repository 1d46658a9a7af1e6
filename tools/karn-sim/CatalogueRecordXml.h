#pragma once

// The two visitors that turn catalogue records into XML elements and back. Each record type
// describes its fields once (CatalogueFields.h); reading and writing both walk that
// description, so the two directions cannot drift apart.
//
// Visitor calls a description may make:
//   required(name, string)         attribute that must be present
//   attr(name, value [, default])  attribute; absent means the default, which is not written
//   attr(name, optional<value>)    attribute present or not
//   text(name, string | optional)  one child element holding text
//   texts(name, vector<string>)    one child element per text
//   refs(name, key, vector<string>) one child element per id, the id in attribute `key`
//   base64(name, bytes)            one child element holding the bytes as base64 text
//   child(name, optional<Record>)  one nested record, present or not
//   one(name, Record)              one nested record; absent means its defaults
//   list(name, vector<Record>)     one nested record per element

#include "tools/karn-sim/CatalogueModel.h"

#include <libxml/tree.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace karnsim {

// Errors met while reading, each "file:line: message".
struct ReadErrors {
    std::string file;
    std::vector<std::string> messages;
    void add(const xmlNode* node, const std::string& message);
};

std::string formatNumber(double value);
std::string formatDateTime(const DateTime& value);
bool parseNumber(const std::string& text, int& value);
bool parseNumber(const std::string& text, long long& value);
bool parseNumber(const std::string& text, double& value);
bool parseBool(const std::string& text, bool& value);
bool parseDateTime(const std::string& text, DateTime& value);

class XmlRecordReader {
public:
    XmlRecordReader(xmlNode* node, ReadErrors& errors);

    void required(const char* name, std::string& value);

    template <class T>
    void attr(const char* name, T& value, const T& fallback = T{})
    {
        std::string text;
        if (!take(name, text)) {
            value = fallback;
        } else if (!convert(text, value)) {
            fErrors.add(fNode, std::string("attribute ") + name + ": cannot read \"" + text + "\"");
        }
    }
    void attr(const char* name, std::string& value, const char* fallback);

    template <class T>
    void attr(const char* name, std::optional<T>& value)
    {
        std::string text;
        if (!take(name, text)) {
            value.reset();
            return;
        }
        T parsed{};
        if (convert(text, parsed)) {
            value = parsed;
        } else {
            fErrors.add(fNode, std::string("attribute ") + name + ": cannot read \"" + text + "\"");
        }
    }

    void text(const char* name, std::string& value);
    void text(const char* name, std::optional<std::string>& value);
    void texts(const char* name, std::vector<std::string>& values);
    void refs(const char* name, const char* key, std::vector<std::string>& values);
    void base64(const char* name, Bytes& bytes);

    template <class Record>
    void child(const char* name, std::optional<Record>& record)
    {
        xmlNode* found = single(name);
        if (found == nullptr) {
            record.reset();
            return;
        }
        record.emplace();
        read(found, *record);
    }

    template <class Record>
    void one(const char* name, Record& record)
    {
        record = Record{};
        if (xmlNode* found = single(name)) {
            read(found, record);
        }
    }

    template <class Record>
    void list(const char* name, std::vector<Record>& records)
    {
        records.clear();
        fChildNames.insert(name);
        for (xmlNode* node = firstElementChild(); node != nullptr; node = nextElementSibling(node)) {
            if (isNamed(node, name)) {
                records.emplace_back();
                read(node, records.back());
            }
        }
    }

    // Reports the attributes and children no description call asked for.
    void finish();

    template <class Record>
    static void read(xmlNode* node, Record& record, ReadErrors& errors)
    {
        XmlRecordReader reader(node, errors);
        describe(reader, record);
        reader.finish();
    }

private:
    template <class Record>
    void read(xmlNode* node, Record& record)
    {
        read(node, record, fErrors);
    }

    bool take(const char* name, std::string& text);
    xmlNode* single(const char* name);
    xmlNode* firstElementChild() const;
    static xmlNode* nextElementSibling(xmlNode* node);
    static bool isNamed(const xmlNode* node, const char* name);

    static bool convert(const std::string& text, std::string& value);
    static bool convert(const std::string& text, int& value);
    static bool convert(const std::string& text, long long& value);
    static bool convert(const std::string& text, double& value);
    static bool convert(const std::string& text, bool& value);
    static bool convert(const std::string& text, DateTime& value);

    xmlNode* fNode;
    ReadErrors& fErrors;
    std::set<std::string> fAttributeNames;
    std::set<std::string> fChildNames;
};

class XmlRecordWriter {
public:
    explicit XmlRecordWriter(xmlNode* node);

    void required(const char* name, const std::string& value);

    template <class T>
    void attr(const char* name, const T& value, const T& fallback = T{})
    {
        if (!(value == fallback)) {
            setAttribute(name, toText(value));
        }
    }
    void attr(const char* name, const std::string& value, const char* fallback);

    template <class T>
    void attr(const char* name, const std::optional<T>& value)
    {
        if (value) {
            setAttribute(name, toText(*value));
        }
    }

    void text(const char* name, const std::string& value);
    void text(const char* name, const std::optional<std::string>& value);
    void texts(const char* name, const std::vector<std::string>& values);
    void refs(const char* name, const char* key, const std::vector<std::string>& values);
    void base64(const char* name, const Bytes& bytes);

    template <class Record>
    void child(const char* name, const std::optional<Record>& record)
    {
        if (record) {
            write(addChild(name), *record);
        }
    }

    template <class Record>
    void one(const char* name, const Record& record)
    {
        write(addChild(name), record);
    }

    template <class Record>
    void list(const char* name, const std::vector<Record>& records)
    {
        for (const Record& record : records) {
            write(addChild(name), record);
        }
    }

    template <class Record>
    static void write(xmlNode* node, const Record& record)
    {
        XmlRecordWriter writer(node);
        // Descriptions take mutable records so one description serves both directions;
        // the writer only reads through them.
        describe(writer, const_cast<Record&>(record));
    }

    xmlNode* addChild(const char* name);

private:
    void setAttribute(const char* name, const std::string& value);
    static std::string toText(const std::string& value) { return value; }
    static std::string toText(int value) { return std::to_string(value); }
    static std::string toText(long long value) { return std::to_string(value); }
    static std::string toText(double value) { return formatNumber(value); }
    static std::string toText(bool value) { return value ? "true" : "false"; }
    static std::string toText(const DateTime& value) { return formatDateTime(value); }

    xmlNode* fNode;
};

}  // namespace karnsim
