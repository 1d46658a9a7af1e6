// The host half of dtpKARNUtils for document data: the data of the document that holds a
// page item, and the front document's data, read and stored.

#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ErrorUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/db/Database.h"
#include "host/db/UIDList.h"
#include "host/db/UIDRef.h"
#include "host/session/Application.h"
#include "host/session/ISession.h"
#include "host/session/Session.h"
#include "indesign/logicCode/IinKARNLogicDocPersistData.h"

namespace {

// What the program works with when no document data can be found.
const dtpKARNDocDataHolder& emptyDocData() {
    static const dtpKARNDocDataHolder empty;
    return empty;
}

// The root of the session's front document; the null reference after the assertion
// naming the missing piece.
UIDRef frontDocument(const char* function) {
    ISession* session = Session::CurrentISession();
    Application* application = session != nullptr ? session->GetApplication() : nullptr;
    if (application == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, function, "activeContext");
        return UIDRef();
    }
    Database* db = application->GetFrontDocument();
    if (db == nullptr || db->GetRootUID() == kInvalidUID) {
        dtpAssert::method(__FILE__, __LINE__, function, "document");
        return UIDRef();
    }
    return UIDRef(db, db->GetRootUID());
}

}  // namespace

const dtpKARNDocDataHolder& dtpKARNUtils::getKARNDocDataHolder(const dtpPageItem* item) {
    dtpPageItemHelper* helper = item != nullptr ? item->getPageItemHelper() : nullptr;
    if (helper == nullptr) return emptyDocData();
    const UIDRef reference = helper->getFrameUIDRef();
    if (reference == UIDRef()) return emptyDocData();
    Database* db = reference.GetDataBase();
    if (db == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "database");
        return emptyDocData();
    }
    if (db->GetRootUID() == kInvalidUID) return emptyDocData();
    InterfacePtr<IinKARNLogicDocPersistData> data(UIDRef(db, db->GetRootUID()), IID_IINKARNLOGICDOCPERSISTDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocData");
        return emptyDocData();
    }
    // Owned by the document, which outlives the reference while it is open.
    return data->getData();
}

bool dtpKARNUtils::getKARNDocDataHolder(dtpKARNDocDataHolder& holder) {
    const UIDRef document = frontDocument(__func__);
    if (document == UIDRef()) return false;
    InterfacePtr<IinKARNLogicDocPersistData> data(document, IID_IINKARNLOGICDOCPERSISTDATA);
    if (!data) return false;
    holder = data->getData();
    return true;
}

bool dtpKARNUtils::setKARNDocDataHolder(const dtpKARNDocDataHolder& holder) {
    const UIDRef document = frontDocument(__func__);
    if (document == UIDRef()) return false;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kinKARNSetDocDataCmdBoss));
    if (!cmd) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setDataCmd");
        return false;
    }
    InterfacePtr<IinKARNLogicDocPersistData> data(cmd, IID_IINKARNLOGICDOCPERSISTDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setData");
        return false;
    }
    data->setData(holder);
    cmd->SetItemList(UIDList(document));
    if (CmdUtils::ProcessCommand(cmd) == kSuccess) return true;
    ErrorUtils::ResetGlobalErrorCode();
    return false;
}
