#include "indesign/uiCode/inKARNUIActionComponent.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNURL.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/ui/dtpKARNTreeViewUtils.h"
#include "generic/ui/dtpAttrTreeController.h"
#include "generic/ui/dtpDBUpdateModel.h"
#include "generic/ui/dtpTreeController.h"
#include "generic/ui/dtpTreeModel.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "generic/ui/dtpLayerVersionController.h"
#include "generic/ui/dtpUIDTPAdaptor.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ErrorUtils.h"
#include "host/cmd/ICommand.h"
#include "host/core/InterfacePtr.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/IDocument.h"
#include "host/session/Alerts.h"
#include "host/session/Session.h"
#include "host/session/WaitCursor.h"
#include "host/ui/IActiveContext.h"
#include "host/ui/IControlView.h"
#include "host/ui/ISelection.h"
#include "host/ui/SaveFileChooser.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/IinKARNLogicAppPersistData.h"
#include "indesign/logicCode/IinKARNLogicCmd.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/uiCode/IinKARNUISuite.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNSaveDocToDBWidgetSupport.h"
#include "indesign/uiCode/inKARNUICVDialogController.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "generic/ui/dtpSearchResultModel.h"

using namespace inKARNUIActions;

namespace {

constexpr int32_t kUpdateOptionsDialog = 2140;
constexpr int32_t kPreferencesDialog = 2320;
constexpr int32_t kLineStylesDialog = 4200;
constexpr int32_t kTypeAheadDialog = 251;
constexpr int32_t kEditorLinkDialog = 4724;
constexpr int32_t kSaveToServerDialog = 3240;

InterfacePtr<IinKARNLogicCmd> queryLogicCmd() {
    Session* session = Session::Current();
    return InterfacePtr<IinKARNLogicCmd>(
        static_cast<IinKARNLogicCmd*>(session ? session->QueryUtils(IID_IINKARNLOGICCMD) : nullptr));
}

// A row of the structure tree, whose own menu offers the search below its node.
bool isStructureTreeRow(IControlView* widget) { return widget && widget->GetWidgetID() == WidgetID(0xa7b04); }

}  // namespace

// The suite of the context's selection; null when the context or its selection has none.
IinKARNUISuite* querySelectionSuite(IActiveContext* context) {
    ISelectionManager* selection = context ? context->GetContextSelection() : nullptr;
    return selection ? static_cast<IinKARNUISuite*>(selection->QueryInterface(IID_IINKARNUISUITE)) : nullptr;
}

