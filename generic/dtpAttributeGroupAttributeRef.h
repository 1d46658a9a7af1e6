#pragma once

// One part of an attribute group in a story ("KARNAGOBJ"): a copy of the group's template
// that shows one attribute ("A") of the group's object ("O", "OT"). The part tells the tags
// inside it what they show: a tag bound to the attribute itself (its name, say) gets the
// attribute as its object, a value tag the group's object and the part's attribute.

#include "generic/dtpAttribID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpListPartRef.h"

#include <string>

class dtpAttributeGroupAttributeRef : public dtpListPartRef {
public:
    static const std::wstring ELEMENTNAME;    // "KARNAGOBJ"
    static const std::wstring TAG_START;      // "<KARNAGOBJ "
    static const std::wstring TAG_END;        // "</KARNAGOBJ>"
    static const std::wstring OBJ_KEY;        // "O"
    static const std::wstring OBJTYPE_KEY;    // "OT"
    static const std::wstring ATTRIBUTE_KEY;  // "A"

    static const std::wstring& getRefElementName() { return ELEMENTNAME; }

    dtpAttributeGroupAttributeRef(const dtpXMLElement& element, dtpRef* parent);
    // A new part for the attribute of the object.
    dtpAttributeGroupAttributeRef(const dtpKARNObjectRef& object, const dtpAttribID& attribute, dtpRef* parent);
    dtpAttributeGroupAttributeRef(const dtpAttributeGroupAttributeRef&) = default;
    dtpAttributeGroupAttributeRef& operator=(const dtpAttributeGroupAttributeRef&) = default;
    ~dtpAttributeGroupAttributeRef() override = default;

    dtpAttribID getAttribID() const override;
    // Refused for a part bound to an attribute object, and for an empty object.
    bool setObjectInfo(const dtpKARNObjectRef& object) override;
    dtpKARNObjectRef getObjectRef() const override;
    void process(TextIterator& iterator, dtpPageItemText* frame, bool flag) override;
    // Applies the frame's settings through the parent chain, then binds the tag to this
    // part's attribute.
    bool performAction(dtpPageItemText* frame, dtpRef* target, bool keepObject) override;
    // False for an empty identifier.
    virtual bool setObjectInfo(const dtpAttribID& attribute);
};
