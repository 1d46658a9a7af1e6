/*
 * Runs the publication view's menu actions and decides which of them are enabled. An action starts
 * from the planned page selected in the tree, finds the logic command of the context's document
 * and passes it the plan, completed with the current workspace and, where needed, the page and the
 * chosen variants. The mounts and remounts that may have to be taken back run in one abortable
 * undo step, and failure scopes gather what went wrong into a single alert. After an action,
 * either the changed preferences are stored and the pages area is laid out, or the panel reads the
 * front document's content again. The menu state update uses the same selection and document
 * queries, answered at most once per update.
 */
#include "indesign/uiCode/inKARNPublicationViewPanelActionComponent.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPlanMountRef.h"
#include "generic/dtpVersionDetail.h"
#include "generic/ui/dtpKARNPlannedPageData.h"
#include "generic/ui/dtpPublicationTreeController.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "generic/ui/dtpUIDTPAdaptor.h"
#include "generic/ui/dtpVariantHierarchyModel.h"
#include "host/core/HostObject.h"
#include "host/cmd/CmdUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/IDocument.h"
#include "host/doc/IPageList.h"
#include "host/session/Alerts.h"
#include "host/session/IObserver.h"
#include "host/session/SessionIDs.h"
#include "host/session/Session.h"
#include "host/session/WaitCursor.h"
#include "host/ui/DragDrop.h"
#include "host/ui/IActiveContext.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/ILayoutUIUtils.h"
#include "host/ui/UIState.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/logicCode/IinKARNLogicCmd.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/uiCode/IinKARNPlannedPageData.h"
#include "indesign/uiCode/inKARNPublicationViewActionIDs.h"
#include "indesign/uiCode/inKARNPublicationViewIDs.h"
#include "indesign/uiCode/inKARNPublicationViewUtils.h"
#include "indesign/uiCode/inKARNUIPagePickup.h"
#include "indesign/uiCode/inKARNUIPublicationViewPanelObserver.h"
#include "indesign/uiCode/inKARNUIUtils.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using PanelActions = inKARNPublicationViewPanelActionComponent;
using ActionVariants = std::vector<dtpPagePlan::Variant>;

constexpr const char* kPubViewAlreadyMountedKey = "0xa7b00kinKARNPublicationViewAlreadyMountedKey";
constexpr const char* kPubViewNotMountedKey = "0xa7b00kinKARNPublicationViewNotMountedKey";
constexpr const char* kPubViewPlanChangedKey = "0xa7b00kinKARNUIPlanChangeSinceMountKey";
constexpr const char* kPubViewMountedWithOthersKey = "0xa7b00kinKARNUIPlanMountedWithOthersKey";
constexpr const char* kPubViewCreateDocTitleKey = "0xa7b00kinKARNUICreateDocFromPlanTitleKey";
// The undo steps of the remounts are named as their menu entries.
constexpr const char* kPubViewRemountStepKey = "0xa7b00kinKARNPVRemountPlannedPageMenuKey";
constexpr const char* kPubViewMountStepKey = "0xa7b00kinKARNPVMountPlannedPageMenuKey";
constexpr const char* kPubViewRemountCellsStepKey = "0xa7b00kinKARNPVRemountSelectedCellsMenuKey";
// What the user is told, once, when an action fails; the reasons follow below.
constexpr const char* kPubViewMountFailedKey = "0xa7b00kinKARNPVMountFailedKey";
constexpr const char* kPubViewRemountFailedKey = "0xa7b00kinKARNPVRemountFailedKey";
constexpr const char* kPubViewUnmountFailedKey = "0xa7b00kinKARNPVUnmountFailedKey";
constexpr const char* kPubViewCellsFailedKey = "0xa7b00kinKARNPVCellsFailedKey";
constexpr const char* kPubViewRemountCellsFailedKey = "0xa7b00kinKARNPVRemountCellsFailedKey";

using FailureScope = dtpUIDBInterface::FailureScope;

// Both flags together, since a checked entry must also stay enabled.
constexpr int16_t kPubViewEnabledChecked = kEnabledAction | kSelectedAction;

// The logic plug-in works on the document while the host's structure pane is hidden: every
// item it makes or removes would otherwise be shown there one by one.
class HiddenStructurePane {
public:
    // The state is read before the toggle and kept, because the host offers only a toggle here:
    // calling it on a hidden pane would open it.
    HiddenStructurePane() : fWasShown(inKARNUIUtils::structureViewShown()) {
        if (fWasShown) inKARNUIUtils::toggleStructureView();
    }
    // Runs on every way out of the caller's scope, so early returns and failures bring the pane
    // back too, and only if it was shown at the start.
    ~HiddenStructurePane() {
        if (fWasShown) inKARNUIUtils::toggleStructureView();
    }
    // A copy would toggle the pane a second time when it ends and so hide it again.
    HiddenStructurePane(const HiddenStructurePane&) = delete;
    HiddenStructurePane& operator=(const HiddenStructurePane&) = delete;

private:
    bool fWasShown;
};

// The pointer is empty when there is no UI state or no such panel, so callers test it before use.
InterfacePtr<IControlView> queryPublicationViewPanel() {
    UIState* toolkit = UIState::Current();
    return InterfacePtr<IControlView>(toolkit ? toolkit->QueryPanelByWidgetID(kinKARNPublicationViewPanelWidgetID)
                                              : nullptr);
}

// The cast relies on the interface ID naming exactly this type. Without a session the result is
// empty.
InterfacePtr<IinKARNLogicCmd> queryLogicCommandFacade() {
    Session* session = Session::Current();
    return InterfacePtr<IinKARNLogicCmd>(
        static_cast<IinKARNLogicCmd*>(session ? session->QueryUtils(IID_IINKARNLOGICCMD) : nullptr));
}

// Takes the caller's function name so that the assertion names the action that lacked its
// document, not this helper. The result may be empty, and callers then stop.
InterfacePtr<IinKARNLogicDocCmd> queryContextDocCmd(IActiveContext* context, const char* function) {
    InterfacePtr<IinKARNLogicDocCmd> docCmd(context ? inKARNUIUtils::queryDocCommand(context) : nullptr);
    if (!docCmd) dtpAssert::method(__FILE__, __LINE__, function, "logicDocCmd");
    return docCmd;
}