void inKARNUIActionComponent::DoAction(IActiveContext* context, ActionID action, IControlView* widget) {
    switch (action.Get()) {
    case kAbout.Get():
    case kAboutPlugIn.Get():
        Alerts::InformationAlert(PMString(std::string_view("0xa7b00kinKARNUIAboutBoxStringKey"), true));
        break;
    case kConnect.Get(): inKARNUIUtils::showDialog(kinKARNUIConnectDialogResourceID, true); break;
    case kChooseVersion.Get(): inKARNUICVDialogController::openChooseVersion(); break;
    case kUpdateDocument.Get(): updateDocument(context); break;
    case kLayerVersions.Get():
        // Asked for from the menu, it opens whether or not a layer differs from its version.
        dtpLayerVersionController::it()->openDialog(false);
        break;
    case kSnapToColumn.Get():
    case kGalleyPlace.Get():
    case kFreeSpace.Get(): togglePersitantState(context, action); break;
    case kGotoSelection.Get():
    case kShowSelectionInClient.Get():
    case kShowTreeSelectionInClient.Get():
    case kUpdateSelection.Get():
    case kWriteBackSelection.Get():
    case kMarkAsPlaceOf.Get():
    case kForceUpdateSelection.Get():
    case kCycleStatus.Get():
    case kUpdateTable.Get():
    case kForceUpdateTable.Get():
    case kUpdateTableContent.Get():
    case kForceUpdateTableContent.Get(): doSelectionAction(context, action); break;
    case kDBUpdate.Get(): {
        // What fails from the dialog's first read to the update is told once, at the end: a read
        // that failed and was asked again and answered on the way is no failure of it.
        dtpUIDBInterface::FailureScope failures(nullptr);
        inKARNUIUtils::showDBUpdateDialog(false);
        break;
    }
    case kUnplace.Get():
    case kReplace.Get(): changePlacedItemAction(context, action); break;
    case kSaveToServer.Get(): {
        // As the update: the save dialog's reads and the save are one action.
        dtpUIDBInterface::FailureScope failures(nullptr);
        doSaveToDoc(context);
        break;
    }
    case kPreferences.Get(): inKARNUIUtils::showDialog(kPreferencesDialog, true); break;
    case kLineStyles.Get(): inKARNUIUtils::showDialog(kLineStylesDialog, true); break;
    case kConvertToLinks.Get(): doConvertToKARNLinks(context); break;
    case kWriteBack.Get(): {
        dtpUIDBInterface::FailureScope failures(nullptr);
        inKARNUIUtils::showDBUpdateDialog(true);
        break;
    }
    case kTidyTags.Get(): {
        InterfacePtr<IinKARNLogicDocCmd> facade(inKARNUIUtils::queryDocCommand(context));
        if (!facade) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocCmd");
            break;
        }
        facade->tidyTags();
        break;
    }
    case kOpenServerDocument.Get(): {
        WaitCursor wait;
        dtpKARNPageItemDataHolder holder;
        dtpKARNTreeViewUtils::getFirstSelection(holder);
        dtpUIDTPAdaptor::openDBDocument(holder.object);
        break;
    }
    case kReload.Get(): dtpUIDBFacade::it()->reload(); break;
    case kMarkMountedItems.Get():
        dtpTreeController::toggleMarkingMountedItems();
        if (dtpTreeModel::it()->markMountedItems) refreshMountedItems(context);
        break;
    case kRefreshMountedItems.Get(): refreshMountedItems(context); break;
    case kBuildTemplateList.Get(): dtpKARNTreeViewUtils::buildTemplateDropDown(); break;
    case kAutoPlaceBelow.Get(): {
        // The selected object is the last reference of its path from the root.
        std::vector<dtpKARNObjectRef> path;
        dtpKARNTreeViewUtils::getFirstObjectSelectionPath(path);
        if (path.empty()) break;
        InterfacePtr<IinKARNLogicCmd> logic = queryLogicCmd();
        if (!logic) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "logicCmd");
            break;
        }
        logic->autoPlaceBelow(path.back(), dtpUIDBFacade::it()->getCurrentVersion());
        break;
    }
    case kDumpDocument.Get(): dumpDocument(context); break;
    case kRelinkAssets.Get(): handleScript(xmlActionScript(L"<relinkAssets/>")); break;
    case kUnlockMountedItems.Get(): inKARNUIUtils::showMountedItemsDialog(false); break;
    case kRemountItems.Get(): inKARNUIUtils::showMountedItemsDialog(true); break;
    case kSaveTemplateAsDocument.Get(): inKARNUIUtils::saveTemplateAsDocument(context); break;
    case kTypeAheadSearch.Get(): {
        dtpSearchResultModel* model = dtpSearchResultModel::it();
        model->initTypeAheadSearch(false);
        // From a row of the structure tree the search looks below its one selected node.
        const std::vector<dtpNodeValue> selected =
            isStructureTreeRow(widget) ? dtpKARNTreeViewUtils::getSelected() : std::vector<dtpNodeValue>();
        const bool below = selected.size() == 1;
        if (below) model->fSearchBelow = selected.front().objectRef;
        inKARNUIUtils::showDialog(
            kTypeAheadDialog, true,
            PMString(std::string_view(below ? "0xa7b00kinKARNSearchBelowKey" : "0xa7b00kinKARNSearchKey"), true));
        // The chosen result is shown in the structure tree along its path from the root.
        const std::vector<dtpKARNObjectRef> path = model->fChosenResult.path;
        if (!path.empty() && !path.back().objectID.empty()) dtpKARNTreeViewUtils::showObject(path);
        break;
    }
    case kEditorLink.Get(): editorLink(widget); break;
    default: break;
    }
}

void inKARNUIActionComponent::updateDocument(IActiveContext* context) {
    // Only a confirmation in this opening of the dialog updates: an earlier one's mark is
    // dropped first, and the mark is used up by the update it asks for.
    dtpAttrTreeController* attributes = dtpAttrTreeController::it();
    attributes->updateRequested = false;
    inKARNUIUtils::showDialog(kUpdateOptionsDialog, true);
    if (!attributes->updateRequested) return;
    attributes->updateRequested = false;
    InterfacePtr<IinKARNLogicDocCmd> facade(inKARNUIUtils::queryDocCommand(context));
    if (!facade) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocCmd");
        return;
    }
    // As the dialog left them: rebuilding them from the ticks would drop its own options.
    facade->update(attributes->currentUpdateOptions(), UIDRef::gNull);
}

void inKARNUIActionComponent::refreshMountedItems(IActiveContext* context) {
    InterfacePtr<IinKARNLogicDocCmd> facade(inKARNUIUtils::queryDocCommand(context));
    dtpTreeController::setMountedItems(facade ? facade->getPlacedObjects() : std::vector<dtpObjectDetailRequest>());
}

