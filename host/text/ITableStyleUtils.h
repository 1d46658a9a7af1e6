#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UID.h"
#include "host/text/TextIDs.h"

class Database;

// Table styles, on the session's utilities object. The stand-in keeps no table styles of its
// own: every table has the basic look, which no style object stands for.
class ITableStyleUtils : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITABLESTYLEUTILS;

    // The style a table made for a mount plug-in takes in the document of the database: here
    // always the invalid UID (the basic look), which the table insertion accepts.
    virtual UID GetMountTableStyle(const Database* db) const = 0;
};
