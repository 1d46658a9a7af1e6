#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/core/IPMUnknown.h"
#include "host/core/WideString.h"
#include "host/db/UIDRef.h"
#include "host/text/TextChars.h"
#include "host/text/TextIDs.h"
#include "host/text/XMLReference.h"

#include <optional>
#include <vector>

class Database;
class IIDXMLElement;
class ITextModel;
class IXMLReferenceData;
class IXMLTagList;

// Reading a document's structure, on the session's utilities object.
class IXMLUtils : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IXMLUTILS;

    // The root element (on the document object), with a reference for the caller.
    virtual IIDXMLElement* QueryRootElement(const Database* db) const = 0;
    virtual IXMLTagList* QueryXMLTagList(const Database* db) const = 0;
    // The reference data that names the element of the text at the index: a cell's when the
    // index lies in a cell's text, else the story's; with a reference for the caller.
    virtual IXMLReferenceData* QueryXMLReferenceData(const ITextModel* model, TextIndex index) const = 0;
    // The reference data of an item: its own, but the story's for a text frame's column item
    // (the frame's text is tagged through its story); with a reference for the caller, null
    // when the item carries none.
    virtual IXMLReferenceData* QueryXMLReferenceData(const UIDRef& item) const = 0;
    // An element's text indices (see XMLStructure::GetElementIndices); false without text.
    virtual bool GetElementIndices(const IIDXMLElement* element, TextIndex* start, TextIndex* end) const = 0;
    // The story an element's content lies in; the null reference when none.
    virtual UIDRef GetElementStory(const IIDXMLElement* element) const = 0;
    // Documents here keep no story for their structure: the null reference.
    virtual UIDRef GetBackingStory(const Database* db) const = 0;
};

// Changing a document's structure, on the session's utilities object. Each processes one
// undoable command and returns its error code (reset afterwards).
class IXMLElementCommands : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IXMLELEMENTCOMMANDS;

    // An element over [start, end) of the story (XMLStructure::CreateTextElement), by tag
    // name (the tag made when missing) or by tag. The flags are the host's calling form and
    // not used.
    virtual ErrorCode CreateElement(const WideString& tagName, const UIDRef& story, TextIndex start, TextIndex end,
                                    const XMLReference& parent, XMLReference* created, bool flag = true,
                                    int32_t reserved = 0) = 0;
    virtual ErrorCode CreateElement(UID tag, const UIDRef& story, TextIndex start, TextIndex end,
                                    const XMLReference& parent, XMLReference* created, bool flag = true,
                                    int32_t reserved = 0) = 0;
    // An element without text as a child of the parent (invalid: the root) at the index
    // (-1: last); it tags the item (a page item or story) when one is given.
    virtual ErrorCode CreateElement(const WideString& tagName, const XMLReference& parent, int32_t index,
                                    XMLReference* created, const UIDRef& item = UIDRef()) = 0;
    // Tags a table (which must not be tagged yet) and each of its cells; the table's element
    // goes where its text lies in the story's structure (the story is tagged first).
    virtual ErrorCode CreateTableElement(const UIDRef& table, const WideString& tableTag, const WideString& cellTag,
                                         XMLReference* created) = 0;
    virtual ErrorCode SetElementTag(const XMLReference& element, const WideString& tagName) = 0;
    // Takes the element out (XMLStructure::RemoveElement).
    virtual ErrorCode DeleteElement(const XMLReference& element) = 0;
    // Makes the element a child of another at the index (-1: last); not into itself or its
    // descendants, and not for elements with text, whose place follows their text.
    virtual ErrorCode MoveElement(const XMLReference& element, const XMLReference& parent, int32_t index) = 0;
};

// One change of an element's attribute: the value it takes, or none to remove it.
struct XMLAttributeEdit {
    WideString name;
    std::optional<WideString> value;
};

class IXMLAttributeCommands : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IXMLATTRIBUTECOMMANDS;

    // Fails when the element has the attribute already. The flags are the host's form.
    virtual ErrorCode CreateAttribute(const XMLReference& element, const WideString& name, const WideString& value,
                                      int32_t flags = 1) = 0;
    // Fails when the element lacks the attribute.
    virtual ErrorCode SetAttributeValue(const XMLReference& element, const WideString& name,
                                        const WideString& value) = 0;
    virtual ErrorCode DeleteAttribute(const XMLReference& element, const WideString& name) = 0;
    // Several attribute changes as one command, made in the order given: an edit with a value
    // sets the attribute (created at the end when the element lacks it), one without removes
    // it (nothing when it is absent). Fails, changing nothing, without an element or with an
    // empty name.
    virtual ErrorCode ChangeAttributes(const XMLReference& element, const std::vector<XMLAttributeEdit>& edits) = 0;
};

class IXMLTagCommands : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IXMLTAGCOMMANDS;

    // A new tag in the document's tag list; fails when the name is empty or taken. A colour
    // index of -1 takes the next of the list's colours.
    virtual ErrorCode CreateTag(const UIDRef& document, const WideString& name, int32_t colorIndex, UID* created) = 0;
};
