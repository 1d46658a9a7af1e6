#pragma once

// The server binding of a page item as a property of the page item's scripting object: the
// text of its page-item data holder, read as it is and written whole through the
// set-page-item-data command, so that a write is one undo step and the item's observers hear
// of it.

#include "host/script/CScriptProvider.h"

class ScriptInfoManager;

inline constexpr ImplementationID kinKARNLogicPageItemDataHolderScriptProviderImpl{0xa7a1a};

class inKARNLogicPageItemDataHolderScriptProvider : public CScriptProvider {
public:
    using CScriptProvider::CScriptProvider;
    ~inKARNLogicPageItemDataHolderScriptProvider() override = default;

    ErrorCode AccessProperty(ScriptID property, IScriptRequestData* data, IScript* target) override;

    static void registerScriptInfo(ScriptInfoManager& table);

private:
    ErrorCode handleProperty_PageItemData(IScriptRequestData* data, IScript* target, ScriptID property);
};
