#include "indesign/uiCode/inKARNSaveDocToDBWidgetSupport.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpTreeModel.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/core/InterfacePtr.h"
#include "generic/AttributeTransformation.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/IDocument.h"
#include "host/ui/IActiveContext.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/IinKARNLogicDocPersistData.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNStructureTreeWidget.h"
#include "indesign/uiCode/inKARNUIITDialogController.h"
#include "indesign/uiCode/inKARNUISaveDocToDBIDs.h"
#include "indesign/uiCode/inKARNUIUtils.h"

#include <string_view>

inKARNSaveDocToDBWidgetSupport* inKARNSaveDocToDBWidgetSupport::sInstance = nullptr;

namespace {

const char* saveChoiceKey(dtpKARNDocDataHolder::DataChoice choice) {
    switch (choice) {
    case dtpKARNDocDataHolder::PRODUCT_TEMPLATE: return "0xa7b00kinKARNDoc2DBSaveProdTemplateKey";
    case dtpKARNDocDataHolder::PAGE_DATA: return "0xa7b00kinKARNDoc2DBSavePageDataKey";
    case dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA: return "0xa7b00kinKARNDoc2DBSaveDocAndPageDataKey";
    case dtpKARNDocDataHolder::PAGE_TEMPLATE: return "0xa7b00kinKARNDoc2DBSavePageTemplateKey";
    case dtpKARNDocDataHolder::PUBLICATION_TEMPLATE: return "0xa7b00kinKARNDoc2DBSavePubTemplateKey";
    case dtpKARNDocDataHolder::PRICE_TEMPLATE: return "0xa7b00kinKARNDoc2DBSavePriceTemplateKey";
    default: return nullptr;
    }
}

const dtpKARNDocDataHolder& saveNoDocumentData() {
    static const dtpKARNDocDataHolder holder;
    return holder;
}

}  // namespace

inKARNSaveDocToDBWidgetSupport::inKARNSaveDocToDBWidgetSupport(inKARNDropDownListWidget& choices,
                                                               inKARNStructureTreeWidget& tree)
    : fChoices(choices), fTree(tree) {
    resetSaveData();
    if (!sInstance) sInstance = this;
}

inKARNSaveDocToDBWidgetSupport::~inKARNSaveDocToDBWidgetSupport() {
    if (sInstance == this) sInstance = nullptr;
}

void inKARNSaveDocToDBWidgetSupport::setContext(IActiveContext* context) {
    fDocument = context ? context->GetContextDocument() : nullptr;
}

IinKARNLogicDocCmd* inKARNSaveDocToDBWidgetSupport::queryDocCmd(const char* function) const {
    InterfacePtr<IinKARNLogicDocCmd> facade(fDocument, IID_IINKARNLOGICDOCCMD);
    if (!facade) {
        dtpAssert::method(__FILE__, __LINE__, function, "docKARNCmd");
        return nullptr;
    }
    return facade.forget();
}

dtpKARNDocDataHolder inKARNSaveDocToDBWidgetSupport::getKARNDocDataHolder() const {
    if (!fDocument) return saveNoDocumentData();
    InterfacePtr<IinKARNLogicDocPersistData> data(fDocument, IID_IINKARNLOGICDOCPERSISTDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocData");
        return saveNoDocumentData();
    }
    return data->getData();
}

std::map<dtpPageItemIDData, dtpKARNPageItemDataHolder> inKARNSaveDocToDBWidgetSupport::getPageItemDataHolders() const {
    if (!fDocument) return {};
    InterfacePtr<IinKARNLogicDocCmd> facade(queryDocCmd(__func__));
    return facade ? facade->getPageItemDataHolders() : std::map<dtpPageItemIDData, dtpKARNPageItemDataHolder>();
}

std::map<int, std::wstring> inKARNSaveDocToDBWidgetSupport::getPageToPlanMap() const {
    if (!fDocument) return {};
    InterfacePtr<IinKARNLogicDocCmd> facade(queryDocCmd(__func__));
    return facade ? facade->getPageToPlanMap() : std::map<int, std::wstring>();
}

std::map<std::wstring, std::set<std::wstring>> inKARNSaveDocToDBWidgetSupport::getLayerVersionUsage() const {
    if (!fDocument) return {};
    InterfacePtr<IinKARNLogicDocCmd> facade(queryDocCmd(__func__));
    return facade ? facade->getLayerVersionUsage() : std::map<std::wstring, std::set<std::wstring>>();
}

void inKARNSaveDocToDBWidgetSupport::getTemplateSizes(dtpKARNDocDataHolder& holder) const {
    InterfacePtr<IinKARNLogicDocCmd> facade(queryDocCmd(__func__));
    if (facade) facade->getTemplateSizes(holder);
}

void inKARNSaveDocToDBWidgetSupport::clearDataChoice() { fChoices.clear(); }

int inKARNSaveDocToDBWidgetSupport::addDataChoice(DataChoice choice) {
    const int index = fChoices.getLength();
    if (const char* key = saveChoiceKey(choice))
        fChoices.addString(inKARNStringUtils::toStdWstring(PMString(std::string_view(key), true), true));
    return index;
}

void inKARNSaveDocToDBWidgetSupport::selectDataChoice(int index) { fChoices.select(index, false); }

void inKARNSaveDocToDBWidgetSupport::showStructureObject(const std::vector<dtpObjectDetail>& path) {
    // A parent the dialog's tree does not show is no fault of the user's: the nearest object
    // above it that the tree shows is preselected, or nothing.
    fTree.showNearestObject(path);
}

