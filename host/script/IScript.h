#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UIDRef.h"
#include "host/script/ScriptIDs.h"

#include <vector>

// A scripting object: the application, a document, a page or a page item as scripts see
// it, or a preference object a plug-in defines on one of them. It stands for the objects of
// its list, normally one.
class IScript : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISCRIPT;

    virtual ScriptID GetScriptClass() const = 0;
    virtual std::vector<UIDRef> GetObjectList() const = 0;
};
