/*
 * Carries the page-item data of linked objects over a link update. Respond handles two signals: on
 * the one before the update it empties the shared map and fills it with each linked object's data,
 * on the one after it looks the same keys up and writes the saved data back where an object holds
 * only default data. The map is the only state between the two calls, so the before signal has to
 * come first. Data is read straight from the object's interface but written through a command.
 */
#include "indesign/logicCode/inKARNLogicResponder.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ICommand.h"
#include "host/core/InterfacePtr.h"
#include "host/db/UIDList.h"
#include "host/doc/DocQuery.h"
#include "host/doc/ILink.h"
#include "host/session/ILinkCmdSignalData.h"
#include "host/session/ISignalMgr.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

#include <map>
#include <utility>
#include "generic/dtpProcessReset.h"

namespace {

constexpr const char* kCategory = "inKARNLogicResponder";

// Ordered by database address, then UID.
using ResourceKey = std::pair<const Database*, UID>;

// The page-item data saved before the update, by resource; kept until the next update.
std::map<ResourceKey, dtpKARNPageItemDataHolder>& savedData() {
    // Built on the first call, so code that runs during static initialisation cannot reach the map
    // before it exists.
    static std::map<ResourceKey, dtpKARNPageItemDataHolder> data;
    return data;
}

const dtpProcessReset::Registration kResetSavedData([] { savedData().clear(); });

// The object's page-item data; false when it has no page-item data interface.
bool readItemData(const UIDRef& object, dtpKARNPageItemDataHolder& data) {
    InterfacePtr<IinKARNPageItemData> itemData(object, IID_IINKARNPAGEITEMDATA);
    if (!itemData) return false;
    data = itemData->getData();
    return true;
}

// Writes the data onto the object through the undoable set-page-item-data command.
void writeItemData(const UIDRef& object, const dtpKARNPageItemDataHolder& data) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kinKARNSetPageItemDataCmdBoss));
    InterfacePtr<IinKARNPageItemData> commandData(command, IID_IINKARNPAGEITEMDATA);
    if (!commandData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setDataCmd");
        return;
    }
    commandData->setData(data);
    // The command carries both the new data and its target, so both are set before it is
    // processed.
    command->SetItemList(UIDList(object));
    inKARNLogicUtils::processCommand(command);
}

// The links of the signal's command; null when the signal carries none.
const UIDList* updatedLinks(ISignalMgr* signal) {
    InterfacePtr<ILinkCmdSignalData> data(signal, IID_ILINKCMDSIGNALDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "linkCmdSignalData");
        return nullptr;
    }
    ICommand* command = data->GetCommand();
    if (command == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "command");
        return nullptr;
    }
    // Points to the list inside the command, not to a copy, so the caller may use it only while
    // the signal's command lives.
    return &command->GetItemList();
}

}  // namespace

void inKARNLogicResponder::getLinkInfo(const UIDList& links, int32_t index, UIDRef& object, UIDRef& resource) {
    // Cleared first, so that each early return leaves null references; Respond recognises an
    // unusable entry by the null database.
    object = UIDRef();
    resource = UIDRef();
    const UIDRef entry = links.GetRef(index);
    if (entry.GetDataBase() == nullptr || !entry.GetUID().IsValid()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "theIFace");
        return;
    }
    InterfacePtr<ILink> link = Query<ILink>(entry);
    if (!link) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "link");
        return;
    }
    // The link gives only a UID for its object; the link's own database completes the reference.
    object = UIDRef(entry.GetDataBase(), link->GetObjectUID());
    resource = entry;
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "getAssetItem object %d, resource %d\n",
                         int(object.GetUID().Get()), int(resource.GetUID().Get()));
}

void inKARNLogicResponder::Respond(ISignalMgr* signal) {
    if (signal == nullptr) return;
    const ServiceID service = signal->GetServiceID();
    const bool before = service == kBeforeUpdateLinkSignalResponderService;
    if (!before && service != kAfterUpdateLinkSignalResponderService) return;
    // Done before the links are read, so that even a signal without links drops what the previous
    // update saved.
    if (before) savedData().clear();
    const UIDList* links = updatedLinks(signal);
    if (links == nullptr) return;

    for (int32_t index = 0; index < links->Length(); ++index) {
        UIDRef object, resource;
        getLinkInfo(*links, index, object, resource);
        dtpKARNPageItemDataHolder current;
        // An object without data of its own is left out; the other links are still handled.
        if (object.GetDataBase() == nullptr || !readItemData(object, current)) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "itemData");
            continue;
        }
        // The key is the link, not the object, because the update may replace the object. If link
        // 42 showed object 70 before and shows object 77 afterwards, both passes still meet under
        // 42.
        const ResourceKey key{resource.GetDataBase(), resource.GetUID()};
        const int linkUID = int((*links)[index].Get());
        if (before) {
            savedData()[key] = current;
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "kBeforeUpdateLinkSignalResponderService %d\n",
                                 linkUID);
            continue;
        }
        // Only an object equal to a default holder is written to; data that came through the
        // update, or was set meanwhile, wins over the saved copy. Without a saved entry the object
        // stays as it is.
        if (current == dtpKARNPageItemDataHolder()) {
            if (const auto saved = savedData().find(key); saved != savedData().end()) writeItemData(object, saved->second);
        }
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "kAfterUpdateLinkSignalResponderService %d\n",
                             linkUID);
    }
}
