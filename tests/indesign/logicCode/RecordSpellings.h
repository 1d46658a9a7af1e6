#pragma once

// The spellings a user may write a record in by hand (either quote, a declaration naming
// another encoding, a byte order mark, character references, entities the text declares, line
// breaks and tabs between attributes, a comment before it) and texts that are no record at
// all: the rows of the tables of every reader of what a user writes.

#include <string>
#include <utility>
#include <vector>

namespace recordspellings {

struct Attribute {
    std::string key;
    std::string value;  // plain characters in UTF-8, no markup
};

struct Element {
    std::string name;
    std::vector<Attribute> attributes;
    std::vector<Element> children;  // self-closing, without children of their own
};

struct Spelling {
    std::string name;
    std::string text;
};

inline std::string attributesOf(const Element& e, char quote, const std::string& between) {
    std::string out;
    for (const Attribute& a : e.attributes) out += between + a.key + "=" + quote + a.value + quote;
    return out;
}

inline std::string written(const Element& e, char quote, const std::string& between = " ",
                           const std::string& lineEnd = "\n") {
    std::string out = "<" + e.name + attributesOf(e, quote, between);
    if (e.children.empty()) return out + "/>";
    out += ">" + lineEnd;
    for (const Element& child : e.children) out += "\t" + written(child, quote == '"' ? '\'' : '"', between) + lineEnd;
    return out + "</" + e.name + ">";
}

// Every value's characters as character references, decimal and hexadecimal by turns.
inline Element referenced(Element e) {
    for (Attribute& a : e.attributes) {
        std::string value;
        bool hex = false;
        for (const char c : a.value) {
            const auto code = static_cast<unsigned char>(c);
            if (code >= 0x80) {  // a UTF-8 byte stays as it is
                value += c;
                continue;
            }
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, hex ? "&#x%X;" : "&#%u;", static_cast<unsigned>(code));
            value += buffer;
            hex = !hex;
        }
        a.value = value;
    }
    for (Element& child : e.children) child = referenced(child);
    return e;
}

inline std::vector<Spelling> wellFormed(const Element& e) {
    std::vector<Spelling> out = {
        {"double quotes", written(e, '"')},
        {"single quotes", written(e, '\'')},
        {"a declaration naming ISO-8859-1 before the characters",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + written(e, '"')},
        {"a byte order mark", "\xEF\xBB\xBF" + written(e, '\'')},
        {"character references", written(referenced(e), '"')},
        {"line breaks and tabs between attributes, a comment before", "<!-- by hand -->\r\n" + written(e, '"', "\r\n\t", "\r\n")},
    };
    if (!e.attributes.empty()) {
        Element declared = e;
        const std::string value = declared.attributes.front().value;
        declared.attributes.front().value = "&first;";
        out.push_back({"an entity the text declares", "<!DOCTYPE " + e.name + " [<!ENTITY first \"" + value + "\">]>\n" +
                                                           written(declared, '\'')});
    }
    return out;
}

inline std::vector<Spelling> broken(const Element& e) {
    const std::string whole = written(e, '"');
    const std::string key = e.attributes.empty() ? "K" : e.attributes.front().key;
    return {
        {"a word", "hello"},
        {"another element", "<OTHER/>"},
        {"nothing", ""},
        {"cut off", whole.substr(0, whole.size() / 2)},
        {"a key twice", "<" + e.name + " " + key + "=\"1\" " + key + "=\"2\"/>"},
        {"a bare ampersand", "<" + e.name + " " + key + "=\"a&b\"/>"},
        {"quotes that do not match", "<" + e.name + " " + key + "=\"a'/>"},
        {"a value without quotes", "<" + e.name + " " + key + "=a/>"},
        {"an entity nobody declared", "<" + e.name + " " + key + "=\"a&nbsp;b\"/>"},
        {"the element in a namespace", "<p:" + e.name + " xmlns:p=\"urn:karn\" " + key + "=\"1\"/>"},
        {"two elements", whole + whole},
    };
}

// The text as a script's string literal in single quotes.
inline std::string scriptLiteral(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\'' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out + "'";
}

}  // namespace recordspellings
