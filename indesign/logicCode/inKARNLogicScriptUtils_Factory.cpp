/*
 * Each function hands its text unchanged to the constructor of the identifier type and returns the
 * new object by value; nothing is checked here, so an empty text is passed on like any other.
 */
#include "indesign/logicCode/inKARNLogicScriptUtils_Factory.h"

dtpAttribID inKARNLogicScriptUtils_Factory::createAttribID(const std::wstring& id) {
    return dtpAttribID(id);
}

dtpContextID inKARNLogicScriptUtils_Factory::createContextID(const std::wstring& id) {
    return dtpContextID(id);
}

dtpKARNObjectRef inKARNLogicScriptUtils_Factory::createKARNObjectRef(const std::wstring& objectID,
                                                                     const std::wstring& objectTypeID) {
    return dtpKARNObjectRef(objectID, objectTypeID);
}

dtpWorkspaceID inKARNLogicScriptUtils_Factory::createWorkspaceID(const std::wstring& id) {
    return dtpWorkspaceID(id);
}