// The number of the page the plan is mounted on; -1 when the document holds nothing of it (its
// page may still carry the plan's mark).
int mountedPageOf(IinKARNLogicDocCmd& docCmd, const dtpObjectDetail& plan) {
    return dtpKARNPublicationViewUtils::getPagePlanItemsMountedOn(docCmd, plan.object.objectID);
}

const dtpVersionDetail& currentUIVersion() { return dtpUIDBFacade::it()->getCurrentVersion(); }

// The class must match exactly; a view without a host object counts as no layout view.
bool viewIsLayoutView(IControlView* view) {
    return view != nullptr && view->GetHostObject() != nullptr &&
           view->GetHostObject()->GetClass() == kLayoutViewWidgetClass;
}

// The index of the context's page that shows the number; -1 when none does.
int32_t indexOfPageNumbered(IActiveContext* context, int number) {
    IDocument* document = context ? context->GetContextDocument() : nullptr;
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (!pages) return -1;
    for (int32_t index = 0; index < pages->GetPageCount(); ++index) {
        // The page's own string is compared, not its position: in a document that starts at page
        // 10, number 12 is found at index 2.
        const std::string shown = pages->GetPageString(pages->GetNthPageUID(index), false).GetUTF8String();
        int value = 0;
        const auto [end, error] = std::from_chars(shown.data(), shown.data() + shown.size(), value);
        // The whole string must be a number. "12" matches 12, while "A12", "xii" and "12a" do not,
        // even though the digits of the last would parse. The first matching page wins.
        if (!shown.empty() && error == std::errc() && end == shown.data() + shown.size() && value == number)
            return index;
    }
    return -1;
}

// The plan has not changed since it was mounted when every mount of the plan as mounted has a
// partner among the mounts of the plan as the server holds it now: the same object, from the
// same place object, for at least the same versions. A mount is recorded with the versions of
// its variant's price variants as well; the plan names only the variant, which stands for them.
bool planUnchangedSinceMount(const dtpPagePlan& mounted, const dtpPagePlan& current) {
    // Leads from a price variant back to the variant that stands for it, as the current plan has
    // them. If a price variant is listed under two variants, the first one stays, because emplace
    // does not replace.
    std::map<std::wstring, std::wstring> variantOfPrice;
    for (const dtpPagePlan::Variant& variant : current.variants)
        for (const dtpPagePlan::Variant& price : variant.priceVariants)
            variantOfPrice.emplace(price.versionObjectID, variant.versionObjectID);
    // With price variant P1 under V1, a mount recorded for V1 and P1 is covered by a plan mount
    // naming only V1: V1 is found directly, P1 through the map.
    const auto holds = [&](const std::set<std::wstring>& versions, const std::wstring& version) {
        if (versions.contains(version)) return true;
        const auto price = variantOfPrice.find(version);
        return price != variantOfPrice.end() && versions.contains(price->second);
    };
    // A multimap, since the same object from the same place object can be mounted in several
    // cells, each time for other versions. Merging them would let versions from two mounts pass as
    // one partner.
    std::multimap<std::pair<dtpKARNObjectRef, dtpKARNObjectRef>, std::set<std::wstring>> now;
    for (const dtpPagePlan::CellArea& cell : current.cellAreas)
        for (const dtpPagePlan::MountObject& mount : cell.mounts)
            now.emplace(
                std::make_pair(mount.object, mount.placeObject),
                std::set<std::wstring>(mount.filterVersionObjectIDs.begin(), mount.filterVersionObjectIDs.end()));
    // Only the mounted side is walked, so mounts added to the plan since then do not count as a
    // change. A partner is not used up either: two recorded mounts may match the same current one.
    for (const dtpPagePlan::CellArea& cell : mounted.cellAreas) {
        for (const dtpPagePlan::MountObject& mount : cell.mounts) {
            // Without an entry for the pair the range is empty, any_of is false and the plan
            // counts as changed. A recorded mount without versions is satisfied by the first entry
            // of its pair.
            const auto [first, last] = now.equal_range(std::make_pair(mount.object, mount.placeObject));
            const bool partnered = std::any_of(first, last, [&](const auto& candidate) {
                return std::all_of(mount.filterVersionObjectIDs.begin(), mount.filterVersionObjectIDs.end(),
                                   [&](const std::wstring& version) { return holds(candidate.second, version); });
            });
            if (!partnered) return false;
        }
    }
    return true;
}

// The variants chosen in the dialog; none when the dialog did not open or was cancelled.
ActionVariants chooseVariantsInDialog(uint32_t dialog, const PMString& title, bool titled) {
    const bool shown =
        titled ? inKARNUIUtils::showDialog(dialog, true, title) : inKARNUIUtils::showDialog(dialog, true);
    // The selection is read only after a confirmed dialog; the model could otherwise still hold an
    // earlier choice.
    return shown ? dtpVariantHierarchyModel::getSelectedVariants() : ActionVariants();
}

