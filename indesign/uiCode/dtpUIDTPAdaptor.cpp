/*
 * Joins the user interface of the publication tree and layer version dialogs to the logic of the
 * front document. Most calls fetch a command facade afresh, do one thing through it and fall back
 * to false, an empty value or no action when there is none. Where the user has to choose
 * something, the call goes to the plan panels if some are set, and otherwise to a dialog. The
 * panel pointer is the only state kept here; chosen versions and contexts go to the application
 * settings, and variant choices pass through the static variant model.
 */
#include "generic/ui/dtpUIDTPAdaptor.h"

#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpPublicationTreeController.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "generic/ui/dtpVariantHierarchyModel.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ICommand.h"
#include "host/core/InterfacePtr.h"
#include "host/session/KeyboardUtils.h"
#include "host/session/Session.h"
#include "indesign/logicCode/IinKARNLogicCmd.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNUICVDialogController.h"
#include "indesign/uiCode/inKARNUIDragDropIDs.h"
#include "indesign/uiCode/inKARNUILVUIDs.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "indesign/uiCode/inKARNUIVariantIDs.h"

namespace {
// Not owned: nothing here deletes it, so whoever sets it must keep the panels alive until it is
// replaced or cleared. Null selects the dialogs.
dtpUIDTPAdaptor::PlanPanels* gPanels = nullptr;
void forgetPanels() { gPanels = nullptr; }
// Ties forgetPanels to the process reset, so that a pointer set before a reset is not used after
// it.
const dtpProcessReset::Registration kResetPanels(&forgetPanels);

// The front document's facade; null, logged as "logicDocCmd" under the caller's name.
InterfacePtr<IinKARNLogicDocCmd> docCommand(const char* function) {
    InterfacePtr<IinKARNLogicDocCmd> facade(inKARNUIUtils::queryDocCommand());
    if (!facade) dtpAssert::method(__FILE__, __LINE__, function, "logicDocCmd");
    return facade;
}

// A missing session and a missing interface end the same way: a logged "logicCmd" and a null
// result, which callers must test.
InterfacePtr<IinKARNLogicCmd> logicCommand(const char* function) {
    Session* session = Session::Current();
    InterfacePtr<IinKARNLogicCmd> logic(
        static_cast<IinKARNLogicCmd*>(session ? session->QueryUtils(IID_IINKARNLOGICCMD) : nullptr));
    if (!logic) dtpAssert::method(__FILE__, __LINE__, function, "logicCmd");
    return logic;
}

// Translate changes the string in place, so it has to run before the text is read; otherwise the
// key itself would be converted.
std::wstring localised(const char* key) {
    PMString text(key);
    text.Translate();
    return dtpKARNStringUtils::fromUTF16(text.GetUTF16());
}
}  // namespace

void dtpUIDTPAdaptor::setPlanPanels(PlanPanels* planPanels) { gPanels = planPanels; }

// Without a front document the result is an empty map, so a caller cannot tell that case from a
// document with no mounted layers.
dtpLayerMap dtpUIDTPAdaptor::getLayerMap() {
    InterfacePtr<IinKARNLogicDocCmd> facade = docCommand(__func__);
    return facade ? facade->getMountedLayerVersionData() : dtpLayerMap();
}