void inKARNUIActionComponent::togglePersitantState(IActiveContext*, ActionID action) {
    Session* session = Session::Current();
    const UIDRef workspace = session ? session->GetWorkspaceRef() : UIDRef();
    if (workspace.GetDataBase() == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "workspace");
        return;
    }
    InterfacePtr<IinKARNLogicAppPersistData> data(workspace, IID_IINKARNLOGICAPPPERSISTDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicAppData");
        return;
    }
    dtpKARNAppDataHolder holder = data->getData();
    if (action == kSnapToColumn) holder.snapToColumn = !holder.snapToColumn;
    if (action == kGalleyPlace) holder.galleyPlace = !holder.galleyPlace;
    if (action == kFreeSpace) holder.freeSpace = !holder.freeSpace;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kinKARNSetAppDataCmdBoss));
    if (!command) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setDataCmd");
        return;
    }
    InterfacePtr<IinKARNLogicAppPersistData> setData(command, IID_IINKARNLOGICAPPPERSISTDATA);
    if (!setData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setData");
        return;
    }
    setData->setData(holder);
    command->SetItemList(UIDList(workspace));
    if (CmdUtils::ProcessCommand(command) != kSuccess) ErrorUtils::ResetGlobalErrorCode();
}

void inKARNUIActionComponent::doSelectionAction(IActiveContext* context, ActionID action) {
    if (action == kShowTreeSelectionInClient) {
        InterfacePtr<IinKARNLogicCmd> logic = queryLogicCmd();
        if (!logic) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "logicCmd");
            return;
        }
        dtpKARNPageItemDataHolder holder;
        dtpKARNTreeViewUtils::getFirstSelection(holder);
        logic->callWorkbench(holder);
        return;
    }
    InterfacePtr<IinKARNUISuite> suite(querySelectionSuite(context));
    if (!suite) return;
    const bool wholeTable = action == kUpdateTable || action == kForceUpdateTable || action == kUpdateTableContent ||
                            action == kForceUpdateTableContent;
    UIDRef ref;
    int64_t start = 0;
    int64_t end = 0;
    suite->getSelectionProperties(wholeTable, ref, start, end);

    if (action == kGotoSelection || action == kShowSelectionInClient) {
        InterfacePtr<IinKARNLogicCmd> logic = queryLogicCmd();
        if (!logic) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "logicCmd");
            return;
        }
        const dtpKARNPageItemDataHolder holder =
            logic->getDataForSelection(ref, static_cast<long>(start), static_cast<long>(end));
        if (action == kShowSelectionInClient) {
            logic->callWorkbench(holder);
            return;
        }
        dtpKARNTreeViewUtils::search(holder);
        return;
    }
    if (action == kUpdateSelection || action == kForceUpdateSelection || wholeTable) {
        InterfacePtr<IinKARNLogicDocCmd> facade(inKARNUIUtils::queryDocCommand(context));
        if (!facade) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocCmd");
            return;
        }
        const bool tables = !(action == kUpdateTableContent || action == kForceUpdateTableContent);
        dtpUpdateOptions options(true, true, tables, start, end);
        options.fForced =
            action == kForceUpdateSelection || action == kForceUpdateTable || action == kForceUpdateTableContent;
        options.fTryTableContent = !tables;
        // What fails in the update (a refused read, the update taken back) is told once.
        dtpUIDBInterface::FailureScope failures(nullptr);
        // As Write Back Selection reads: an update that met a refused read, and was taken back
        // whole for it, is tried once more by the same reader; answered then, the refusal is no
        // failure of the update.
        const dtpUIDBInterface::Reading reading;
        const dtpUIDBInterface::FailureMark refused;
        bool updated = facade->update(options, ref);
        if (!updated && refused.failedSince()) updated = facade->update(options, ref);
        if (updated && !failures.failedSoFar()) failures.completed();
        return;
    }
    if (action == kMarkAsPlaceOf) {
        dtpKARNPageItemDataHolder holder;
        dtpKARNTreeViewUtils::getFirstSelection(holder);
        suite->markAsPlaceOf(holder.object);
        return;
    }
    if (action == kCycleStatus) {
        dtpKARNPageItemDataHolder holder;
        suite->getinKARNPageItemData(holder);
        if (holder.statusRecord >= 1 && holder.statusRecord <= 4) holder.statusRecord = 5 - holder.statusRecord;
        suite->applyinKARNPageItemData(holder);
        return;
    }
    if (action == kWriteBackSelection) writeBackSelection(ref, start, end);
}

