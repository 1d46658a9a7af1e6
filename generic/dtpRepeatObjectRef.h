#pragma once

// One copy of a repeat's template text ("KARNOBJ"), bound to one object of the repeated list.
// Every tag inside the copy takes the copy's object.

#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpListPartRef.h"

#include <string>

class dtpRepeatObjectRef : public dtpListPartRef {
public:
    static const std::wstring ELEMENTNAME;  // "KARNOBJ"
    static const std::wstring TAG_START;    // "<KARNOBJ "
    static const std::wstring TAG_END;      // "</KARNOBJ>"
    static const std::wstring OBJ_KEY;      // "O"
    static const std::wstring OBJTYPE_KEY;  // "OT"

    static const std::wstring& getRefElementName() { return ELEMENTNAME; }

    dtpRepeatObjectRef(const dtpXMLElement& element, dtpRef* parent);
    // A new copy for the object; the two texts take no part in the behaviour.
    dtpRepeatObjectRef(const std::wstring& first, const std::wstring& second, const dtpKARNObjectRef& object,
                       dtpRef* parent);
    ~dtpRepeatObjectRef() override = default;

    bool setObjectInfo(const dtpKARNObjectRef& object) override;
    dtpKARNObjectRef getObjectRef() const override;
    // A copy met as tag text is made an element first; then its tags are processed.
    void process(TextIterator& iterator, dtpPageItemText* frame, bool flag) override;
    // The parent chain always forced; then, unless forced, the target takes this copy's object.
    bool performAction(dtpPageItemText* frame, dtpRef* target, bool force) override;
};