// What the state update needs, worked out once and only when an action of the list asks.
class PublicationViewActionConditions {
public:
    // These four answers are asked for at once; the others wait in optionals, since they need the
    // plan, the document's items or the panel. The object keeps the bare context pointer and its
    // cached answers, so it must not outlive one state update.
    explicit PublicationViewActionConditions(IActiveContext* context) : fContext(context) {
        fPage = dtpKARNPublicationViewUtils::selectionIsPage();
        fDocument = context != nullptr && context->GetContextDocument() != nullptr;
        fLayout = context != nullptr && viewIsLayoutView(context->GetContextView());
        fInCopy = inKARNUIUtils::isUnderInCopy();
    }
    bool P() const { return fPage; }
    bool D() const { return fDocument; }
    bool L() const { return fLayout; }
    bool I() const { return fInCopy; }
    // Exactly one asset counts: with none there is nothing to open, and with two it would not be
    // clear which one is meant.
    bool A() {
        if (!fActualHasOneAsset)
            fActualHasOneAsset = fPage && dtpKARNPublicationViewUtils::getSelectionActual().assets.size() == 1;
        return *fActualHasOneAsset;
    }
    // The page test comes first, so that no plan is read while something else is selected.
    bool T() { return fPage && !plan().pagePlan.publicationTemplate.empty(); }
    bool V() { return fPage && plan().pagePlan.useMarkets; }
    // The document is searched only when a page is selected and a document is there. The answer,
    // false included, is kept for the other actions of the list.
    bool M() {
        if (!fMounted) fMounted = fPage && fDocument && mounted();
        return *fMounted;
    }
    bool N() { return cells().N; }
    bool G() { return cells().G; }
    bool B() { return cells().B; }

private:
    // What the selected cells allow: N to mount a cell, G to unmount its content, B to remount.
    // For a single cell at most one of them is true.
    struct CellFlags {
        bool N = false;
        bool G = false;
        bool B = false;
    };
    // Without a selected page an empty plan is kept, so callers can read its fields without a
    // further test.
    const dtpObjectDetail& plan() {
        if (!fPlan) fPlan = fPage ? dtpKARNPublicationViewUtils::getSelectionPlan() : dtpObjectDetail();
        return *fPlan;
    }
    // Asks for the command directly instead of through queryContextDocCmd: in a menu update a
    // missing command only means "not mounted" and is no reason for an assertion.
    bool mounted() {
        InterfacePtr<IinKARNLogicDocCmd> docCmd(inKARNUIUtils::queryDocCommand(fContext));
        return docCmd && mountedPageOf(*docCmd.get(), plan()) != -1;
    }
    const CellFlags& cells() {
        if (fCells) return *fCells;
        // Stored before the tests below, so that each early return leaves a remembered "nothing
        // allowed" and the panel is not asked again for the next action.
        fCells = CellFlags();
        // A plan in markets shows its cells for the variant chosen in the drop-down only.
        if (V() && PanelActions::getSelectedVariant(plan()).empty()) return *fCells;
        InterfacePtr<IinKARNPlannedPageData> data(PanelActions::getPlannedPageData());
        if (!data) return *fCells;
        const dtpKARNPlannedPageData* model = data->getPlannedPageData();
        const std::set<int> selected = model->getSelectedCells();
        // Only a single cell is looked at closely. An empty selection falls through both branches
        // and keeps all three flags false.
        if (selected.size() == 1) {
            const int cell = *selected.begin();
            const bool onPlan = model->cellOnPlan(cell);
            const bool onPage = model->cellOnPage(cell);
            // A cell on the page whose content names no mount (a text marker) gives its unmount
            // nothing to take away.
            const bool unmountable = onPage && !onPlan && !model->getMounted(cell).empty();
            // The flags are in the order N, G, B. A cell on the plan but not on the page gives
            // true, false, false; one on both gives false, false, true.
            fCells = CellFlags{onPlan && !onPage, unmountable, onPlan && onPage};
        } else if (selected.size() > 1) {
            // Several cells can only be remounted, and they are not checked one by one here. The
            // cell action itself sorts out which of them have a plan cell or mounted content.
            fCells = CellFlags{false, false, true};
        }
        return *fCells;
    }

    IActiveContext* fContext;
    bool fPage = false;
    bool fDocument = false;
    bool fLayout = false;
    bool fInCopy = false;
    std::optional<dtpObjectDetail> fPlan;
    std::optional<bool> fActualHasOneAsset;
    std::optional<bool> fMounted;
    std::optional<CellFlags> fCells;
};

// Tests the range between the first and the last layout ID, which covers the four layouts without
// names of their own.
bool isPagesAreaLayoutAction(ActionID action) {
    return action.Get() >= kinKARNPubViewPlanOnlyActionID.Get() &&
           action.Get() <= kinKARNPubViewActualLeftActionID.Get();
}

// The distance from the first layout ID is the stored value: 0xa7b3e gives 0 and 0xa7b43 gives 5.
// Valid only for actions that pass the range test above.
int32_t pagesAreaLayoutOf(ActionID action) {
    return static_cast<int32_t>(action.Get() - kinKARNPubViewPlanOnlyActionID.Get());
}

// The pages area lays its two views out again for the stored layout.
void layOutPagesArea() {
    InterfacePtr<IControlView> panel = queryPublicationViewPanel();
    InterfacePtr<IControlView> area(panel ? panel->FindWidget(kinKARNPagesAreaWidgetID, 9999) : nullptr);
    // The frame itself does not change; setting it again is what starts the layout.
    if (area) area->SetFrame(area->GetFrame());
}

}  // namespace

