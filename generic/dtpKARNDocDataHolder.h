#pragma once

// The server binding of one host document: the context and workspace it was opened in, the
// server object it belongs to and that object's parent, its version, its data level (what
// kind of document or template it is), its section counter, the line styles of its tables,
// the size limits of a product template and its drop versions. A plain value type; the host
// keeps one per document as the text of toString(), an element KARNDOCDATA over several
// lines with a VERS child per drop version.
//
// Reading follows "absent means zero", except that the template sizes keep their values
// unless a product template's text names at least one of them.

#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpLineStyleMap.h"
#include "generic/dtpWorkspaceID.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

class dtpXMLElement;

class dtpKARNDocDataHolder {
public:
    // What the document is, chosen when it is saved to the server. Levels 1, 4, 6 and 7 are
    // templates; the template sizes belong to level 1 alone.
    enum DataChoice : std::int32_t {
        NO_DATA = 0,
        PRODUCT_TEMPLATE = 1,
        PAGE_DATA = 2,
        DOCUMENT_AND_PAGE_DATA = 3,
        PAGE_TEMPLATE = 4,
        PUBLICATION_TEMPLATE = 6,
        PRICE_TEMPLATE = 7,
    };

    dtpKARNDocDataHolder() = default;
    // The defaults, then whatever the text holds.
    explicit dtpKARNDocDataHolder(const std::wstring& text);

    // All fields, the template sizes whatever the flag says; numbers by value (a NaN equals
    // nothing), identifiers by their texts, drop versions in order.
    bool operator==(const dtpKARNDocDataHolder& other) const;
    bool operator!=(const dtpKARNDocDataHolder& other) const { return !(*this == other); }

    // The KARNDOCDATA element with the record's attributes, without children.
    dtpXMLElement getDocXMLElement() const;
    // The open tag and a line feed, a tab, a VERS element and a line feed per drop version,
    // then the close tag.
    std::wstring toString() const;
    void fromString(const std::wstring& text);
    // The pieces of toString without tabs and line feeds, in UTF-8.
    void dump(std::ostream& stream) const;

    // A template size is set and the document is a product template.
    bool hasTemplateSize() const;
    // Sets the four limits and marks the size as set; the data level stays.
    void setTemplateSize(double minWidth, double maxWidth, double minHeight, double maxHeight);

    bool templateSizeSet = false;
    dtpContextID context;
    dtpWorkspaceID workspace;
    dtpKARNObjectRef object;
    dtpKARNObjectRef parentObject;
    std::wstring version;
    DataChoice dataLevel = NO_DATA;
    std::int32_t sectionID = 0;
    double templateMinWidth = 0;
    double templateMaxWidth = 0;
    double templateMinHeight = 0;
    double templateMaxHeight = 0;
    dtpLineStyleMap lineStyles;
    std::vector<std::wstring> dropVersions;
};
