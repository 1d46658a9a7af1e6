#pragma once

// Placements into one page item from scripts: one attribute, asset or table of a server
// object, or a whole place request given as its XML text; the same XML action answers the
// item's place data when it is asked for with the place data's own element. Each placement
// runs in an abortable command sequence, so that a placement that fails leaves the item as
// it was.

#include "generic/dtpPlaceData.h"
#include "host/script/CScriptProvider.h"

class ScriptInfoManager;

inline constexpr ImplementationID kinKARNLogicPageItemScriptProviderImpl{0xa7a09};

class inKARNLogicPageItemScriptProvider : public CScriptProvider {
public:
    using CScriptProvider::CScriptProvider;
    ~inKARNLogicPageItemScriptProvider() override = default;

    ErrorCode HandleMethod(ScriptID method, IScriptRequestData* data, IScript* target) override;

    static void registerScriptInfo(ScriptInfoManager& table);

private:
    ErrorCode HandleEvent_PropertyPlace(IScriptRequestData* data, IScript* target, ScriptID method,
                                        dtpPlaceData::TextType textType);
    ErrorCode HandleEvent_XMLAction(IScriptRequestData* data, IScript* target, ScriptID method);
};
