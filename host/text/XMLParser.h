#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

// A small reader of XML documents in UTF-8: elements with attributes, text, character and
// entity references, CDATA sections; the declaration, comments, processing instructions
// and a document type are passed over.
namespace XMLParser {

struct Node {
    bool isText = false;
    std::u32string text;  // a text node's characters
    std::u32string name;  // an element's name
    std::vector<std::pair<std::u32string, std::u32string>> attributes;
    std::vector<std::unique_ptr<Node>> children;
};

// The root element; null with the reason in error when the text is not well formed.
std::unique_ptr<Node> Parse(const std::string& utf8, std::string* error);

}  // namespace XMLParser