// Exactly one branch runs for an action. One that matches no branch does nothing itself, but still
// reaches the closing part, which reads the front document's content again.
void inKARNPublicationViewPanelActionComponent::DoAction(IActiveContext* context, ActionID action, IControlView*) {
    // One action, one alert at most: what its calls report before its own step begins (the
    // plan read, with cold caches) is told with the step, not before it.
    FailureScope failures(nullptr);
    // The state before the action, kept for the comparison at the end that decides between storing
    // preferences and refreshing the panel.
    const dtpKARNAppDataHolder before(dtpKARNUtils::getKARNAppDataHolder(false));
    dtpKARNAppDataHolder changed(before);
    if (action == kinKARNMountPlannedPageActionID) {
        doMountPlannedPage(context, false);
    } else if (action == kinKARNMountPlannedPageAtCurrentPageActionID) {
        doMountPlannedPage(context, true);
    } else if (action == kinKARNUnmountPlannedPageActionID) {
        doUnmountPlannedPage(context);
    } else if (action == kinKARNRemountPlannedPageActionID) {
        doRemountPlannedPage(context);
    } else if (action == kinKARNRemountSelectedCellsActionID) {
        // The three cell actions share one method and differ only in the mode, which selects what
        // is taken away and what is placed.
        doSelectedCellAction(context, kRemountCells);
    } else if (action == kinKARNUnmountSelectedCellContentActionID) {
        doSelectedCellAction(context, kUnmountNotOnPlan);
    } else if (action == kinKARNMountSelectedCellActionID) {
        doSelectedCellAction(context, kMountNotOnPage);
    } else if (action == kinKARNOpenActualPageDocumentActionID) {
        WaitCursor wait;
        dtpUIDTPAdaptor::openDBDocumentForActualPage(dtpKARNPublicationViewUtils::getSelectionActual());
    } else if (isPagesAreaLayoutAction(action)) {
        // Choosing the layout that is already stored leaves the copy equal to the original, so
        // nothing is stored or laid out again and the closing part takes its refresh branch.
        changed.pubView = pagesAreaLayoutOf(action);
    } else if (action == kinKARNPubViewScrollActionID) {
        // A toggle always differs from the stored value, so this action ends in the storing
        // branch.
        changed.pubViewScroll = !changed.pubViewScroll;
    } else if (action == kinKARNPubViewRefreshActionID) {
        dtpPublicationTreeController::it().refreshTree();
    } else if (action == kinKARNPagePickupActionID) {
        doPagePickup(context);
    } else if (action == kinKARNCreateDocFromPlanActionID) {
        doCreateDocFromPlan(context);
    } else if (action == kinKARNMountAnotherVariantActionID) {
        doMountAnotherVariant(context);
    } else if (action == kinKARNRemoveCopiedVariantContentActionID) {
        doRemoveCopiedVariantContent(context);
    } else if (action == kinKARNRemoveCommonSiblingVariantContentActionID) {
        doRemoveCommonSiblingVariantContent(context);
    } else if (action == kinKARNCopyVariantContentActionID) {
        doCopyVariantContent(context);
    } else if (action == kinKARNCopySiblingVariantContentActionID) {
        doCopySiblingVariantContent(context);
    } else if (action == kinKARNImportNotesActionID) {
        WaitCursor wait;
        dtpUIDTPAdaptor::importNotes();
    } else if (action == kinKARNPubViewSaveTemplateAsDocumentActionID) {
        inKARNUIUtils::saveTemplateAsDocument(context);
    }

    // Only the layout and scroll actions change the copy; whatever an action stored itself in
    // the meantime is not overwritten by it.
    if (changed == before) {
        // An unmount removes items without telling the panel through their data: the variants
        // the document shows are read again now, not only once some later change tells.
        InterfacePtr<IControlView> panel = queryPublicationViewPanel();
        // The panel's observer is used when it is of the expected class, as it also keeps the
        // variant options. Otherwise, for example with no panel, the general notice in the else
        // branch has to do.
        InterfacePtr<IObserver> observer(panel, IID_IOBSERVER);
        if (auto* panelObserver = dynamic_cast<inKARNUIPublicationViewPanelObserver*>(observer.get()))
            panelObserver->frontDocumentContentChanged();
        else
            dtpKARNPublicationViewUtils::frontDocumentChanged();
    } else {
        // Stored before the layout, because the pages area lays itself out for the stored value,
        // not for this copy.
        dtpKARNUtils::setKARNAppDataHolder(changed);
        layOutPagesArea();
    }
}

void inKARNPublicationViewPanelActionComponent::UpdateActionStates(IActiveContext* context, IActionStateList* list,
                                                                   IControlView*) {
    // Tested before the conditions are built, as their constructor already asks for the selection
    // and the context.
    if (list == nullptr) return;
    // One object for the whole list, so that plan, mount state and cells are worked out once
    // however many actions ask for them.
    PublicationViewActionConditions c(context);
    const dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder(false));
    for (int32_t n = 0; n < list->Length(); ++n) {
        const ActionID action = list->GetNthAction(n);
        // Stays empty for actions this loop does not decide and for those that set their state
        // themselves; only a value leads to the call at the end.
        std::optional<bool> enabled;
        if (action == kinKARNMountPlannedPageActionID) {
            // The conditions that are already known stand before M, which may have to search the
            // document; the && stops before that when one of them fails.
            enabled = c.P() && c.D() && !c.I() && !c.M();
        } else if (action == kinKARNUnmountPlannedPageActionID || action == kinKARNRemountPlannedPageActionID) {
            // The counterpart of mounting: with a page selected, a document open and not in
            // InCopy, M enables either the mount or this pair, not both.
            enabled = c.P() && c.D() && !c.I() && c.M();
        } else if (action == kinKARNRemountSelectedCellsActionID) {
            enabled = c.P() && c.D() && !c.I() && c.M() && c.B();
        } else if (action == kinKARNOpenActualPageDocumentActionID) {
            // Needs no open document, since the action opens one, but exactly one asset to know
            // which.
            enabled = c.P() && !c.I() && c.A();
        } else if (action == kinKARNMountPlannedPageAtCurrentPageActionID) {
            // Additionally needs a layout view, because getCurrentPage finds no page in other
            // views and the action would stop at once.
            enabled = c.P() && c.D() && c.L() && !c.I() && !c.M();
        } else if (action == kinKARNUnmountSelectedCellContentActionID) {
            enabled = c.P() && c.D() && !c.I() && c.M() && c.G();
        } else if (action == kinKARNMountSelectedCellActionID) {
            enabled = c.P() && c.D() && !c.I() && c.M() && c.N();
        } else if (isPagesAreaLayoutAction(action)) {
            // Set directly, as the entry also carries a check mark: the stored layout is shown
            // checked and the others are merely enabled.
            list->SetNthActionState(
                n, data.pubView == pagesAreaLayoutOf(action) ? kPubViewEnabledChecked : kEnabledAction);
        } else if (action == kinKARNPubViewScrollActionID) {
            list->SetNthActionState(n, data.pubViewScroll ? kPubViewEnabledChecked : kEnabledAction);
        } else if (action == kinKARNPagePickupActionID) {
            enabled = false;
        } else if (action == kinKARNCreateDocFromPlanActionID) {
            // No document is required because the action makes one, but the plan must name a
            // publication template.
            enabled = c.P() && !c.I() && c.T();
        } else if (action == kinKARNMountAnotherVariantActionID ||
                   action == kinKARNRemoveCopiedVariantContentActionID ||
                   action == kinKARNRemoveCommonSiblingVariantContentActionID ||
                   action == kinKARNCopyVariantContentActionID || action == kinKARNCopySiblingVariantContentActionID) {
            // All five work on variants, so the plan must be in markets as well as mounted. V
            // needs only the plan and is asked before M, which needs the document.
            enabled = c.P() && c.D() && !c.I() && c.V() && c.M();
        } else if (action == kinKARNImportNotesActionID) {
            enabled = c.D() && !c.I();
        } else if (action == kinKARNPubViewSaveTemplateAsDocumentActionID) {
            enabled = c.D();
        }
        // The refresh and actions of other components keep the host's state.
        if (enabled) list->SetNthActionState(n, *enabled ? kEnabledAction : kDisabled_Unselected);
    }
}

