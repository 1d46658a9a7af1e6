/*
 * Lets a script read and replace the data one page item carries, as a single text property.
 * AccessProperty picks out that property and leaves others to the base class. A get is answered
 * straight from the item's data interface; a put is first parsed into a holder, which then travels
 * on a command, so the handler never writes to the item itself.
 */
#include "indesign/logicCode/inKARNLogicPageItemDataHolderScriptProvider.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ICommand.h"
#include "host/db/UIDList.h"
#include "host/script/IScript.h"
#include "host/script/IScriptRequestData.h"
#include "host/script/ScriptData.h"
#include "host/script/ScriptInfoManager.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNLogicScriptUtils.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

namespace {

// Registration and dispatch share this ID: a property registered under another one would fall
// through AccessProperty to the base class.
constexpr ScriptID kPageItemDataHolderProperty = FourCharCode("iSld");

ErrorCode writePageItemDataHolder(const UIDRef& item, const dtpKARNPageItemDataHolder& holder) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kinKARNSetPageItemDataCmdBoss));
    if (!command) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setDataCmd");
        return kinKARNScriptFailure;
    }
    // Asked of the command, not of the item: this interface only carries the new value, and the
    // item changes when the command is processed. Data and item list must therefore both be set
    // before processCommand.
    InterfacePtr<IinKARNPageItemData> commandData(command, IID_IINKARNPAGEITEMDATA);
    if (!commandData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setData");
        return kinKARNScriptFailure;
    }
    commandData->setData(holder);
    command->SetItemList(UIDList(item));
    return inKARNLogicUtils::processCommand(command) ? kSuccess : kinKARNScriptFailure;
}

}  // namespace

void inKARNLogicPageItemDataHolderScriptProvider::registerScriptInfo(ScriptInfoManager& table) {
    table.AddElement({kPageItemDataHolderProperty, "karnData", ScriptElementKind::Property, kPageItemScriptClass,
                      kinKARNLogicPageItemDataHolderScriptProviderImpl, {}});
}

ErrorCode inKARNLogicPageItemDataHolderScriptProvider::AccessProperty(ScriptID property, IScriptRequestData* data,
                                                                       IScript* target) {
    if (property == kPageItemDataHolderProperty) return handleProperty_PageItemData(data, target, property);
    return CScriptProvider::AccessProperty(property, data, target);
}

ErrorCode inKARNLogicPageItemDataHolderScriptProvider::handleProperty_PageItemData(IScriptRequestData* data,
                                                                                    IScript* target,
                                                                                    ScriptID property) {
    // A null target gives an empty list and so fails like a target of several items: there must be
    // exactly one item whose text is meant.
    const std::vector<UIDRef> objects = target != nullptr ? target->GetObjectList() : std::vector<UIDRef>();
    if (data == nullptr || objects.size() != 1) return kinKARNScriptFailure;
    const UIDRef& item = objects.front();

    if (data->IsPropertyGet()) {
        InterfacePtr<IinKARNPageItemData> itemData(item, IID_IINKARNPAGEITEMDATA);
        if (!itemData) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "itemData");
            return kinKARNScriptFailure;
        }
        ScriptData value;
        value.SetPMString(inKARNStringUtils::toPMString(itemData->getData().toString()));
        inKARNLogicScriptUtils::setReturnValue(data, target, property, value);
        return kSuccess;
    }
    // A request that is neither get nor put counts as done and changes nothing.
    if (!data->IsPropertyPut()) return kSuccess;

    if (!inKARNLogicScriptUtils::hasData(data, property)) return kinKARNScriptFailure;
    // Checks that the item carries the data interface before the text is parsed or a command is
    // made.
    InterfacePtr<IinKARNPageItemData> itemData(item, IID_IINKARNPAGEITEMDATA);
    if (!itemData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "itemData");
        return kinKARNScriptFailure;
    }
    ScriptData value;
    PMString text;
    // Both steps must succeed: the value has to be there and has to yield a string.
    if (!inKARNLogicScriptUtils::extractData(data, property, value) || value.GetPMString(text) != kSuccess)
        return kinKARNScriptFailure;
    // The text is the whole binding: keys it lacks are gone afterwards, not kept from before.
    std::wstring record;
    // A text that readRecord refuses ends the put here, before a command exists, so the item keeps
    // its former data.
    if (!inKARNLogicScriptUtils::readRecord(inKARNStringUtils::toStdWstring(text, false), "KARNPAGEDATA", "karnData",
                                            record))
        return kinKARNScriptFailure;
    const dtpKARNPageItemDataHolder holder(record);
    return writePageItemDataHolder(item, holder);
}
