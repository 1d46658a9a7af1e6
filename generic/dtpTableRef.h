#pragma once

// The tag that binds a place in a story to one table attribute of one server object
// ("KARNTABLE"). Once placed, the tag's element sits on the host table anchored there, and
// every part of a table split over several frames carries a copy of it.

#include "generic/dtpVersionedRef.h"

#include <string>

class dtpTableRef : public dtpVersionedRef {
public:
    static const std::wstring ELEMENTNAME;  // "KARNTABLE"
    static const std::wstring EMPTY_ROW;    // "ER"

    static const std::wstring& getRefElementName() { return ELEMENTNAME; }

    // The tag as read from the story.
    explicit dtpTableRef(const dtpXMLElement& element, dtpRef* parent = nullptr);
    dtpTableRef(const dtpTableRef&) = default;
    dtpTableRef& operator=(const dtpTableRef&) = default;
    ~dtpTableRef() override = default;

    // Whether the last row of the table part is a spare empty row added while the server
    // table is still being placed; false when the tag does not say.
    bool hasEmptyLastRow() const;
    void setHasEmptyLastRow(bool emptyLastRow);
};
