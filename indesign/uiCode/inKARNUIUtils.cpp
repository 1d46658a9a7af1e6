#include "indesign/uiCode/inKARNUIUtils.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpProcessSingleton.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ErrorUtils.h"
#include "host/cmd/ICommand.h"
#include "host/core/InterfacePtr.h"
#include "host/db/Database.h"
#include "host/db/UIDList.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/session/LocaleSetting.h"
#include "host/session/Session.h"
#include "host/ui/IDialog.h"
#include "host/ui/ILayoutUIUtils.h"
#include "host/ui/IWindow.h"
#include "host/ui/UIState.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/IinKARNLogicDocPersistData.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/uiCode/inKARNUIIDs.h"

#include <algorithm>
#include <array>

namespace {

// What a dialog is opened with besides its resource.
struct DialogOptions {
    const PMString* title = nullptr;
    const bool* value = nullptr;
};

// What the document data reads as when there is none; made on first use.
struct NoDocData {
    const dtpKARNDocDataHolder holder{};
};

// The front document's host reference; empty when no layout document is in front.
UIDRef frontDocument() {
    Session* session = Session::Current();
    InterfacePtr<ILayoutUIUtils> layout(
        static_cast<ILayoutUIUtils*>(session != nullptr ? session->QueryUtils(IID_ILAYOUTUIUTILS) : nullptr));
    return layout ? layout->GetFrontDocument() : UIDRef();
}

bool openDialog(uint32_t resourceID, bool waiting, const DialogOptions& options) {
    if (Session::Current() == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "application");
        return false;
    }
    UIState* dialogs = UIState::Current();
    if (!dialogs) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "dialogMgr");
        return false;
    }
    InterfacePtr<IDialog> dialog(dialogs->CreateNewDialog(static_cast<int32_t>(resourceID)));
    if (!dialog) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "dialog");
        return false;
    }
    if (options.value != nullptr) {
        InterfacePtr<IBoolData> data(dialog->GetDialogView(), IID_IBOOLDATA);
        if (!data) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "boolData");
            return false;
        }
        data->Set(*options.value);
    }
    if (options.title != nullptr) {
        InterfacePtr<IWindow> window(dialog, IID_IWINDOW);
        if (!window) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "window");
            return false;
        }
        window->SetTitle(*options.title);
    }
    // The host's modal run returns once the dialog has closed; without waiting at once.
    dialog->Open(waiting);
    return true;
}

}  // namespace

bool inKARNUIUtils::showDialog(uint32_t resourceID, bool waiting) { return openDialog(resourceID, waiting, {}); }

bool inKARNUIUtils::showDialog(uint32_t resourceID, bool waiting, const PMString& title) {
    return openDialog(resourceID, waiting, {.title = &title});
}

bool inKARNUIUtils::showDialog(uint32_t resourceID, bool waiting, const PMString& title, bool value) {
    return openDialog(resourceID, waiting, {.title = &title, .value = &value});
}

bool inKARNUIUtils::lastCreationFlag(uint32_t resourceID) {
    static constexpr std::array<uint32_t, 15> kResizable = {251,  2140, 2300, 2400, 3200, 3240, 4150, 4310,
                                                            4320, 4321, 4710, 4724, 4725, 4800, 4802};
    return std::binary_search(kResizable.begin(), kResizable.end(), resourceID);
}

void inKARNUIUtils::showDBUpdateDialog(bool writeBack) {
    showDialog(kinKARNUIDBUpdateDialogResourceID, true,
               PMString(writeBack ? "0xa7b00kinKARNUIDBUWritebackDialogTitleKey" : "0xa7b00kinKARNUIDBUDialogTitleKey"),
               writeBack);
}

void inKARNUIUtils::showMountedItemsDialog(bool remount) {
    showDialog(kinKARNUIMountedItemsDialogResourceID, true,
               PMString(remount ? "0xa7b00kinKARNUIMIRemountItemsDlgTitleKey" : "0xa7b00kinKARNUIMIUnlockItemsDlgTitleKey"),
               remount);
}

IinKARNLogicDocCmd* inKARNUIUtils::queryDocCommand() {
    const UIDRef document = frontDocument();
    if (document == UIDRef()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "doc");
        return nullptr;
    }
    InterfacePtr<IinKARNLogicDocCmd> facade(document, IID_IINKARNLOGICDOCCMD);
    return facade.forget();
}

const dtpKARNDocDataHolder& inKARNUIUtils::getKARNDocDataHolder() {
    const dtpKARNDocDataHolder& fallback = dtpProcessSingleton<NoDocData>::get().holder;
    const UIDRef document = frontDocument();
    if (document == UIDRef()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "document");
        return fallback;
    }
    InterfacePtr<IinKARNLogicDocPersistData> data(document, IID_IINKARNLOGICDOCPERSISTDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocData");
        return fallback;
    }
    // The document keeps it while it is open.
    return data->getData();
}

void inKARNUIUtils::setKARNDocData(const dtpKARNDocDataHolder& holder) {
    const UIDRef document = frontDocument();
    if (document == UIDRef()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "document");
        return;
    }
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kinKARNSetDocDataCmdBoss));
    if (!command) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setDataCmd");
        return;
    }
    InterfacePtr<IinKARNLogicDocPersistData> data(command, IID_IINKARNLOGICDOCPERSISTDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setData");
        return;
    }
    data->setData(holder);
    command->SetItemList(UIDList(document));
    if (CmdUtils::ProcessCommand(command) != kSuccess) ErrorUtils::ResetGlobalErrorCode();
}

bool inKARNUIUtils::isUnderInCopy() {
    const int32_t featureSet = MLocaleSetting::GetLocale().GetFeatureSetId() & 0xFF00;
    return featureSet == 0x0200 || featureSet == 0xFF00;
}

bool inKARNUIUtils::checkForUnSavedDocument(const UIDRef& document) {
    InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
    const bool hasFile = doc && doc->IsSaved();
    const bool changed = document.GetDataBase() != nullptr && document.GetDataBase()->IsModified();
    if (dtpKARNUtils::getKARNAppDataHolder(false).autoSaveBeforeDB && hasFile && changed) {
        if (!saveDocument(document)) return false;
        return true;
    }
    if (hasFile && !changed) return true;
    dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7b00kinKARNUISave2DiskB4DBkey", dtpLog::Error);
    return false;
}

bool inKARNUIUtils::saveDocument(const UIDRef& document) {
    Session* session = Session::Current();
    InterfacePtr<IDocFileHandler> files(
        static_cast<IDocFileHandler*>(session != nullptr ? session->QueryUtils(IID_IDOCFILEHANDLER) : nullptr));
    if (!files) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "docFileHandler");
        return false;
    }
    // The host's user-interface flag 2: no dialog of the host's own on the way.
    const ErrorCode code = files->Save(document, 2);
    if (code == kSuccess) return true;
    const std::string text = ErrorUtils::GetGlobalErrorString().GetUTF8String();
    const ErrorCode pending = ErrorUtils::GetGlobalErrorCode();
    ErrorUtils::ResetGlobalErrorCode();
    dtpReportError::method(__FILE__, __LINE__, __func__, "Process Command failed (%d : %s)\n",
                           static_cast<int>(pending != kSuccess ? pending : code), text.c_str());
    return false;
}
