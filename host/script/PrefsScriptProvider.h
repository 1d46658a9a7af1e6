#pragma once

#include "host/core/InterfacePtr.h"
#include "host/script/CScriptProvider.h"
#include "host/script/IScript.h"

// A provider of one preference object: a property of a parent class (the application's)
// whose value is a scripting object of the provider's own class, standing for the parent
// object.
class PrefsScriptProvider : public SingletonScriptProvider {
public:
    using SingletonScriptProvider::SingletonScriptProvider;

    ErrorCode AccessProperty(ScriptID property, IScriptRequestData* data, IScript* target) override;

protected:
    void DefinePreference(ScriptID objectClass, ScriptID property, ScriptID parentClass);

private:
    ScriptID fObjectClass;
    ScriptID fProperty;
    ScriptID fParentClass;
};
