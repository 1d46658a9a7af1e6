#pragma once

// The current logic event as a scripting object, a preference object of the application:
// its document and page items, its values by key, and the template items of a modular
// placement (associate a page item with one, destroy a page item inside them). Everything
// forwards to the one event object; outside a raise there is nothing to see.

#include "host/script/PrefsScriptProvider.h"

class ScriptInfoManager;

class inKARNLogicScriptEventProvider : public PrefsScriptProvider {
public:
    explicit inKARNLogicScriptEventProvider(HostObject& owner);

    ErrorCode HandleMethod(ScriptID method, IScriptRequestData* data, IScript* target) override;
    ErrorCode AccessProperty(ScriptID property, IScriptRequestData* data, IScript* target) override;

    // The object's vocabulary: the property of the application that gives it, its two
    // properties and four methods.
    static void registerScriptInfo(ScriptInfoManager& table);

private:
    ErrorCode handleProperty_ActiveDoc(IScriptRequestData* data, IScript* target, ScriptID property);
    ErrorCode handleProperty_PageItemList(IScriptRequestData* data, IScript* target, ScriptID property);
    ErrorCode handleEvent_GetValue(IScriptRequestData* data, IScript* target, ScriptID method);
    ErrorCode handleEvent_SetValue(IScriptRequestData* data, IScript* target);
    ErrorCode handleEvent_Associate(IScriptRequestData* data, IScript* target);
    ErrorCode handleEvent_Destroy(IScriptRequestData* data, IScript* target);
};
