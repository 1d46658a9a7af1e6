/*
 * Attaches the plug-in's records to a document or its items, by two routes. Document data and item
 * bindings go through setThrough, which runs a set-data command with the holder as its payload.
 * Place records bypass that command and are written by the plug-in's document helper into the
 * structure. Both routes end by clearing the undo history: processCommand does it for the first,
 * setPlaceData itself for the second.
 */
#include "tools/karn-sample-doc/LogicData.h"

#include "host/core/InterfacePtr.h"
#include "indesign/logicCode/IinKARNLogicDocPersistData.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPlaceData.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "host/cmd/CommandProcessor.h"
#include "host/db/Database.h"
#include "host/session/Session.h"
#include "tools/karn-sample-doc/HostCommands.h"

#include <memory>
#include <vector>

namespace karnsample {

namespace {

// `Interface` is the data interface the command must carry under `iid`, `Holder` what its setData
// takes. Success needs both a processed command and a filled one: `filled` stays false when the
// query finds no interface, though the command itself may still report success.
template <class Interface, class Holder>
bool setThrough(ClassID cls, PMIID iid, const Holder& holder, const UIDList& items, std::string& error)
{
    bool filled = false;
    const bool done = processCommand(
        cls, items,
        [&](ICommand& command) {
            InterfacePtr<Interface> data(&command, iid);
            if (!data) return;
            data->setData(holder);
            filled = true;
        },
        error);
    // A failed command keeps the host's own text; this one covers just the command that ran
    // without data.
    if (done && !filled) error = "the command carries no data of the logic plug-in";
    return done && filled;
}

}  // namespace

bool setDocData(const UIDRef& document, const dtpKARNDocDataHolder& record, std::string& error)
{
    if (setThrough<IinKARNLogicDocPersistData>(kinKARNSetDocDataCmdBoss, IID_IINKARNLOGICDOCPERSISTDATA, record,
                                               UIDList(document), error)) {
        return true;
    }
    error = "the document data could not be set: " + error;
    return false;
}

// Fields other than the level keep the holder's defaults, and the whole record is handed on, not
// the level alone.
bool setDataLevel(const UIDRef& document, dtpKARNDocDataHolder::DataChoice level, std::string& error)
{
    dtpKARNDocDataHolder record;
    record.dataLevel = level;
    return setDocData(document, record, error);
}

bool setDocumentRecord(const UIDRef& document, const dtpKARNObjectRef& object, const dtpKARNObjectRef& parent,
                       const std::wstring& version, std::string& error)
{
    dtpKARNDocDataHolder record;
    record.dataLevel = dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA;
    record.object = object;
    record.parentObject = parent;
    record.version = version;
    return setDocData(document, record, error);
}

bool setPageItemData(const UIDList& items, const dtpKARNPageItemDataHolder& binding, std::string& error)
{
    return setThrough<IinKARNPageItemData>(kinKARNSetPageItemDataCmdBoss, IID_IINKARNPAGEITEMDATA, binding, items,
                                           error);
}

bool setPlaceData(const UIDList& items, const dtpKARNPlaceDataHolder& record, std::string& error)
{
    // A frame's placement is the place element above it in the document's structure, where the
    // plug-in reads it and where its own placements write it; the data-holder command keeps
    // the record of a page.
    Database* database = items.GetDataBase();
    if (database == nullptr) {
        error = "the place record names no document";
        return false;
    }
    // `owned` keeps the page items alive until markPlacedItems returns; `frames` holds the plain
    // pointers to them in the same order.
    std::vector<std::unique_ptr<dtpPageItem>> owned;
    std::vector<dtpPageItem*> frames;
    // All items are converted before any is marked, so one bad item leaves the whole list without
    // a new record.
    for (int32_t index = 0; index < items.Length(); ++index) {
        owned.push_back(inKARNLogicUtils::createPageItem(items.GetRef(index)));
        if (!owned.back()) {
            error = "an item of the place record is no page item";
            return false;
        }
        frames.push_back(owned.back().get());
    }
    dtpKARNPlaceDataHolder placement = record;
    inKARNDocumentHelper(UIDRef(database, database->GetRootUID())).markPlacedItems(dtpPlaceData(), frames, {}, placement,
                                                                                   true);
    if (Session* session = Session::Current(); session != nullptr)
        session->GetCommandProcessor().ClearUndoHistory(database);
    return true;
}

}  // namespace karnsample
