#include "indesign/logicCode/inKARNLogicCmdScriptProvider.h"

#include "generic/dbInterface/dtpPagePlan.h"
#include "generic/dtpDocument.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/db/Database.h"
#include "host/script/IScript.h"
#include "host/script/ScriptData.h"
#include "host/script/ScriptObject.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicScriptUtils.h"

namespace {

constexpr ScriptID kCmdScriptObjectClass = FourCharCode("iSLc");
constexpr ScriptID kCmdScriptObjectProperty = FourCharCode("iSlc");

}  // namespace

inKARNLogicCmdScriptProvider::inKARNLogicCmdScriptProvider(HostObject& owner) : PrefsScriptProvider(owner) {
    DefinePreference(kCmdScriptObjectClass, kCmdScriptObjectProperty, kApplicationScriptClass);
}

inKARNLogicCmdScriptProvider::~inKARNLogicCmdScriptProvider() = default;

void inKARNLogicCmdScriptProvider::registerScriptInfo(ScriptInfoManager& /*table*/) {}

ErrorCode inKARNLogicCmdScriptProvider::HandleMethod(ScriptID method, IScriptRequestData* data, IScript* target) {
    return PrefsScriptProvider::HandleMethod(method, data, target);
}

ErrorCode inKARNLogicCmdScriptProvider::setDocScriptReturnValue(const dtpDocument* document, IScriptRequestData* data,
                                                                IScript* target, ScriptID method) {
    const auto* helper =
        document != nullptr ? dynamic_cast<const inKARNDocumentHelper*>(document->getDocumentHelper()) : nullptr;
    Database* database = helper != nullptr ? helper->getDocumentUIDRef().GetDataBase() : nullptr;
    if (database == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pDoc != 0 && pDoc->getDocumentHelper() != 0");
        return kinKARNScriptNotDone;
    }
    InterfacePtr<IScript> script(ScriptObjects::Query(UIDRef(database, database->GetRootUID())));
    if (script == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "docScript");
        return kinKARNScriptNotDone;
    }
    ScriptData value;
    value.SetObject(script);
    inKARNLogicScriptUtils::setReturnValue(data, target, method, value);
    return kSuccess;
}

void inKARNLogicCmdScriptProvider::adaptToPriceVariant(dtpPagePlan& plan, std::wstring& variantName) {
    for (const dtpPagePlan::Variant& variant : plan.variants) {
        if (variant.versionObjectID == variantName) {
            plan.variants = {dtpPagePlan::Variant(variant)};
            return;
        }
        for (const dtpPagePlan::Variant& priceVariant : variant.priceVariants) {
            if (priceVariant.versionObjectID != variantName) continue;
            dtpPagePlan::Variant enclosing = variant;
            enclosing.priceVariants = {priceVariant};
            variantName = enclosing.versionObjectID;
            plan.variants = {std::move(enclosing)};
            return;
        }
    }
}