// Mounts the selected plan on its own page or, with atCurrentPage, on the page in view. Plans in
// markets go through the variant dialog and are finished by mountSelectedVariants; the question
// about an existing mount and the undo step below are for the other plans.
void inKARNPublicationViewPanelActionComponent::doMountPlannedPage(IActiveContext* context, bool atCurrentPage) const {
    InterfacePtr<IinKARNLogicDocCmd> docCmd = queryContextDocCmd(context, __func__);
    if (!docCmd) return;
    dtpObjectDetail plan = dtpKARNPublicationViewUtils::getSelectionPlan();
    // Read before the name may be replaced below: this is the plan's own page, which is later
    // cleared if the user agrees, even when the mount goes to the current page.
    const int pageNumber = dtpKARNPublicationViewUtils::getPageNumberForPlannedPage(plan);
    if (atCurrentPage) {
        std::wstring name;
        // Stops without an alert when there is no current page. Going on would mount under an
        // empty page name.
        if (getCurrentPage(context, &name) == -1) return;
        plan.name = name;
    }
    if (plan.pagePlan.useMarkets) {
        dtpVariantHierarchyModel::setOptions(true, dtpVariantHierarchyModel::kMountVariants);
        mountSelectedVariants(plan, docCmd);
        return;
    }
    FailureScope failures(kPubViewMountFailedKey);
    bool clearOwnPage = false;
    if (mountedPageOf(*docCmd.get(), plan) != -1) {
        const int32_t answer = Alerts::ModalAlert(PMString(std::string_view(kPubViewAlreadyMountedKey), true),
                                                  PMString("OK"), PMString("Cancel"), PMString(), 1, 2);
        if (answer == 2) return;
        // The buttons are counted from one: 1 is OK, 2 is Cancel, which has already returned. The
        // page is cleared only after an explicit OK.
        clearOwnPage = answer == 1;
    }
    // The page cleared and the plan mounted are one step: a mount that did not go through, or
    // went through with a failed call standing (its request not asked again and answered), leaves
    // the page as it was and is told once. One that went through is the plan's page in full: a
    // step of it that had nothing to place was no failure of it.
    CmdUtils::AbortableSequenceHolder mount;
    // Must begin before the page is cleared, or an abort would bring back only what came after it.
    mount.Begin(inKARNUIUtils::undoStepName(kPubViewMountStepKey));
    // Declared after the failure scope and the undo step and therefore ended first: the pane is
    // back before those two close.
    HiddenStructurePane hidden;
    if (clearOwnPage) {
        // The logic plug-in knows the page by its index; the plan's name holds its number.
        const int32_t index = indexOfPageNumbered(context, pageNumber);
        // When no page shows the plan's number there is nothing to clear, and the mount still goes
        // on.
        if (index != -1) docCmd->unmountPlanFromPage(index);
    }
    plan.workspace = currentUIVersion().workspace;
    // The call's own result is not enough: it may return true while a failure recorded on the way
    // still stands, and then the step is not kept.
    if (docCmd->mountPlannedPage(plan) && !failures.failedSoFar()) {
        mount.Keep();
        failures.completed();
        return;
    }
    // Undone first and told second, so the user reads the alert with the page already back as it
    // was.
    mount.Abort();
    failures.tellFailure(kPubViewMountFailedKey);
}

// Takes the plan's items off the document. A plan that is not mounted is answered with an alert,
// and the check comes before the failure scope, so that the refusal is not counted as a failed
// unmount.
void inKARNPublicationViewPanelActionComponent::doUnmountPlannedPage(IActiveContext* context) const {
    InterfacePtr<IinKARNLogicDocCmd> docCmd = queryContextDocCmd(context, __func__);
    if (!docCmd) return;
    const dtpObjectDetail plan = dtpKARNPublicationViewUtils::getSelectionPlan();
    if (mountedPageOf(*docCmd.get(), plan) == -1) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, kPubViewNotMountedKey, dtpLog::Error);
        return;
    }
    FailureScope failures(kPubViewUnmountFailedKey);
    HiddenStructurePane hidden;
    docCmd->unmountPlannedPage(plan);
}

