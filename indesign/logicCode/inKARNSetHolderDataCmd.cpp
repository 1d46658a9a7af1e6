/*
 * Stores one holder in several targets as a single step, for whichever interface and holder type
 * the template is given. Do turns a false result of setHolders into the global error code;
 * setHolders collects the targets and their present holders in a first pass and writes in a
 * second. DoNotify then announces the change on the document's workspace and for the whole
 * database. The traits supply the interface, the names used in failure reports and the change that
 * is announced.
 */
#include "indesign/logicCode/inKARNSetHolderDataCmd.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/cmd/ErrorUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/IDocument.h"
#include "host/session/INotificationUtils.h"
#include "host/session/ISubject.h"
#include "host/session/IWorkspace.h"
#include "host/session/Session.h"
#include "indesign/logicCode/inKARNLogicSetPlaceDataHolderCmd.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNSetPageItemDataCmd.h"

template <class Interface, class Holder>
void inKARNSetHolderDataCmd<Interface, Holder>::Do() {
    if (!setHolders()) ErrorUtils::SetGlobalErrorCode(kFailure);
}

template <class Interface, class Holder>
bool inKARNSetHolderDataCmd<Interface, Holder>::setHolders() {
    // Emptied first, so that running the command again does not append to the holders of the
    // earlier run.
    fSavedHolders.clear();
    const UIDList& items = GetItemList();
    if (items.IsEmpty()) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "empty item list\n");
        return false;
    }
    InterfacePtr<Interface> data(this, fTraits.iid);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, fTraits.commandDataName);
        return false;
    }
    // Every target is checked before the first one changes, so that a failure leaves all
    // of them as they were.
    std::vector<InterfacePtr<Interface>> targets;
    for (int32_t i = 0; i < items.Length(); ++i) {
        InterfacePtr<Interface> target(items.GetRef(i), fTraits.iid);
        if (!target) {
            dtpAssert::method(__FILE__, __LINE__, __func__, fTraits.targetDataName);
            return false;
        }
        // Saved in item order, so the entry at index i belongs to item i of the list.
        fSavedHolders.push_back(target->getData());
        targets.push_back(std::move(target));
    }
    // Reached only when all targets were found: with three items of which the third lacks the
    // interface, the first two are still untouched.
    for (const InterfacePtr<Interface>& target : targets) target->setData(data->getData());
    return true;
}

template <class Interface, class Holder>
void inKARNSetHolderDataCmd<Interface, Holder>::DoNotify() {
    const UIDList& items = GetItemList();
    if (items.IsEmpty()) return;
    // The document is found through the first item alone, so the items of one command should
    // belong to the same document.
    InterfacePtr<IDocument> document = inKARNLogicUtils::queryDocument(items.GetRef(0));
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "document");
        return;
    }
    InterfacePtr<IWorkspace> workspace(document->GetDocWorkspace(), IID_IWORKSPACE);
    InterfacePtr<ISubject> subject(workspace, IID_ISUBJECT);
    if (subject) subject->ModelChange(fTraits.change, fTraits.iid, this);

    Session* session = Session::Current();
    InterfacePtr<IPMUnknown> utilities(session != nullptr ? session->QueryUtils(IID_INOTIFICATIONUTILS) : nullptr);
    InterfacePtr<INotificationUtils> notify(utilities, IID_INOTIFICATIONUTILS);
    // A second announcement, separate from the workspace's subject, that names the items'
    // database.
    if (notify) notify->NotifyDatabase(items.GetDataBase(), kinKARNDatabaseChange, IID_IINKARNDATABASECHANGE, this);
}

// The member bodies are in this source file, so a command for another interface and holder pair
// needs its own instantiation here to link.
template class inKARNSetHolderDataCmd<IinKARNPageItemData, dtpKARNPageItemDataHolder>;
template class inKARNSetHolderDataCmd<IinKARNLogicPlaceDataHolder, dtpKARNPlaceDataHolder>;