void inKARNUIActionComponent::writeBackSelection(const UIDRef& story, int64_t start, int64_t end) {
    InterfacePtr<IinKARNLogicCmd> logic = queryLogicCmd();
    if (!logic) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicCmd");
        return;
    }
    {
        // As the write-back from its dialog: the reads and the write are one action, which tells
        // what failed in it once, in words, before its results are shown.
        dtpUIDBInterface::FailureScope failures(nullptr);
        // The values under the selection and what the server holds for them are read as the
        // dialog reads its entries: a read refused once is asked again, and answered then, it is
        // no failure of the write.
        std::map<dtpPageItemIDData, dtpFrameUpdateData> updates;
        const dtpUIDBInterface::FailureMark readFailed;
        dtpUIDBInterface::readAskingAgainOnce([&] {
            updates = logic->getWritebackData(story, static_cast<long>(start), static_cast<long>(end));
        });
        // Values read with a read that failed and still stands (the conversion table, the
        // versions' mapping, what the server holds) are no sound ground for a write: nothing is
        // written, and the failure is told once.
        if (readFailed.failedSince() || failures.failedSoFar()) return;
        if (updates.empty()) return;
        // The values under the selection are what the user asked to write: all of them, each
        // into its object's own workspace, without the dialog that would let them choose.
        dtpDBUpdateModel::setUpdateData(std::move(updates));
        dtpDBUpdateModel::selectAll();
        dtpDBUpdateModel::writeUpdatesToDB(dtpWorkspaceID(), false);
        if (dtpDBUpdateModel::allWritten() && !failures.failedSoFar()) failures.completed();
    }
    inKARNUIUtils::showDialog(kinKARNUIWriteResultsDialogResourceID, true);
}

void inKARNUIActionComponent::changePlacedItemAction(IActiveContext* context, ActionID action) {
    InterfacePtr<IinKARNLogicDocCmd> facade(inKARNUIUtils::queryDocCommand(context));
    if (!facade) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocCmd");
        return;
    }
    const dtpKARNAppDataHolder app = dtpKARNUtils::getKARNAppDataHolder(false);
    std::vector<dtpKARNObjectRef> path;
    dtpKARNTreeViewUtils::getFirstObjectSelectionPath(path);
    const bool hidden = inKARNUIUtils::structureViewShown();
    if (hidden) inKARNUIUtils::toggleStructureView();
    if (action == kReplace) {
        facade->changePlacedItem(path, app.templateName, dtpUIDBFacade::it()->getCurrentVersion(), app.galleyPlace,
                                 app.freeSpace);
    } else {
        facade->unplaceItem(path, app.galleyPlace);
    }
    if (hidden) inKARNUIUtils::toggleStructureView();
}

void inKARNUIActionComponent::doSaveToDoc(IActiveContext* context) {
    if (!context) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pActiveContext");
        return;
    }
    IDocument* document = context->GetContextDocument();
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "document");
        return;
    }
    if (!inKARNUIUtils::checkForUnSavedDocument(::GetUIDRef(document))) return;
    InterfacePtr<IinKARNLogicDocCmd> facade(inKARNUIUtils::queryDocCommand(context));
    if (!facade) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocCmd");
        return;
    }
    if (!facade->allVariantsMounted() &&
        Alerts::ModalAlert(PMString(std::string_view("0xa7b00kinKARNUIUnmountedVariantsKey"), true), PMString("OK"),
                           PMString("Cancel"), PMString(), 1, 2) != 1)
        return;
    inKARNUIUtils::showDialog(kSaveToServerDialog, true);
    inKARNSaveDocToDBWidgetSupport::performDTPSave(document);
}

void inKARNUIActionComponent::editorLink(IControlView* widget) {
    // The publication view's own menu links to the publication editor.
    std::wstring editor = dtpKARNURL::STRUCTURE_EDITOR;
    for (IControlView* view = widget; view != nullptr; view = view->GetParentView()) {
        if (view->GetWidgetID() == WidgetID(0xa7bdf)) {
            editor = dtpKARNURL::PUBLICATION_EDITOR;
            break;
        }
    }
    const dtpKARNURL current = dtpUIDBFacade::it()->uiURL().setDTPUrl(editor);
    inKARNUIUtils::showDialog(kEditorLinkDialog, true);
    dtpUIDBFacade::it()->uiURL().applyChanges(current, editor);
}

void inKARNUIActionComponent::dumpDocument(IActiveContext* context) {
    InterfacePtr<IinKARNLogicDocCmd> facade(inKARNUIUtils::queryDocCommand(context));
    if (!facade) return;
    IDocument* document = context ? context->GetContextDocument() : nullptr;
    SaveFileChooser chooser;
    const PMString name = document ? document->GetName() : PMString(std::string_view("document"), false);
    chooser.SetFilename(name);
    chooser.AddFilter(PMString("xml"), PMString(std::string_view("0xa7b00kinKARNXMLFileFilterKey"), true));
    chooser.ShowDialog();
    if (!chooser.IsChosen()) return;
    const std::wstring path = inKARNStringUtils::toPosixPath(chooser.GetIDFile());
    const int32_t answer = Alerts::ModalAlert(PMString(std::string_view("0xa7b00kinKARNUIIncludeFrameIDKey"), true),
                                              PMString("Yes"), PMString("No"), PMString(), 1, 4);
    facade->dumpDocument(path, answer == 1);
}
