#pragma once

#include "host/cmd/CommandIDs.h"
#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"

// A string carried by an object, mostly a command's data.
class IStringData : public IPMUnknown {
public:
    virtual void Set(const PMString& text) = 0;
    virtual PMString GetString() const = 0;
};
