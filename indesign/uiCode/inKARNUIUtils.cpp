/*
 * Gathers static helpers over the host's session, documents, dialogs and commands, and keeps no
 * document or dialog state between calls. The showDialog forms meet in openDialog, which creates
 * the dialog, hands it its value and title and only then opens it. Document helpers start either
 * from the front layout document or from the document of a context, and reach the plug-in's data
 * through an interface on that document or through a command. Where a command fails, the host's
 * global error code is cleared before returning.
 */
#include "indesign/uiCode/inKARNUIUtils.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpProcessSingleton.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ErrorUtils.h"
#include "host/cmd/ICommand.h"
#include "host/core/InterfacePtr.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/db/UIDList.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpread.h"
#include "host/session/Alerts.h"
#include "host/session/LocaleSetting.h"
#include "host/session/Session.h"
#include "host/ui/DragDrop.h"
#include "host/ui/IActiveContext.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/ILayoutCmdData.h"
#include "host/ui/IStructureUtils.h"
#include "host/ui/ILayoutUIUtils.h"
#include "host/ui/IWindow.h"
#include "host/ui/SaveFileChooser.h"
#include "host/ui/UIState.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/IinKARNLogicDocPersistData.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/uiCode/inKARNUIIDs.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>

namespace {

// What a dialog is opened with besides its resource.
struct DialogOptions {
    // Both members point at the caller's variables, which must live until openDialog returns. Null
    // means not given, so a value of false stays distinct from no value.
    const PMString* title = nullptr;
    const bool* value = nullptr;
};

// What the document data reads as when there is none; made on first use.
struct NoDocData {
    const dtpKARNDocDataHolder holder{};
};

// The front document's host reference; empty when no layout document is in front.
UIDRef frontDocument() {
    // An empty result raises no assertion here; queryDocCommand reports it.
    Session* session = Session::Current();
    InterfacePtr<ILayoutUIUtils> layout(
        static_cast<ILayoutUIUtils*>(session != nullptr ? session->QueryUtils(IID_ILAYOUTUIUTILS) : nullptr));
    return layout ? layout->GetFrontDocument() : UIDRef();
}

// The document of the session's active context; empty, with the assertion naming what is
// missing, when there is none.
UIDRef contextDocument() {
    IActiveContext* context = GetActiveContext();
    if (!context) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "activeContext");
        return UIDRef();
    }
    IDocument* document = context->GetContextDocument();
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "document");
        return UIDRef();
    }
    return ::GetUIDRef(document);
}

// A page's shown number as a number; none for a number that is not plain digits (roman
// numerals, letters), which then matches no page asked for.
std::optional<int> pageNumberOf(const PMString& shown) {
    const std::string text = shown.GetUTF8String();
    int number = 0;
    // The whole text has to be consumed: "12" gives 12, "12a" stops at the letter and gives none,
    // "iv" fails at its first character, and a number too large for int comes back as an error and
    // gives none as well.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

// Brings the spread of the page into the context's layout view by the host's layout command.
void showPage(IActiveContext* context, const UIDRef& document, UID page) {
    // The command below works on a spread, so the page's hierarchy is asked for the spread it lies
    // on. Each object is checked before the command is processed, and a missing one leaves the
    // view as it was.
    InterfacePtr<IHierarchy> hierarchy(UIDRef(document.GetDataBase(), page), IID_IHIERARCHY);
    if (!hierarchy) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageHier");
        return;
    }
    const UIDRef spreadRef(document.GetDataBase(), hierarchy->GetSpreadUID());
    InterfacePtr<ISpread> spread(spreadRef, IID_ISPREAD);
    if (!spread) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "spread");
        return;
    }
    IControlView* view = context->GetContextView();
    if (!view) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return;
    }
    InterfacePtr<ILayoutControlData> layout(view, IID_ILAYOUTCONTROLDATA);
    if (!layout) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "layoutControlData");
        return;
    }
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetSpreadCmdBoss));
    if (!command) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "cmd");
        return;
    }
    // The spread is the command's item, while the page itself travels separately in the command's
    // UID data further down.
    command->SetItemList(UIDList(spreadRef));
    InterfacePtr<IBoolData> keepZoom(command, IID_IBOOLDATA);
    if (!keepZoom) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "boolData");
        return;
    }
    keepZoom->Set(false);
    InterfacePtr<ILayoutCmdData> layoutData(command, IID_ILAYOUTCMDDATA);
    if (!layoutData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "layoutCmdData");
        return;
    }
    layoutData->Set(document, layout);
    InterfacePtr<IUIDData> pageData(command, IID_IUIDDATA);
    if (!pageData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "uidData");
        return;
    }
    pageData->Set(UIDRef(document.GetDataBase(), page));
    // The caller is not told of a failure; the error code is cleared so that it does not stay
    // pending for later host operations.
    if (CmdUtils::ProcessCommand(command) != kSuccess) ErrorUtils::ResetGlobalErrorCode();
}

