#pragma once

// A page's scripting object extended with the page's place data (read, and written through
// the set-place-data-holder command), the placement of a server object on the page, and the
// placement of a place request given as its XML text. Page placements go through the
// document's command facade, which rolls a failed placement back; locations count from the
// top-left corner of the page's margins unless a request says it is in pasteboard
// coordinates.

#include "host/script/CScriptProvider.h"

class ScriptInfoManager;

inline constexpr ImplementationID kinKARNLogicPageScriptProviderImpl{0xa7a13};

class inKARNLogicPageScriptProvider : public CScriptProvider {
public:
    using CScriptProvider::CScriptProvider;
    ~inKARNLogicPageScriptProvider() override = default;

    ErrorCode HandleMethod(ScriptID method, IScriptRequestData* data, IScript* target) override;
    ErrorCode AccessProperty(ScriptID property, IScriptRequestData* data, IScript* target) override;

    static void registerScriptInfo(ScriptInfoManager& table);

private:
    ErrorCode handleProperty_PlaceData(IScriptRequestData* data, IScript* target, ScriptID property);
    ErrorCode handleEvent_ObjectPlace(IScriptRequestData* data, IScript* target, ScriptID method);
    ErrorCode handleEvent_XMLAction(IScriptRequestData* data, IScript* target, ScriptID method);
};