// Works in two passes: first it gathers the plans of each page, then it asks about the pages for
// which checkPlansForPublication returns something. Pages are handled in ascending order because
// the map is sorted.
void dtpUIDTPAdaptor::verifyPlansForPublication(const dtpObjectDetail& publication) {
    InterfacePtr<IinKARNLogicDocCmd> facade = docCommand(__func__);
    if (!facade) return;
    // Each page with the plans mounted on it; a page counts once however many marks it has.
    std::map<int, std::set<std::wstring>> pages;
    const dtpDocumentNS::DocumentToPlanMap marks = facade->getDocumentToPlanMap();
    // Marks with an empty plan are dropped. Counts of {"": 2, "A": 4} on page 3 give {3: {"A"}},
    // and a page with only empty plans gets no entry, so it is never asked about.
    for (const auto& [page, counts] : marks.getCounts())
        for (const auto& [plan, count] : counts)
            if (!plan.empty()) pages[page].insert(plan);
    for (const auto& [page, plans] : pages) {
        if (facade->checkPlansForPublication(plans, publication.object).empty()) continue;
        // Two things end this loop: declining the question, which leaves the page as it is, or a
        // successful replacement. Either way the next page follows.
        for (;;) {
            const std::wstring question = localised("0xa7b00kinKARNLayerVersionUpdatesBadPlan1Key") + L" " +
                                          std::to_wstring(page) + L" " +
                                          localised("0xa7b00kinKARNLayerVersionUpdatesBadPlan2Key");
            if (!dtpShowQuestion::method(__FILE__, __LINE__, __func__, std::string(), question)) break;
            dtpPagePlanState state;
            bool replaced = false;
            bool cancelled = false;
            while (!replaced && !cancelled) {
                // Starts each attempt from a blank state, so nothing of a rejected choice reaches
                // modifyPlansOnPage.
                state = dtpPagePlanState();
                if (!choosePlan(publication.object, state)) {
                    cancelled = true;
                    break;
                }
                const std::wstring& name = publication.name;
                // The path must begin with the publication's name and go on beyond it. For the
                // name "News", "News/3" passes, "Sport/3" fails the comparison, and "News" alone
                // fails because 4 > 4 is false.
                if (state.planPath.size() > name.size() && state.planPath.compare(0, name.size(), name) == 0) {
                    facade->modifyPlansOnPage(page, state);
                    replaced = true;
                } else {
                    // After this alert the inner loop opens the chooser again directly, without
                    // repeating the question.
                    dtpShowAlert::method(__FILE__, __LINE__, __func__,
                                         "0xa7b00kinKARNLayerVersionUpdatesBadPlanChosenKey", dtpLog::Error);
                }
            }
            if (replaced) break;
            // A cancelled choice asks the question for the page again.
        }
    }
}

// False counts as a cancelled choice in verifyPlansForPublication; state is then ignored.
bool dtpUIDTPAdaptor::choosePlan(const dtpKARNObjectRef& publication, dtpPagePlanState& state) {
    if (gPanels) return gPanels->openChoosePlan(publication, state);
    return inKARNUICVDialogController::openChoosePlan(publication, state);
}

// The result tells whether the view toggle was scheduled, not how the layer action went. False can
// therefore come back after layerAction has already run.
bool dtpUIDTPAdaptor::performLayerVersionUpdates(const dtpLayerMap& layers, bool tryTableContent,
                                                 dtpPageItem::DataUpdateRule rule, bool repeatAreas) {
    InterfacePtr<IinKARNLogicDocCmd> facade = docCommand(__func__);
    if (!facade) return false;
    facade->layerAction(layers, tryTableContent, rule, repeatAreas);
    InterfacePtr<ICommand> toggle(CmdUtils::CreateCommand(kinKARNUIToggleXMLViewCmdBoss));
    if (!toggle) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "toggleXMLView");
        return false;
    }
    // Scheduling only queues the command, so the view has not yet been toggled when this returns.
    return CmdUtils::ScheduleCommand(toggle, kLowestPriority) == kSuccess;
}

bool dtpUIDTPAdaptor::canUpdateLayer(const std::wstring& layerName) {
    InterfacePtr<IinKARNLogicDocCmd> facade = docCommand(__func__);
    return facade && facade->canUpdateLayer(layerName);
}

void dtpUIDTPAdaptor::openChooseVersionDialog() {
    if (gPanels) gPanels->openChooseVersion();
    else inKARNUICVDialogController::openChooseVersion();
}

void dtpUIDTPAdaptor::openLayerVersionDialog() {
    inKARNUIUtils::showDialog(kinKARNUILVUDialogResourceID, true, PMString("0xa7b00kinKARNUILVUDialogTitleKey"));
}

void dtpUIDTPAdaptor::choosePublication(dtpObjectDetail* publication) {
    if (gPanels) gPanels->openChoosePublication(publication);
    else inKARNUICVDialogController::openChoosePublication(publication);
}

void dtpUIDTPAdaptor::saveChosenUIVersion(const std::wstring& versionID) {
    // Reads the whole settings record and writes it back with one field changed, so the other
    // settings survive. saveChosenUIContext does the same.
    dtpKARNAppDataHolder settings = dtpKARNUtils::getKARNAppDataHolder(false);
    settings.version = versionID;
    dtpKARNUtils::setKARNAppDataHolder(settings);
}