// Shared by the showDialog forms. A false result can also come after the dialog object was
// created, when its panel or window lacks what an option needs; the dialog is then not opened.
// True says that it was opened, not how the user closed it.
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
    // The resource ID also decides the last flag, so callers need not know which dialogs may be
    // resized.
    InterfacePtr<IDialog> dialog(dialogs->CreateNewDialog(static_cast<int32_t>(resourceID), kMovableModalDialog, true,
                                                          true, inKARNUIUtils::lastCreationFlag(resourceID)));
    if (!dialog) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "dialog");
        return false;
    }
    // The value has to be in the panel before Open, because opening with waiting comes back only
    // after the dialog has closed.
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

PMString inKARNUIUtils::undoStepName(const char* key) {
    PMString name{std::string_view(key), true};
    // Translation happens in place, so the caller receives the finished text and not the key.
    name.Translate();
    return name;
}

bool inKARNUIUtils::showDialog(uint32_t resourceID, bool waiting) { return openDialog(resourceID, waiting, {}); }

bool inKARNUIUtils::showDialog(uint32_t resourceID, bool waiting, const PMString& title) {
    // The pointer refers to the caller's string, which outlives this call and with it a modal run.
    // The value stays null, so the panel needs no boolean data.
    return openDialog(resourceID, waiting, {.title = &title});
}

bool inKARNUIUtils::showDialog(uint32_t resourceID, bool waiting, const PMString& title, bool value) {
    return openDialog(resourceID, waiting, {.title = &title, .value = &value});
}

bool inKARNUIUtils::lastCreationFlag(uint32_t resourceID) {
    // The binary search needs this list in ascending order: a new ID goes in at its sorted place
    // and the array size grows with it, or existing entries may no longer be found. For example,
    // 3200 gives true and 3201 gives false.
    static constexpr std::array<uint32_t, 15> kResizable = {251,  2140, 2300, 2400, 3200, 3240, 4150, 4310,
                                                            4320, 4321, 4710, 4724, 4725, 4800, 4802};
    return std::binary_search(kResizable.begin(), kResizable.end(), resourceID);
}

void inKARNUIUtils::showDBUpdateDialog(bool writeBack) {
    // The flag is used twice, to pick the title and as the dialog's value, so the window's title
    // and the controller's mode cannot disagree.
    showDialog(kinKARNUIDBUpdateDialogResourceID, true,
               PMString(writeBack ? "0xa7b00kinKARNUIDBUWritebackDialogTitleKey" : "0xa7b00kinKARNUIDBUDialogTitleKey"),
               writeBack);
}

void inKARNUIUtils::showMountedItemsDialog(bool remount) {
    // As with the database dialog, one flag sets both the title and the mode.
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
    // Giving up the pointer's reference hands it to the caller, who must release it, as
    // structureViewShown does by holding the result in an InterfacePtr. A document without this
    // interface gives null with no assertion.
    return facade.forget();
}