// Unmounts the plan and mounts it again on the page where it is now, as one undo step. Plans in
// markets ask for their variants in between, with those from before already chosen.
void inKARNPublicationViewPanelActionComponent::doRemountPlannedPage(IActiveContext* context) const {
    InterfacePtr<IinKARNLogicDocCmd> docCmd = queryContextDocCmd(context, __func__);
    if (!docCmd) return;
    dtpObjectDetail plan = dtpKARNPublicationViewUtils::getSelectionPlan();
    const int mountedOn = mountedPageOf(*docCmd.get(), plan);
    if (mountedOn == -1) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, kPubViewNotMountedKey, dtpLog::Error);
        return;
    }
    // The mount goes by the name: a plan for page 12 that was mounted on page 14 gets the name
    // "14" and so returns to page 14.
    plan.name = std::to_wstring(mountedOn);
    // The dialog after the unmount offers again the variants the page showed.
    std::vector<std::wstring> wereMounted;
    // Must be read before the unmount, which removes the very items that tell which variants are
    // there.
    if (plan.pagePlan.useMarkets)
        for (const dtpPagePlan::Variant& variant : docCmd->getMountedVariants(plan))
            wereMounted.push_back(variant.versionObjectID);
    // Unmount and mount are one step: a cancelled dialog, or a mount that brings nothing of the
    // plan back, leaves the page as it was; a failure is told once, after the page is back.
    FailureScope failures(kPubViewRemountFailedKey);
    CmdUtils::AbortableSequenceHolder remount;
    remount.Begin(inKARNUIUtils::undoStepName(kPubViewRemountStepKey));
    HiddenStructurePane hidden;
    docCmd->unmountPlannedPage(plan);
    bool mounted = false;
    if (plan.pagePlan.useMarkets) {
        dtpVariantHierarchyModel::setOptions(true, dtpVariantHierarchyModel::kMountVariants);
        dtpVariantHierarchyModel::setPresetVariants(wereMounted);
        const ActionVariants variants = chooseVariantsInDialog(kinKARNPlanVariantDialogResourceID, PMString(), false);
        // The unmount has already run at this point. Nothing is kept, so the step is given up when
        // the holder goes out of scope and the page gets its content back.
        if (variants.empty()) return;
        plan.workspace = currentUIVersion().workspace;
        mounted = docCmd->mountPlanVariants(plan, variants);
    } else {
        plan.workspace = currentUIVersion().workspace;
        mounted = docCmd->mountPlannedPage(plan);
    }
    // More lenient than a first mount: even if the call reports failure, the step is kept when
    // something of the plan is on a page again. Only a page left without the plan is rolled back.
    if (mounted || mountedPageOf(*docCmd.get(), plan) != -1) {
        remount.Keep();
        // Back on the page, but not all of it as planned.
        failures.tellIfFailed(kPubViewMountFailedKey);
        return;
    }
    remount.Abort();
    failures.tellFailure(kPubViewRemountFailedKey);
}

// Mounts, unmounts or remounts the selected cells of a plan that is already mounted. The mode
// decides which of two lists is filled: plan cells to place, references to mounted content to take
// away, or both for a remount. One call to cellAction then handles them together.
void inKARNPublicationViewPanelActionComponent::doSelectedCellAction(IActiveContext* context,
                                                                     CellActionMode mode) const {
    InterfacePtr<IinKARNLogicDocCmd> docCmd = queryContextDocCmd(context, __func__);
    if (!docCmd) return;
    InterfacePtr<IinKARNPlannedPageData> data(getPlannedPageData());
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageData");
        return;
    }
    // A copy of the panel's model, so the cells worked on stay the same even if the panel's data
    // changes during the action.
    const dtpKARNPlannedPageData cells(*data->getPlannedPageData());
    const std::set<int> selected = cells.getSelectedCells();
    if (selected.empty()) return;
    dtpObjectDetail plan = dtpKARNPublicationViewUtils::getSelectionPlan();
    const int mountedOn = mountedPageOf(*docCmd.get(), plan);
    if (mountedOn == -1) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, kPubViewNotMountedKey, dtpLog::Error);
        return;
    }
    // As in a remount, the page the plan is really on replaces the planned one, so the cells land
    // beside the rest of the plan.
    plan.name = std::to_wstring(mountedOn);
    plan.workspace = currentUIVersion().workspace;
    std::vector<int> planCells;
    std::vector<dtpPlanMountRef> mountRefs;
    if (mode == kMountNotOnPage || mode == kRemountCells) {
        // The selection holds indexes of displayed cells, which are translated to cells of the
        // plan; -1 marks one the plan does not have. If cell 2 gives 1 and cell 5 gives -1, only 1
        // is placed.
        for (const int index : selected)
            if (const int cell = cells.getPlanCell(index); cell != -1) planCells.push_back(cell);
    }
    if (mode == kUnmountNotOnPlan || mode == kRemountCells) {
        // A cell can hold several mounts, and all their references are collected; a cell without
        // any adds nothing.
        for (const int index : selected) {
            const std::vector<dtpPlanMountRef> mounted = cells.getMounted(index);
            mountRefs.insert(mountRefs.end(), mounted.begin(), mounted.end());
        }
    }
    // Nothing to place and nothing to take away, for instance a mount where no selected cell is on
    // the plan. Leaving here avoids an empty undo step.
    if (mountRefs.empty() && planCells.empty()) return;
    // Empty when no variant drop-down is shown or its entry does not belong to this plan; it is
    // passed on as it is.
    const std::wstring variant = getSelectedVariant(plan);
    // A remount of cells is one step too: when their mount fails, their content stays as it was.
    FailureScope failures(kPubViewCellsFailedKey);
    CmdUtils::AbortableSequenceHolder remount;
    // Only a remount begins the step, as it alone removes content before placing it. In the other
    // two modes the holder stays unused, which the failure path below relies on.
    if (mode == kRemountCells) remount.Begin(inKARNUIUtils::undoStepName(kPubViewRemountCellsStepKey));
    HiddenStructurePane hidden;
    // A cell action that went through with a failure standing (a call not asked again and
    // answered) is no action done: its frames may show what it could not read.
    if (docCmd->cellAction(plan, mountRefs, planCells, variant) && !failures.failedSoFar()) {
        remount.Keep();
        return;
    }
    // Not held means the mode was a plain mount or unmount: there is no step to abort, and the
    // alert speaks of the cells, not of a remount.
    if (!remount.IsHeld()) {
        failures.tellFailure(kPubViewCellsFailedKey);
        return;
    }
    // Again the content is put back before the user is told.
    remount.Abort();
    failures.tellFailure(kPubViewRemountCellsFailedKey);
}

// Passes the current page's index on unchanged, which is -1 when there is none.
void inKARNPublicationViewPanelActionComponent::doPagePickup(IActiveContext* context) const {
    inKARNUIPagePickup::pickup(context, getCurrentPage(context));
}

