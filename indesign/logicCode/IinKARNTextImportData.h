#pragma once

// The data of the text-import command: the prepared text and the story it goes to; after
// the import, the story the import made.

#include "host/core/IPMUnknown.h"
#include "host/db/UIDRef.h"

#include <string>

class IinKARNTextImportData : public IPMUnknown {
public:
    virtual void set(const std::wstring& text, const UIDRef& destination) = 0;
    virtual std::wstring getString() const = 0;
    virtual UIDRef getDest() const = 0;
    virtual void setDest(const UIDRef& destination) = 0;
};