IinKARNLogicDocCmd* inKARNUIUtils::queryDocCommand(IActiveContext* context) {
    // A null context is treated like a context without a document: one assertion and a null
    // result. The reference passes to the caller here too.
    IDocument* document = context ? context->GetContextDocument() : nullptr;
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "doc");
        return nullptr;
    }
    InterfacePtr<IinKARNLogicDocCmd> facade(document, IID_IINKARNLOGICDOCCMD);
    return facade.forget();
}

void inKARNUIUtils::scrollToPage(IActiveContext* context, int pageNumber) {
    IDocument* document = context ? context->GetContextDocument() : nullptr;
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "document");
        return;
    }
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (!pages) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageList");
        return;
    }
    // Pages are tried in document order and the first match ends the search. If two sections both
    // show a page 3, the earlier one is brought into view.
    for (int32_t index = 0; index < pages->GetPageCount(); ++index) {
        const UID page = pages->GetNthPageUID(index);
        // An empty optional differs from each int, so pages with roman or lettered numbers are
        // passed over and not taken for zero.
        if (pageNumberOf(pages->GetPageString(page, false)) != pageNumber) continue;
        showPage(context, ::GetUIDRef(document), page);
        return;
    }
}

void inKARNUIUtils::toggleStructureView() {
    // The application object is asked for only when a session exists; both gaps end in the same
    // assertion.
    UIState* application = Session::Current() != nullptr ? UIState::Current() : nullptr;
    if (!application) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "app");
        return;
    }
    // The host's own action works in the active context: the front layout window.
    application->DoAction(kToggleStructureViewActionID, nullptr);
}

bool inKARNUIUtils::structureViewShown() {
    // The facade serves only as a test that the front document has the logic plug-in's interface.
    // The InterfacePtr takes over the reference and releases it on each return.
    InterfacePtr<IinKARNLogicDocCmd> facade(queryDocCommand());
    if (!facade) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocCmd");
        return false;
    }
    Session* session = Session::Current();
    InterfacePtr<IStructureUtils> structure(
        static_cast<IStructureUtils*>(session != nullptr ? session->QueryUtils(IID_ISTRUCTUREUTILS) : nullptr));
    InterfacePtr<IControlView> pane(structure ? structure->QueryStructurePane() : nullptr);
    // A missing pane is an ordinary case that counts as not shown, so it raises no assertion.
    if (!pane) return false;
    InterfacePtr<IStructureShownState> shown(pane, IID_ISTRUCTURESHOWNSTATE);
    if (!shown) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "structureIsShown");
        return true;
    }
    return shown->GetState() == IStructureShownState::kShown;
}

void inKARNUIUtils::saveTemplateAsDocument(IActiveContext* context) {
    if (!context) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pActiveContext");
        return;
    }
    InterfacePtr<IinKARNLogicDocCmd> facade(queryDocCommand());
    if (!facade) return;
    // This is a copy. Changes to it reach the document only through setDocData at the end, so
    // leaving at the alert or cancelling the file chooser keeps the stored data as it was.
    dtpKARNDocDataHolder holder = facade->getDocData();
    // The level is checked before the file chooser appears, so the user is not asked for a file
    // that would not be used.
    switch (holder.dataLevel) {
        case dtpKARNDocDataHolder::PRODUCT_TEMPLATE:
        case dtpKARNDocDataHolder::PAGE_TEMPLATE:
        case dtpKARNDocDataHolder::PUBLICATION_TEMPLATE:
        case dtpKARNDocDataHolder::PRICE_TEMPLATE:
            break;
        default:
            Alerts::ModalAlert(PMString("0xa7b00kinKARNUIDocumentNotATemplateKey"), PMString("OK"), PMString(),
                               PMString(), 1, 2);
            return;
    }
    IDocument* document = context->GetContextDocument();
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "document");
        return;
    }
    SaveFileChooser chooser;
    PMString name("document");
    // The suggested file name is literal text and must not be looked up as a localisation key.
    name.SetTranslatable(false);
    chooser.SetFilename(name);
    chooser.AddFilter(PMString("indd"), PMString("0xa7b00kinKARNXMLFileFilterKey"));
    chooser.ShowDialog();
    if (!chooser.IsChosen()) return;
    document->SetFile(chooser.GetIDFile());
    // The level leaves the template group and both object references are reset to default ones.
    // Once this is stored, calling the method again on the same document ends in the
    // not-a-template alert.
    holder.dataLevel = dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA;
    holder.object = dtpKARNObjectRef();
    holder.parentObject = dtpKARNObjectRef();
    facade->setDocData(holder, false);
}