// Makes a new document from the plan's template, so it needs the general logic command and no
// document in front. A plan in markets first asks for variants: the first one creates the
// document, the others are mounted into it.
void inKARNPublicationViewPanelActionComponent::doCreateDocFromPlan(IActiveContext*) const {
    InterfacePtr<IinKARNLogicCmd> logicCmd = queryLogicCommandFacade();
    if (!logicCmd) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicCmd");
        return;
    }
    dtpObjectDetail plan = dtpKARNPublicationViewUtils::getSelectionPlan();
    // Context and workspace are copied at the start, so the plan and the calls below use the same
    // version even if the current one changes meanwhile.
    const dtpContextID context = currentUIVersion().context;
    const dtpWorkspaceID workspace = currentUIVersion().workspace;
    plan.workspace = workspace;
    if (!plan.pagePlan.useMarkets) {
        WaitCursor wait;
        logicCmd->createDocFromPlan(plan, context, workspace);
        return;
    }
    dtpVariantHierarchyModel::setOptions(false, dtpVariantHierarchyModel::kMountVariants);
    ActionVariants variants =
        chooseVariantsInDialog(kinKARNPlanVariantDialogResourceID, PMString(kPubViewCreateDocTitleKey), true);
    if (variants.empty()) return;
    // With A, B and C chosen, the document is made for A, and B and C are left for the mount at
    // the end. The list is not empty here, which front and the erase below both need.
    const UIDRef made = logicCmd->createDocForVariant(plan, variants.front().versionObjectID);
    variants.erase(variants.begin());
    // The other variants go into the new document only: when none was made, whatever document
    // is in front stays as it is.
    InterfacePtr<IinKARNLogicDocCmd> docCmd(
        made.IsNull() ? nullptr : InterfacePtr<IinKARNLogicDocCmd>(made, IID_IINKARNLOGICDOCCMD));
    if (!docCmd) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocCmd");
        return;
    }
    HiddenStructurePane hidden;
    // With a single variant chosen the list is empty by now; the call is made all the same.
    docCmd->mountPlanVariants(plan, variants);
}

// Adds variants to a plan that is already mounted. Before the dialog opens it makes sure that the
// plan is on a page, that the document holds this plan alone, and that the plan still agrees with
// what was mounted; each refusal has its own alert.
void inKARNPublicationViewPanelActionComponent::doMountAnotherVariant(IActiveContext* context) const {
    InterfacePtr<IinKARNLogicDocCmd> docCmd = queryContextDocCmd(context, __func__);
    if (!docCmd) return;
    const dtpObjectDetail plan = dtpKARNPublicationViewUtils::getSelectionPlan();
    const std::map<std::wstring, dtpPagePlan> mounted = docCmd->getMountedPlanData(plan.object.objectID);
    // Both tests are needed: the document may still carry the plan's data although none of its
    // items are left on a page.
    if (mounted.empty() || mountedPageOf(*docCmd.get(), plan) == -1) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, kPubViewNotMountedKey, dtpLog::Error);
        return;
    }
    // Refused when other plans are found beside this one, or when the single plan found is not
    // this one.
    if (mounted.size() != 1 || mounted.begin()->first != plan.object.objectID) {
        // The log keeps the developer's line; the user reads why in words.
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Mount another variant, problem finding mounted plan %d",
                             static_cast<int>(mounted.size()));
        std::wstring plans;
        // The separator is added from the second entry on, so plans A and B read "A, B".
        for (const auto& entry : mounted) plans += (plans.empty() ? L"" : L", ") + entry.first;
        dtpShowAlert::method(__FILE__, __LINE__, __func__, kPubViewMountedWithOthersKey, plans, dtpLog::Error);
        return;
    }
    // New variants would be placed by the current plan beside content placed by the older one, so
    // any mount that lost its partner stops the action.
    if (!planUnchangedSinceMount(mounted.begin()->second, plan.pagePlan)) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, kPubViewPlanChangedKey, dtpLog::Error);
        return;
    }
    dtpVariantHierarchyModel::setOptions(true, dtpVariantHierarchyModel::kMountVariants);
    mountSelectedVariants(plan, docCmd);
}

// The plan's own variants are enough here, so the plain dialog is used and no source variant; the
// last argument asks for removal.
void inKARNPublicationViewPanelActionComponent::doRemoveCopiedVariantContent(IActiveContext* context) const {
    doVariantContent(context, dtpVariantHierarchyModel::kRemoveCopiedVariantContent, kinKARNPlanVariantDialogResourceID,
                     "0xa7b00kinKARNRemoveCopiedVariantContentTitleKey", false, true);
}

// Works between sibling variants, so the dialog asks for a source as well as targets; content is
// removed, not copied.
void inKARNPublicationViewPanelActionComponent::doRemoveCommonSiblingVariantContent(IActiveContext* context) const {
    doVariantContent(context, dtpVariantHierarchyModel::kRemoveCommonSiblingVariantContent,
                     kinKARNSourceTargetVariantDialogResourceID,
                     "0xa7b00kinKARNRemoveCommonSiblingVariantContentTitleKey", true, true);
}

// The same dialog as for removing copied content, with the last argument turned to copying.
void inKARNPublicationViewPanelActionComponent::doCopyVariantContent(IActiveContext* context) const {
    doVariantContent(context, dtpVariantHierarchyModel::kCopyVariantContent, kinKARNPlanVariantDialogResourceID,
                     "0xa7b00kinKARNCopyVariantContentTitleKey", false, false);
}

// The sibling dialog again, this time copying from the source variant to the chosen ones.
void inKARNPublicationViewPanelActionComponent::doCopySiblingVariantContent(IActiveContext* context) const {
    doVariantContent(context, dtpVariantHierarchyModel::kCopySiblingVariantContent,
                     kinKARNSourceTargetVariantDialogResourceID, "0xa7b00kinKARNUISiblingVariantDialogTitleKey", true,
                     false);
}

