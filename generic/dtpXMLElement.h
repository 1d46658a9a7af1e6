#pragma once

// The program's own small XML element over wide strings: a name, attributes ordered by key
// and child elements, with a tolerant reader for a single start tag (setString), a reader for
// whole trees (parseHierarchy) and an escaping writer. Elements carry no character data.
//
// Absent means zero: the typed setters remove a key instead of writing 0, false or an empty
// text, and the getters give 0, false or the empty text for a missing or unreadable key.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class dtpAttribID;
class dtpContextID;
class dtpDB_ID;
class dtpKARNObjectRef;
class dtpWorkspaceID;

class dtpXMLElement {
public:
    enum StringForm {
        EmptyElement = 0,  // start tag closed with "/>"
        OpenTag = 1,       // start tag ending in ">"
        CloseTag = 2,
        Hierarchy = 3,     // the whole tree
        OpenCloseTag = 4,  // start tag immediately followed by its close tag
    };

    dtpXMLElement() = default;
    dtpXMLElement(const dtpXMLElement&) = default;
    dtpXMLElement(dtpXMLElement&&) noexcept = default;
    dtpXMLElement& operator=(const dtpXMLElement&) = default;
    dtpXMLElement& operator=(dtpXMLElement&&) noexcept = default;
    virtual ~dtpXMLElement() = default;

    void setElement(const std::wstring& elementName, bool clearAttributes);
    void addChild(const dtpXMLElement& child);
    bool hasAttrKey(const std::wstring& key) const;
    void eraseKey(const std::wstring& key);

    // Reads one start tag; children stay as they were.
    void setString(const std::wstring& text);
    // Where setString finds the attribute values of a start tag: the key and the range of the
    // value's text, entities not yet replaced. None for a text that is no start tag.
    struct StartTagValue {
        std::wstring key;
        std::size_t start;
        std::size_t end;
    };
    static std::vector<StartTagValue> startTagValues(const std::wstring& text);
    // Reads a whole tree, replacing name, attributes and children.
    void parseHierarchy(const std::wstring& text);
    // Where parseHierarchy finds the attribute values of every element of the text, in the same
    // form; none for a text that is no tree.
    static std::vector<StartTagValue> treeValues(const std::wstring& text);
    // One element scan from position p, which it moves past what it read.
    void parseHierarchyContent(std::size_t& p, const std::wstring& text);
    // Appends the elements found in a content text to the children.
    void parseHierarchyContent(const std::wstring& content);

    std::wstring toString(StringForm form) const;
    // Indented with depth tabs, one tag per line.
    std::wstring toPrettyString(unsigned long depth) const;

    // The next complete element (self-closing, or up to its close tag) at or after position,
    // which is set to the element's start. Empty, position unchanged, when there is none.
    static std::wstring getChildElement(const std::wstring& text, std::size_t& position);

    // Decodes the five entities in text[first, last); anything else is copied.
    std::wstring fromEntity(const std::wstring& text, std::size_t first, std::size_t last) const;
    static std::wstring toEntity(const std::wstring& text);

    void getAttrValue(const std::wstring& key, bool& value) const;
    void getAttrValue(const std::wstring& key, int& value) const;
    void getAttrValue(const std::wstring& key, unsigned long& value) const;
    void getAttrValue(const std::wstring& key, long& value) const;
    void getAttrValue(const std::wstring& key, double& value) const;
    void getAttrValue(const std::wstring& key, std::wstring& value) const;
    // The stored value, or a shared empty text.
    const std::wstring& getAttrValue(const std::wstring& key) const;

    // false is kept as "0" only with keepFalse.
    void setAttrValue(const std::wstring& key, bool value, bool keepFalse);
    void setAttrValue(const std::wstring& key, int value);
    void setAttrValue(const std::wstring& key, long value);
    void setAttrValue(const std::wstring& key, unsigned long value);
    // Six significant digits.
    void setAttrValue(const std::wstring& key, double value);
    void setAttrValue(const std::wstring& key, const std::wstring& value);

    // The node filter, with the old name of the sections-only filter replaced by its current one.
    void getNodeFilterAttrValue(const std::wstring& key, std::wstring& value) const;

    // Server identifiers as attribute texts. An empty identifier text, or an empty part of an
    // object reference, removes its key; a missing key reads as an empty text.
    void setAttrValue(const std::wstring& key, const dtpDB_ID& value);
    void setAttrValue(const std::wstring& idKey, const std::wstring& typeKey, const dtpKARNObjectRef& value);
    void getContextID(const std::wstring& key, dtpContextID& value) const;
    dtpContextID getContextID(const std::wstring& key) const;
    void getWorkspaceID(const std::wstring& key, dtpWorkspaceID& value) const;
    dtpWorkspaceID getWorkspaceID(const std::wstring& key) const;
    void getOverrideWorkspaceID(const std::wstring& key, dtpWorkspaceID& value) const;
    void getKARNObjectRef(const std::wstring& idKey, const std::wstring& typeKey, dtpKARNObjectRef& value) const;
    dtpKARNObjectRef getKARNObjectRef(const std::wstring& idKey, const std::wstring& typeKey) const;
    // An attribute identifier of the key's text alone.
    dtpAttribID getAttribID(const std::wstring& key) const;
    // The attribute identifier under the page-item record's own keys: id, price number,
    // transformation and source reference; the node filter is read only when its key is named.
    dtpAttribID getPageItemDataHolderAttribID(const std::wstring& idKey, const std::wstring& priceNumberKey,
                                              const std::wstring& transformationKey,
                                              const std::wstring& sourceRefKey,
                                              const std::wstring& nodeFilterKey) const;

    std::map<std::wstring, std::wstring> attributes;
    std::vector<dtpXMLElement> children;
    std::wstring name;
    // Where the last text read continues after the start tag, and where its content ends.
    std::int64_t contentStart = 0;
    std::int64_t contentEnd = 0;

private:
    // The values of the start tag into values; the position of the tag's closing ">", 0 for a
    // text that is no start tag.
    static std::size_t scanStartTag(const std::wstring& text, std::vector<StartTagValue>* values);
    // parseHierarchy, telling where it found each value when values is given.
    void readHierarchy(const std::wstring& text, std::vector<StartTagValue>* values);
    void appendTo(std::wstring& out, StringForm form) const;
    void appendPretty(std::wstring& out, unsigned long depth) const;
    void appendAttributes(std::wstring& out) const;
};