const dtpKARNDocDataHolder& inKARNUIUtils::getKARNDocDataHolder() {
    // The result is a reference, so the fallback must be an object that outlives the call; a local
    // holder would be gone on return. Callers who want to alter the data copy it and store the
    // copy with setKARNDocData.
    const dtpKARNDocDataHolder& fallback = dtpProcessSingleton<NoDocData>::get().holder;
    const UIDRef document = contextDocument();
    if (document == UIDRef()) return fallback;
    InterfacePtr<IinKARNLogicDocPersistData> data(document, IID_IINKARNLOGICDOCPERSISTDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocData");
        return fallback;
    }
    // The document keeps it while it is open.
    return data->getData();
}

void inKARNUIUtils::setKARNDocData(const dtpKARNDocDataHolder& holder) {
    const UIDRef document = contextDocument();
    if (document == UIDRef()) return;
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
    // The holder goes into the command's own data interface, not into the document's. The document
    // is only the command's item, and its data is left to the processing of the command.
    data->setData(holder);
    command->SetItemList(UIDList(document));
    if (CmdUtils::ProcessCommand(command) != kSuccess) ErrorUtils::ResetGlobalErrorCode();
}

bool inKARNUIUtils::isUnderInCopy() {
    // Only the high byte of the low 16 bits counts: 0x0203 is masked to 0x0200 and gives true,
    // while 0x0103 becomes 0x0100 and gives false.
    const int32_t featureSet = MLocaleSetting::GetLocale().GetFeatureSetId() & 0xFF00;
    return featureSet == 0x0200 || featureSet == 0xFF00;
}

bool inKARNUIUtils::checkForUnSavedDocument(const UIDRef& document) {
    InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
    // A reference that yields no document counts as having no file and so ends in the alert.
    const bool hasFile = doc && doc->IsSaved();
    const bool changed = document.GetDataBase() != nullptr && document.GetDataBase()->IsModified();
    // Saving here needs a file to save to. With the preference on, a changed document that has a
    // file is saved and passes if that works, while a document that never had a file gets the
    // alert. With the preference off, a changed document gets the alert even if it has a file.
    if (dtpKARNUtils::getKARNAppDataHolder(false).autoSaveBeforeDB && hasFile && changed) {
        // saveDocument has already shown its own alert on failure, so no second one follows.
        if (!saveDocument(document)) return false;
        return true;
    }
    // A document with a file and no changes passes without being written again, whatever the
    // preference says.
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
    // The text and the code are both read before the reset below, which clears the pending error
    // they come from.
    const std::string text = ErrorUtils::GetGlobalErrorString().GetUTF8String();
    // The log line prefers this pending code. When none is set it falls back to the code that Save
    // returned, so a failed save is not logged as a success.
    const ErrorCode pending = ErrorUtils::GetGlobalErrorCode();
    ErrorUtils::ResetGlobalErrorCode();
    // The log keeps the developer's line; the user reads that the save failed, with the host's
    // own words of why.
    dtpLogMessage::error(__FILE__, __LINE__, __func__, "Process Command failed (%d : %s)\n",
                         static_cast<int>(pending != kSuccess ? pending : code), text.c_str());
    dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7b00kinKARNUIDocumentNotSavedKey",
                         dtpKARNStringUtils::fromUTF8(text), dtpLog::Error);
    return false;
}