void dtpUIDTPAdaptor::saveChosenUIContext(const std::wstring& contextID) {
    dtpKARNAppDataHolder settings = dtpKARNUtils::getKARNAppDataHolder(false);
    settings.displayContext = contextID;
    dtpKARNUtils::setKARNAppDataHolder(settings);
}

bool dtpUIDTPAdaptor::openChooseMountVersionDialog(dtpPlaceData& request, const std::vector<dtpIntPath>& paths) {
    if (gPanels) return gPanels->openChooseMountVersion(request, paths);
    return inKARNUICVDialogController::openChooseMountVersion(request, paths);
}

// False means stop: there is no document, or the user chose no variant. True with variants left
// untouched means there was nothing to choose, so the caller should pass in an empty collection to
// recognise that case.
bool dtpUIDTPAdaptor::openChooseMountVariantDialog(const dtpLocation& location, Variants& variants) {
    InterfacePtr<IinKARNLogicDocCmd> facade = docCommand(__func__);
    if (!facade) return false;
    const dtpDocumentNS::PageToPlanMap plans = facade->getPageToPlanMap(location);
    // Only the first entry of the map is looked at; its plan stands for the location.
    if (plans.empty() || plans.begin()->second.empty()) return true;
    // The plan is looked up in the document's own workspace and context, not in the version
    // currently chosen in the user interface.
    const dtpKARNDocDataHolder document = facade->getDocData();
    const dtpObjectDetailRequest request(
        document.workspace, document.context,
        dtpKARNObjectRef::Factory::createAssetObjectRef(plans.begin()->second, dtpKARNObjectRef::Factory::PlannedPage),
        document.context, std::wstring(), std::wstring());
    const dtpObjectDetail plan = dtpUIDBFacade::it()->getObjectDetail(request);
    if (!dtpUIDBInterface::isOK(plan) || !plan.pagePlan.useMarkets) return true;
    const Variants mounted = facade->getMountedVariants(plan);
    // A single mounted variant leaves no choice, so it is taken without asking.
    if (mounted.size() == 1) {
        variants = mounted;
        return true;
    }
    if (mounted.empty()) return true;
    const Variants toMount = facade->getToMountVariants(plan);
    if (gPanels) {
        variants = gPanels->chooseVariants(mounted, toMount);
        return !variants.empty();
    }
    // The mounted variants, each flagged as not still to mount, so that each may be checked.
    dtpVariantHierarchyModel::setOptions(false, dtpVariantHierarchyModel::kChooseDropVariant);
    // The model is static and carries data both ways: options and variants go in before the dialog
    // opens, and the selection is read once showDialog returns. toMount is passed by address and
    // lives until this method ends, which covers both steps.
    dtpVariantHierarchyModel::setVariantData(mounted, &toMount);
    inKARNUIUtils::showDialog(kinKARNUIVariantDialogResourceID, true, PMString(kinKARNUIVariantDDDialogTitleKey));
    variants = dtpVariantHierarchyModel::getSelectedVariants();
    return !variants.empty();
}

bool dtpUIDTPAdaptor::isShiftKeyPressed() { return IsShiftKeyPressed(); }

bool dtpUIDTPAdaptor::openDBDocumentForActualPage(const dtpObjectDetail& actualPage) {
    InterfacePtr<IinKARNLogicCmd> logic = logicCommand(__func__);
    // A default UIDRef refers to nothing, so it serves as the sign that no document was opened.
    return logic && logic->openDBDocumentForActualPage(actualPage) != UIDRef();
}

bool dtpUIDTPAdaptor::openDBDocument(const dtpKARNObjectRef& object) {
    InterfacePtr<IinKARNLogicCmd> logic = logicCommand(__func__);
    // The object is opened in the context of the facade's current version, whatever context the
    // front document has.
    return logic && logic->openDBDocument(object, dtpUIDBFacade::it()->getCurrentVersion().context) != UIDRef();
}

void dtpUIDTPAdaptor::importNotes() {
    if (InterfacePtr<IinKARNLogicDocCmd> facade = docCommand(__func__)) facade->importNotes();
}

// The path comes from the tree in use, the panels' own or the shared publication tree, so it
// should be applied to that same tree.
dtpIntPath dtpUIDTPAdaptor::getPathToVersion(const std::wstring& versionObjectID) {
    return gPanels ? gPanels->getPathToVersion(versionObjectID)
                   : dtpPublicationTreeController::it().getPathToVersion(versionObjectID);
}
