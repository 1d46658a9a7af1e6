#include "indesign/logicCode/inKARNLogicDocScriptActions.h"

#include "indesign/logicCode/inKARNLogicScriptUtils.h"

ErrorCode inKARNLogicDocScriptActions::xmlAction_getProof(IScriptRequestData*, IScript*, ScriptID, const UIDList&,
                                                          dtpDocument&, inKARNDocumentHelper*, const dtpXMLElement&) {
    return kinKARNScriptNotDone;
}

ErrorCode inKARNLogicDocScriptActions::xmlAction_getDocInfo(IScriptRequestData*, IScript*, ScriptID, dtpDocument&,
                                                            const dtpXMLElement&) {
    return kSuccess;
}

ErrorCode inKARNLogicDocScriptActions::xmlAction_savePDFToPath(IScriptRequestData*, IScript*, ScriptID,
                                                               const UIDRef&, const dtpXMLElement&) {
    return kinKARNScriptNotDone;
}

ErrorCode inKARNLogicDocScriptActions::xmlAction_createFolio() { return kinKARNScriptNotDone; }

ErrorCode inKARNLogicDocScriptActions::getPDFReturnData(const UIDRef&, IScriptRequestData*, IScript*, ScriptID,
                                                        const std::wstring&, const std::wstring&,
                                                        const std::vector<int32_t>&) {
    return kinKARNScriptNotDone;
}

void inKARNLogicDocScriptActions::split(const std::string&, char, std::vector<std::string>&) {}
