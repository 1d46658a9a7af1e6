/*
 * Connects the structure panel's template drop-down, search button and tree to the application
 * while the panel is attached. AutoAttach registers the observer and fills the drop-down, Update
 * sorts the messages by widget ID, and AutoDetach undoes the registration with the same protocols.
 * A search passes its result through the shared search result model, not through a return value.
 */
#include "indesign/uiCode/inKARNUITreeViewPanelObserver.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpKARNTreeViewUtils.h"
#include "generic/ui/dtpSearchResultModel.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/ui/IControlView.h"
#include "host/ui/UIIDs.h"
#include "indesign/uiCode/IinKARNUIStructureTreeOptions.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUIUtils.h"

void inKARNUITreeViewPanelObserver::AutoAttach() {
    const ObserverIPanelControlDataAdaptor adaptor(this);
    templates.attachObserver(adaptor, IID_ISTRINGLISTCONTROLDATA);
    searchButton.attachObserver(adaptor, IID_IBOOLEANCONTROLDATA);
    tree.activate(adaptor);
    dtpKARNTreeViewUtils::buildTemplateDropDown();
    // The options are looked up just to report a tree view that lacks them, which needs the tree
    // activated above.
    InterfacePtr<IinKARNUIStructureTreeOptions> options(tree.getControlView(), IID_IINKARNUISTRUCTURETREEOPTIONS);
    if (!options) dtpAssert::method(__FILE__, __LINE__, __func__, "treeOptions");
}

void inKARNUITreeViewPanelObserver::AutoDetach() {
    const ObserverIPanelControlDataAdaptor adaptor(this);
    templates.detachObserver(adaptor, IID_ISTRINGLISTCONTROLDATA);
    searchButton.detachObserver(adaptor, IID_IBOOLEANCONTROLDATA);
    tree.deactivate();
}

void inKARNUITreeViewPanelObserver::Update(ClassID change, ISubject* subject, PMIID, void*) {
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    if (!view) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return;
    }
    if (view->GetWidgetID() == kinKARNStructureSearchButtonWidgetID) {
        // Other changes of the button are swallowed here and start no search.
        if (change == kTrueStateMessage) search();
        return;
    }
    if (view->GetWidgetID() == kinKARNStructureTemplatesWidgetID) {
        // The whole holder is read, changed in one field and written back, so that the other
        // preferences survive.
        dtpKARNAppDataHolder preferences = dtpKARNUtils::getKARNAppDataHolder(false);
        preferences.templateName = templates.getString();
        dtpKARNUtils::setKARNAppDataHolder(preferences);
    }
}

void inKARNUITreeViewPanelObserver::search() {
    dtpSearchResultModel::it()->initTypeAheadSearch(false);
    inKARNUIUtils::showDialog(kinKARNUITypeaheadSearchDialogResourceID, true, PMString("0xa7b00kinKARNSearchKey"));
    // Read as soon as showDialog returns. The dialog resets the chosen result when it fills its
    // fields, so one left without a pick gives an empty path and nothing is revealed.
    const std::vector<dtpKARNObjectRef> path = dtpSearchResultModel::it()->fChosenResult.path;
    if (!path.empty() && !path.back().objectID.empty()) dtpKARNTreeViewUtils::showObject(path);
}
