/*
 * Answers a read of one configured property with a new scripting object standing for the target's
 * own objects; requests that do not match go to the base provider.
 */
#include "host/script/PrefsScriptProvider.h"

#include "host/script/IScriptRequestData.h"
#include "host/script/ScriptObject.h"

void PrefsScriptProvider::DefinePreference(ScriptID objectClass, ScriptID property, ScriptID parentClass) {
    fObjectClass = objectClass;
    fProperty = property;
    fParentClass = parentClass;
}

ErrorCode PrefsScriptProvider::AccessProperty(ScriptID property, IScriptRequestData* data, IScript* target) {
    if (!fProperty.IsValid() || property != fProperty || target == nullptr || target->GetScriptClass() != fParentClass)
        return CScriptProvider::AccessProperty(property, data, target);
    // The property is read-only: setting it fails here.
    if (data == nullptr || !data->IsPropertyGet()) return kFailure;
    // The pointer takes over the reference Make gives; the value adds its own.
    InterfacePtr<IScript> preference(ScriptObjects::Make(fObjectClass, target->GetObjectList()));
    ScriptData value;
    value.SetObject(preference);
    return data->AppendReturnData(target, property, value);
}