bool inKARNSaveDocToDBWidgetSupport::isValidChoiceOption(DataChoice choice) const {
    // The copy-editing host saves the text of pages, never documents or templates.
    if (inKARNUIUtils::isUnderInCopy()) return choice == dtpKARNDocDataHolder::PAGE_DATA;
    return dtpSaveDocToDBWidgetSupport::isValidChoiceOption(choice);
}

dtpSaveDocToDBWidgetSupport::DataChoice inKARNSaveDocToDBWidgetSupport::getDataChoice() const {
    return getDataChoice(fChoices.getSelection());
}

dtpIntPath inKARNSaveDocToDBWidgetSupport::getTreeFirstSelection() const {
    const std::vector<dtpIntPath> selected = fTree.getSelectedNodes();
    return selected.size() == 1 ? selected.front() : dtpIntPath();
}

std::vector<dtpPagePlanState> inKARNSaveDocToDBWidgetSupport::refreshPagePlanState() {
    sPagePlanStates.clear();
    sPlanStateSection = dtpKARNObjectRef();
    sPlanStatesUnread = false;
    const dtpIntPath selected = getTreeFirstSelection();
    const dtpTreeModel* model = dtpTreeModel::it();
    if (selected.empty() || !model->isValid(selected)) return sPagePlanStates;
    InterfacePtr<IinKARNLogicDocCmd> facade(queryDocCmd(__func__));
    if (facade) readPagePlanState(*facade, model->getNodeData(selected).objectRef);
    return sPagePlanStates;
}

void inKARNSaveDocToDBWidgetSupport::readPagePlanState(IinKARNLogicDocCmd& facade, const dtpKARNObjectRef& section) {
    // One reader for the dialog and the save it ends in: the save asks again as that reader.
    if (sPlanStateReader == 0) sPlanStateReader = dtpUIDBInterface::newReader();
    const dtpUIDBInterface::Reading reading(sPlanStateReader);
    const dtpUIDBInterface::FailureMark mark;
    sPlanStateSection = section;
    sPagePlanStates = facade.getPagePlanState(section);
    sPlanStatesUnread = mark.failedSince();
}

bool inKARNSaveDocToDBWidgetSupport::planStatesRead(IinKARNLogicDocCmd& facade) {
    // Only a save of page data links pages to their plans by their states.
    if (sDataChoice != dtpKARNDocDataHolder::PAGE_DATA && sDataChoice != dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA)
        return true;
    if (!sPlanStatesUnread) return true;
    // Without the states every page would be linked to its plan, also to one the server calls bad.
    readPagePlanState(facade, sPlanStateSection);
    return !sPlanStatesUnread;
}

bool inKARNSaveDocToDBWidgetSupport::performDTPSave(IDocument* document) {
    if (!document) return false;
    if (!sDoSave) return true;
    // Used up here: the data of one confirmed dialog save once, never again by a later save
    // whose dialog did not get as far as setting its own.
    sDoSave = false;
    InterfacePtr<IinKARNLogicDocCmd> facade(document, IID_IINKARNLOGICDOCCMD);
    if (!facade) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "docKARNCmd");
        return false;
    }
    {
        // The dialog's reads are the save's own: one that failed and was not asked again and
        // answered stands, and the save would go on without what it did not read. Told once by
        // the action, with the server's reason: nothing was saved.
        dtpUIDBInterface::FailureScope reads(nullptr);
        if (!planStatesRead(*facade)) {
            reads.tellFailure("0xa7b00kinKARNSavePlanStatesUnreadKey");
            return false;
        }
        if (reads.failedSoFar()) {
            reads.tellFailure("0xa7b00kinKARNSaveDialogReadFailedKey");
            return false;
        }
    }
    facade->setDocData(sDocDataHolder, false);
    // A template whose tags apply transformations the server no longer lists is cleaned
    // first, as far as the user wants.
    switch (sDocDataHolder.dataLevel) {
    case dtpKARNDocDataHolder::PRODUCT_TEMPLATE:
    case dtpKARNDocDataHolder::PAGE_TEMPLATE:
    case dtpKARNDocDataHolder::PUBLICATION_TEMPLATE:
    case dtpKARNDocDataHolder::PRICE_TEMPLATE: {
        std::set<AttributeTransformation> invalid;
        facade->findInvalidTransformations(invalid);
        if (invalid.empty()) break;
        const UIDRef documentRef = ::GetUIDRef(document);
        const bool changedBefore = documentRef.GetDataBase() && documentRef.GetDataBase()->IsModified();
        inKARNUIITDialogController::setInvalidAttributeTransformations(invalid);
        inKARNUIUtils::showDialog(kinKARNUIInvalidTransformationsDialogResourceID, true);
        // Only what the removal changed is saved: changes the user had not saved stay unsaved.
        if (!changedBefore && documentRef.GetDataBase() && documentRef.GetDataBase()->IsModified())
            inKARNUIUtils::saveDocument(documentRef);
        break;
    }
    default: break;
    }
    // One alert at most for the save: what failed in it is told once, in the save's words. A
    // save that went through recovered from what failed on the way (a write's lost answer, the
    // write found stored), which the log keeps; an action the save is part of still tells what
    // failed in it before and after.
    dtpUIDBInterface::FailureScope failures(nullptr);
    dtpUIDBInterface::Recoverable recoverable;
    const bool saved = facade->saveToKARNDB(sDataChoice, sParentRef, dtpUIDBFacade::it()->getCurrentVersion().context,
                                            sCloseAndDelete, sPagePlanStates);
    if (saved) {
        recoverable.recovered();
        // Saved in full: the action the save ends went through. A failed call it did not answer
        // still stands, and is told.
        failures.completed();
    }
    return saved;
}
