#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/WideString.h"
#include "host/db/UID.h"
#include "host/text/TextIDs.h"
#include "host/text/XMLReference.h"

#include <cstdint>
#include <vector>

// What an element tags.
struct XMLContent {
    enum Kind : int32_t {
        kNone = 0,
        kItem = 1,   // an object by UID: a page item or a story
        kText = 2,   // a range of a story between the element's two markers
        kTable = 3,  // a table
        kCell = 4,   // one cell of a table (its anchor address)
    };
    Kind kind = kNone;
    UID item;  // the item, the story, or the table
    int32_t row = 0;
    int32_t column = 0;

    friend bool operator==(const XMLContent&, const XMLContent&) = default;
};

// An element of a document's logical structure: a tag, attributes in the order they were
// made, children in order, a parent, and what it tags. The document's root element is
// the document object itself; every other element is an object of its own. Changes go
// through the XML commands (IXMLElementCommands, IXMLAttributeCommands).
class IIDXMLElement : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IIDXMLELEMENT;

    virtual XMLReference GetXMLReference() const = 0;
    virtual WideString GetTagString() const = 0;
    virtual UID GetTagUID() const = 0;
    virtual XMLReference GetParent() const = 0;
    virtual int32_t GetChildCount() const = 0;
    // The invalid reference outside the children.
    virtual XMLReference GetNthChild(int32_t index) const = 0;
    // -1 when the element is not a child.
    virtual int32_t GetChildIndex(UID child) const = 0;

    virtual int32_t GetAttributeCount() const = 0;
    virtual WideString GetAttributeNameAt(int32_t index) const = 0;
    // Empty when the element has no such attribute.
    virtual WideString GetAttributeValue(const WideString& name) const = 0;
    virtual bool HasAttribute(const WideString& name) const = 0;

    virtual XMLContent GetContent() const = 0;
    // The UID of a tagged item or story; invalid for other content.
    UID GetContentItem() const {
        const XMLContent c = GetContent();
        return c.kind == XMLContent::kItem ? c.item : kInvalidUID;
    }

    // ---- Changes, made by the XML commands.
    virtual void SetTag(UID tag, const WideString& name) = 0;
    virtual void SetParentUID(UID parent) = 0;
    // -1: at the end.
    virtual void InsertChild(UID child, int32_t index) = 0;
    virtual void RemoveChild(UID child) = 0;
    // Sets the attribute's value, adding it at the end when it is new.
    virtual void SetAttribute(const WideString& name, const WideString& value) = 0;
    virtual void RemoveAttribute(const WideString& name) = 0;
    virtual void SetContent(const XMLContent& content) = 0;
};
