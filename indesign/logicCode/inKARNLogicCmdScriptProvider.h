#pragma once

// The application-wide scripting object of the plug-in, a preference object of the
// application: log in, load, read and set the preferences, open server documents, create a
// document from a page plan, run application-level XML actions. The scripting twin of the
// application facade; it keeps no state of its own.

#include "host/script/PrefsScriptProvider.h"

#include <string>

class dtpDocument;
class dtpPagePlan;
class ScriptInfoManager;

class inKARNLogicCmdScriptProvider : public PrefsScriptProvider {
public:
    explicit inKARNLogicCmdScriptProvider(HostObject& owner);
    ~inKARNLogicCmdScriptProvider() override;

    ErrorCode HandleMethod(ScriptID method, IScriptRequestData* data, IScript* target) override;

    // The object's vocabulary: the property of the application that gives it and its seven
    // methods.
    static void registerScriptInfo(ScriptInfoManager& table);

    // The host scripting object of the document as the method's return value: 0, or 0xa7a03
    // when the document, its host adapter or its scripting object is missing. Shared by every
    // scripting object that answers with a document, given as the logic's document or as the
    // host's.
    static ErrorCode setDocScriptReturnValue(const dtpDocument* document, IScriptRequestData* data, IScript* target,
                                             ScriptID method);
    static ErrorCode setDocScriptReturnValue(const UIDRef& document, IScriptRequestData* data, IScript* target,
                                             ScriptID method);

    // Narrows the plan's variants to the one named: a top-level variant of that name is kept
    // whole; a nested one is kept inside a copy of its enclosing variant, whose name then
    // replaces the argument. Nothing changes when no variant has the name.
    static void adaptToPriceVariant(dtpPagePlan& plan, std::wstring& variantName);

private:
    ErrorCode handleEvent_SetValue(IScriptRequestData* data, IScript* target, ScriptID method);
    ErrorCode handleEvent_XMLAction(IScriptRequestData* data, IScript* target, ScriptID method);
    ErrorCode handleEvent_DBConnect(IScriptRequestData* data, IScript* target, ScriptID method);
    ErrorCode handleEvent_GetPreference(IScriptRequestData* data, IScript* target, ScriptID method);
    ErrorCode handleEvent_LoadPreferences(IScriptRequestData* data, IScript* target, ScriptID method);
    ErrorCode handleEvent_MountPlannedPage(IScriptRequestData* data, IScript* target, ScriptID method);
    ErrorCode handleEvent_OpenDBDoc(IScriptRequestData* data, IScript* target, ScriptID method);
};
