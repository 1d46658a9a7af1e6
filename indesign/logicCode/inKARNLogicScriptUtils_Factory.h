/*
 * Stateless conversions from plain strings to typed identifiers, one function for each type,
 * called on the class itself since it cannot be instantiated.
 */
#pragma once

// The program's identifier types made from the texts scripts give.

#include "generic/dtpAttribID.h"
#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpWorkspaceID.h"

#include <string>

class inKARNLogicScriptUtils_Factory {
public:
    inKARNLogicScriptUtils_Factory() = delete;

    static dtpAttribID createAttribID(const std::wstring& id);
    static dtpContextID createContextID(const std::wstring& id);
    // The object's ID comes first and its type's ID second; both are plain strings, so swapped
    // arguments still compile.
    static dtpKARNObjectRef createKARNObjectRef(const std::wstring& objectID, const std::wstring& objectTypeID);
    static dtpWorkspaceID createWorkspaceID(const std::wstring& id);
};
