/*
 * Derives an object's script class from its host class, and hands out scripting objects, either
 * found on a host object or newly made for a list.
 */
#include "host/script/ScriptObject.h"

#include "host/core/InterfacePtr.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocumentIDs.h"
#include "host/session/SessionIDs.h"

ScriptID ScriptObjectImpl::GetScriptClass() const {
    const ClassID cls = GetHostObject()->GetClass();
    if (cls == kSessionWorkspaceClass) return kApplicationScriptClass;
    if (cls == kDocumentClass) return kDocumentScriptClass;
    if (cls == kPageClass) return kPageScriptClass;
    // Whatever matched none of the classes above counts as a page item.
    return kPageItemScriptClass;
}

std::vector<UIDRef> ScriptObjectImpl::GetObjectList() const {
    return {GetUIDRef(this)};
}

IScript* ScriptObjects::Query(const UIDRef& object) {
    if (object.GetDataBase() == nullptr) return nullptr;
    InterfacePtr<IScript> script(object, IID_ISCRIPT);
    // Hands the reference to the caller instead of releasing it on return.
    return script.forget();
}

IScript* ScriptObjects::Make(ScriptID scriptClass, std::vector<UIDRef> objects) {
    return new ScriptObjectValue(scriptClass, std::move(objects));
}
