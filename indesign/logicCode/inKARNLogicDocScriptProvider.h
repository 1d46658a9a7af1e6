#pragma once

// The document's scripting object: its KARNDOCDATA record as a property, and methods that
// save the document to the server, update it, map a layer to a version, re-place an object,
// export a page preview or a PDF, mount a page plan, relink the document and run XML actions
// on it. Each method works on the one document it is called on, through the document facade
// or, for exports and XML actions, through the document adapter and the action dispatcher.

#include "host/db/UIDRef.h"
#include "host/script/CScriptProvider.h"

#include <map>
#include <string>

class ScriptInfoManager;

class inKARNLogicDocScriptProvider : public CScriptProvider {
public:
    explicit inKARNLogicDocScriptProvider(HostObject& owner);
    ~inKARNLogicDocScriptProvider() override;

    ErrorCode HandleMethod(ScriptID method, IScriptRequestData* data, IScript* target) override;
    ErrorCode AccessProperty(ScriptID property, IScriptRequestData* data, IScript* target) override;

    // The names scripts use for the property, the methods and their parameters.
    static void registerScriptInfo(ScriptInfoManager& table);

    // The XML actions the object answers itself instead of the document's dispatcher.
    enum Action { GetProof = 1, GetDocInfo = 2, SavePDFToPath = 3, CreateFolio = 4 };

private:
    ErrorCode handleEvent_SaveToDB(IScriptRequestData* data, IScript* target, ScriptID method);
    ErrorCode handleEvent_Update(IScriptRequestData* data, IScript* target, ScriptID method);
    ErrorCode handleEvent_LayerAction(IScriptRequestData* data, IScript* target, ScriptID method);
    ErrorCode handleEvent_ChangePlaced(IScriptRequestData* data, IScript* target, ScriptID method);
    ErrorCode handleEvent_ExportToJPEG(IScriptRequestData* data, IScript* target, ScriptID method);
    ErrorCode handleEvent_ExportToPDF(IScriptRequestData* data, IScript* target, ScriptID method);
    ErrorCode handleEvent_MountPlannedPage(IScriptRequestData* data, IScript* target, ScriptID method);
    ErrorCode handleEvent_RelinkDocument(IScriptRequestData* data, IScript* target, ScriptID method);
    ErrorCode handleEvent_XMLAction(IScriptRequestData* data, IScript* target, ScriptID method);
    ErrorCode handleProperty_DocData(IScriptRequestData* data, IScript* target, ScriptID property);

    // The document the call is for: 0 with the document, 0xa7a00 without request data or
    // when the target stands for other than one object, 0xa7a01 without a target.
    static ErrorCode targetDocument(const IScriptRequestData* data, const IScript* target, UIDRef& document);

    std::map<std::wstring, int> fActions;
};
