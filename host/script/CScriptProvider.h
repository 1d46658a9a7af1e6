#pragma once

#include "host/core/HostImpl.h"
#include "host/script/IScriptProvider.h"

// The base of every provider. It answers the host's own members (activeDocument and
// documents of the application, pages of a document, allPageItems of a document or page, id
// and name of any object); they are read-only. Any other ID fails with kFailure.
class CScriptProvider : public HostImpl<IScriptProvider> {
public:
    explicit CScriptProvider(HostObject& owner) : HostImpl<IScriptProvider>(owner) {}

    ErrorCode HandleMethod(ScriptID method, IScriptRequestData* data, IScript* target) override;
    ErrorCode AccessProperty(ScriptID property, IScriptRequestData* data, IScript* target) override;
};

// A provider the engine makes once per session and keeps.
class SingletonScriptProvider : public CScriptProvider {
public:
    using CScriptProvider::CScriptProvider;
};