// The common course of the four variant actions. The mode sets up the variant model, the dialog
// and title show it, sibling tells whether a source variant takes part, and remove switches from
// copying to removing. It begins no undo step and tells no failure of its own.
void inKARNPublicationViewPanelActionComponent::doVariantContent(IActiveContext* context, int mode, uint32_t dialog,
                                                                 const char* titleKey, bool sibling,
                                                                 bool remove) const {
    // Checked before the dialog: without a document there is nothing to copy into.
    InterfacePtr<IinKARNLogicDocCmd> docCmd = queryContextDocCmd(context, __func__);
    if (!docCmd) return;
    dtpObjectDetail plan = dtpKARNPublicationViewUtils::getSelectionPlan();
    // The mode comes in as a plain int and is cast back, so callers must pass a value of the
    // model's Mode. It is set before the dialog opens, which shows the variants by it.
    dtpVariantHierarchyModel::setOptions(true, static_cast<dtpVariantHierarchyModel::Mode>(mode));
    const ActionVariants variants = chooseVariantsInDialog(dialog, PMString(titleKey), true);
    if (variants.empty()) return;
    plan.workspace = currentUIVersion().workspace;
    HiddenStructurePane hidden;
    // The dialog's list holds the targets; the source is a separate choice, read from the model
    // after the dialog was confirmed.
    if (sibling)
        docCmd->processCopySiblingVariantContent(plan, dtpVariantHierarchyModel::getSelectedSourceVariant(), variants,
                                                 remove);
    else
        docCmd->processVariantContent(plan, variants, remove);
}

// Gives the index of the page in view, or -1 when there is none. The name is optional and is
// written only on success, so callers must test the index before they use it.
int32_t inKARNPublicationViewPanelActionComponent::getCurrentPage(IActiveContext* context, std::wstring* pageName) {
    IDocument* document = context ? context->GetContextDocument() : nullptr;
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "doc");
        return -1;
    }
    IControlView* view = context->GetContextView();
    if (!view) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "cv");
        return -1;
    }
    // No assertion here, unlike above: another kind of view in front is an ordinary situation.
    if (!viewIsLayoutView(view)) return -1;
    Session* session = Session::Current();
    InterfacePtr<ILayoutUIUtils> layout(
        static_cast<ILayoutUIUtils*>(session ? session->QueryUtils(IID_ILAYOUTUIUTILS) : nullptr));
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (!layout || !pages) return -1;
    const UID page = layout->GetCurrentPage(view);
    if (!page.IsValid()) return -1;
    const int32_t index = pages->GetPageIndex(page);
    // Any negative index becomes -1, the one value callers compare with.
    if (index < 0) return -1;
    // The name is the page string as the document shows it, which can differ from the index: index
    // 2 may be page "12".
    if (pageName) *pageName = inKARNStringUtils::toStdWstring(pages->GetPageString(page, false), false);
    return index;
}

// Gives the version ID of the variant chosen in the panel's drop-down, provided it belongs to the
// given plan. In every other case the result is empty, which callers read as "no variant chosen".
std::wstring inKARNPublicationViewPanelActionComponent::getSelectedVariant(const dtpObjectDetail& pagePlan) {
    InterfacePtr<IControlView> panel = queryPublicationViewPanel();
    if (!panel) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "panelData");
        return std::wstring();
    }
    InterfacePtr<IControlView> dropDown(panel->FindWidget(kinKARNVariantDropDownWidgetID, 9999));
    // A hidden drop-down may still have an entry selected, and that must not count as a choice.
    if (!dropDown || !dropDown->IsVisible()) return std::wstring();
    InterfacePtr<IDropDownListController> controller(dropDown, IID_IDROPDOWNLISTCONTROLLER);
    InterfacePtr<IObserver> observer(panel, IID_IOBSERVER);
    // The options are kept by the panel's observer and not in the list control, so an observer of
    // another class yields no variant.
    const auto* panelObserver = dynamic_cast<const inKARNUIPublicationViewPanelObserver*>(observer.get());
    if (!controller || !panelObserver) return std::wstring();
    // The entry chosen, by its place: the observer keeps one variant per entry, in order.
    const int32_t chosen = controller->GetSelected();
    const auto& options = panelObserver->getVariantOptions();
    // The control and the observer's list are separate, so the position is checked against the
    // list: with three options, position 3 and an empty selection of -1 both give an empty result.
    if (chosen < 0 || static_cast<size_t>(chosen) >= options.size()) return std::wstring();
    const std::wstring& version = options[static_cast<size_t>(chosen)].first.versionObjectID;
    const auto& variants = pagePlan.pagePlan.variants;
    // The drop-down may still show the variants of another plan; a version this plan does not have
    // is treated as not chosen.
    const bool ofThePlan = std::any_of(variants.begin(), variants.end(), [&](const dtpPagePlan::Variant& variant) {
        return variant.versionObjectID == version;
    });
    return ofThePlan ? version : std::wstring();
}

IinKARNPlannedPageData* inKARNPublicationViewPanelActionComponent::getPlannedPageData() {
    InterfacePtr<IControlView> panel = queryPublicationViewPanel();
    if (!panel) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "panelData");
        return nullptr;
    }
    InterfacePtr<IControlView> view(panel->FindWidget(kinKARNPlannedPageViewWidgetID, 9999));
    InterfacePtr<IinKARNPlannedPageData> data(view, IID_IINKARNPLANNEDPAGEDATA);
    // Hands the reference over to the caller, who must take it into an InterfacePtr, as the
    // callers here do, or it is not released. The result may be null.
    return data.forget();
}

// Lets the user choose variants and mounts them. The caller sets the dialog's options beforehand.
// The plan is taken by value, so setting the workspace does not touch the caller's copy.
void inKARNPublicationViewPanelActionComponent::mountSelectedVariants(dtpObjectDetail plan,
                                                                      IinKARNLogicDocCmd* docCmd) const {
    const ActionVariants variants = chooseVariantsInDialog(kinKARNPlanVariantDialogResourceID, PMString(), false);
    // A cancelled dialog ends here without an alert, before the failure scope and the hidden pane
    // begin.
    if (variants.empty() || docCmd == nullptr) return;
    plan.workspace = currentUIVersion().workspace;
    FailureScope failures(kPubViewMountFailedKey);
    HiddenStructurePane hidden;
    // Only the call's result decides here, and no undo step is held, so a failed mount is told but
    // not rolled back by this method.
    if (!docCmd->mountPlanVariants(plan, variants)) failures.tellFailure(kPubViewMountFailedKey);
}
