#include "tools/karn-sample-doc/LogicData.h"

#include "host/core/InterfacePtr.h"
#include "indesign/logicCode/IinKARNLogicDocPersistData.h"
#include "indesign/logicCode/IinKARNLogicPlaceDataHolder.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "tools/karn-sample-doc/HostCommands.h"

namespace karnsample {

namespace {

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
    return setThrough<IinKARNLogicPlaceDataHolder>(kinKARNLogicSetPlaceDataHolderCmdBoss,
                                                   IID_IINKARNLOGICPLACEDATAHOLDER, record, items, error);
}

}  // namespace karnsample
