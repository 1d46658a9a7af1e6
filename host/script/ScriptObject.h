#pragma once

#include "host/core/HostImpl.h"
#include "host/core/StandaloneImpl.h"
#include "host/script/IScript.h"

// The scripting object carried by the application's workspace, documents, pages and page
// items; its class follows the object it is on.
class ScriptObjectImpl : public HostImpl<IScript> {
public:
    explicit ScriptObjectImpl(HostObject& owner) : HostImpl<IScript>(owner) {}

    ScriptID GetScriptClass() const override;
    std::vector<UIDRef> GetObjectList() const override;
};

// A scripting object that no database holds: a plug-in's preference object, or one object
// standing for several.
class ScriptObjectValue : public StandaloneImpl<IScript> {
public:
    ScriptObjectValue(ScriptID scriptClass, std::vector<UIDRef> objects)
        : StandaloneImpl<IScript>(IID_ISCRIPT), fClass(scriptClass), fObjects(std::move(objects)) {}

    ScriptID GetScriptClass() const override { return fClass; }
    std::vector<UIDRef> GetObjectList() const override { return fObjects; }

private:
    ScriptID fClass;
    std::vector<UIDRef> fObjects;
};

namespace ScriptObjects {
// The scripting object of a host object, with a reference for the caller; null when the
// object has none.
IScript* Query(const UIDRef& object);
// A new object of the class standing for the objects, with a reference for the caller.
IScript* Make(ScriptID scriptClass, std::vector<UIDRef> objects);
}  // namespace ScriptObjects
