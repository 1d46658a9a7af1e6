/*
 * Works out, for each action in the list, whether it is enabled, ticked or greyed, and for some
 * also the name it shows. Facts that several actions share are gathered before the loop from the
 * selection suite, the application data, the structure tree and the tree model; a few cases ask
 * the suite or the server connection themselves. The pass also has a side effect: it sets
 * fConvertToTags, which doConvertToKARNLinks later reads to choose its title, undo step name and
 * alert heading. The update therefore has to run before that command for its wording to match the
 * selection.
 */
#include "indesign/uiCode/inKARNUIActionComponent.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNUtils.h"
#include "generic/ui/dtpKARNTreeViewUtils.h"
#include "generic/ui/dtpNodeValue.h"
#include "generic/ui/dtpTreeModel.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IActiveContext.h"
#include "host/ui/IControlView.h"
#include "indesign/uiCode/IinKARNUISuite.h"
#include "indesign/uiCode/dtpUIDBInterface.h"

#include <array>
#include <string_view>

using namespace inKARNUIActions;

IinKARNUISuite* querySelectionSuite(IActiveContext* context);

namespace {

constexpr int16_t kEnabled = kEnabledAction;
// Carries the enabled bit as well, so a ticked entry can still be chosen to untick it.
constexpr int16_t kChecked = kEnabledAction | kSelectedAction;

int16_t enabledIf(bool condition) { return condition ? kEnabled : kDisabled_Unselected; }
// A false condition gives an enabled entry without a tick, not a greyed one. A caller that wants
// it greyed must pick kDisabled_Unselected itself, as the galley and free space cases do.
int16_t checkedIf(bool condition) { return condition ? kChecked : kEnabled; }

PMString key(std::string_view text) { return PMString(text, true); }

// The user types of server documents that open as documents.
bool opensAsDocument(const std::wstring& userType) {
    // The match is exact, including case and the blank in the last entry.
    static constexpr std::array<std::wstring_view, 4> kTemplates{
        L"varel.ProductTemplate.InDesign", L"varel.PriceTemplate.InDesign", L"varel.PageTemplate.InDesign",
        L"varel.Master Document.InDesign"};
    if (userType == dtpKARNStringSupport::INDESIGN_DOCUMENT) return true;
    for (const std::wstring_view type : kTemplates)
        if (userType == type) return true;
    return false;
}

}  // namespace

void inKARNUIActionComponent::UpdateActionStates(IActiveContext* context, IActionStateList* list,
                                                 IControlView* widget) {
    if (list == nullptr) return;
    // What the selection allows, asked once.
    InterfacePtr<IinKARNUISuite> suite(querySelectionSuite(context));
    // Each flag is false when there is no suite. A case that has found canEdit or canMark true can
    // therefore call the suite without testing the pointer again.
    const bool gotoPossible = suite && suite->isGotoSelectionPossible();
    const bool canEdit = suite && suite->canEdit();
    const bool serverTable = suite && suite->isVarelTable();
    const bool canMark = suite && suite->canMarkAsPlaceOf();
    const bool assetFrame = suite && suite->canApplyinKARNTemplateAssetFrameData();
    const bool textFrame = suite && suite->canApplyinKARNTemplateTextFrameData();

    const dtpKARNAppDataHolder& app = dtpKARNUtils::getKARNAppDataHolder(false);
    const bool document = context && context->GetContextDocument();
    // The structure tree's selection: its first node bound to the current version, and the
    // node itself when it is the only one.
    dtpKARNPageItemDataHolder tree;
    std::wstring userType;
    // Fills both arguments. The loop takes an empty tree.object to mean that there is no tree
    // object to act on.
    dtpKARNTreeViewUtils::getFirstSelection(tree, userType);
    const std::vector<dtpNodeValue> selectedNodes = dtpKARNTreeViewUtils::getSelected();
    // Points into selectedNodes, so the vector must stay alive and unchanged until the loop ends.
    // It is null both for no selection and for several nodes, and the cases below test oneNode
    // before they use it.
    const dtpNodeValue* node = selectedNodes.size() == 1 ? &selectedNodes.front() : nullptr;
    const bool oneNode = node != nullptr;
    const bool marking = dtpTreeModel::it()->markMountedItems;

    for (int32_t n = 0; n < list->Length(); ++n) {
        const ActionID action = list->GetNthAction(n);
        switch (action.Get()) {
        case kSnapToColumn.Get(): list->SetNthActionState(n, checkedIf(app.snapToColumn)); break;
        // Galley place and free space exclude each other: while one is on, the other is greyed.
        // With galleyPlace true and freeSpace false, kGalleyPlace is ticked and kFreeSpace
        // disabled until the first is switched off.
        case kGalleyPlace.Get():
            list->SetNthActionState(n, app.freeSpace ? kDisabled_Unselected : checkedIf(app.galleyPlace));
            break;
        case kFreeSpace.Get():
            list->SetNthActionState(n, app.galleyPlace ? kDisabled_Unselected : checkedIf(app.freeSpace));
            break;
        case kGotoSelection.Get():
        case kShowSelectionInClient.Get():
        case kWriteBackSelection.Get(): list->SetNthActionState(n, enabledIf(gotoPossible)); break;
        // Updating changes the placed content, so being able to go to the selection is not enough;
        // it must be editable too.
        case kUpdateSelection.Get():
        case kForceUpdateSelection.Get(): list->SetNthActionState(n, enabledIf(gotoPossible && canEdit)); break;
        case kShowTreeSelectionInClient.Get():
        case kUnplace.Get():
        case kReplace.Get(): list->SetNthActionState(n, enabledIf(!tree.object.empty())); break;
        case kMarkAsPlaceOf.Get():
            // The order of the tests matters: oneNode guards the access to node, and canEdit
            // guarantees a suite for isMarkedPlaceOf in the other branch.
            if (!oneNode || node->objectRef.empty() || !canEdit || !canMark)
                list->SetNthActionState(n, kDisabled_Unselected);
            else
                list->SetNthActionState(n, checkedIf(suite->isMarkedPlaceOf(node->objectRef)));
            break;
        case kConvertToLinks.Get():
            // An object converts the page to a product template; a value, table or asset links
            // content of a frame of its own kind, so the selection must offer such a frame.
            if (!document || !oneNode) {
                list->SetNthActionState(n, kDisabled_Unselected);
            } else if (node->type == dtpNodeValue::kObject) {
                list->SetNthActionState(n, kEnabled);
                // The flag changes only in branches that enable the action. A greyed entry thus
                // keeps its last wording: after an object, selecting an asset without an asset
                // frame disables the entry but leaves the product template name.
                fConvertToTags = false;
            } else if (node->type == dtpNodeValue::kAttributeValue || node->type == dtpNodeValue::kTable) {
                list->SetNthActionState(n, enabledIf(textFrame));
                if (textFrame) fConvertToTags = true;
            } else if (node->type == dtpNodeValue::kAsset) {
                list->SetNthActionState(n, enabledIf(assetFrame));
                if (assetFrame) fConvertToTags = true;
            } else {
                list->SetNthActionState(n, kDisabled_Unselected);
            }
            // Set on each pass, greyed or not, so the name follows the flag and not the node type
            // directly.
            list->SetNthActionName(n, key(fConvertToTags ? "0xa7b00kinKARNUIConvertToKARNTagsKey"
                                                         : "0xa7b00kinKARNUIConvertToKARNProductTemplateKey"));
            break;
        case kMarkMountedItems.Get():
            list->SetNthActionState(n, document ? checkedIf(marking) : kDisabled_Unselected);
            break;
        case kRefreshMountedItems.Get(): list->SetNthActionState(n, enabledIf(document && marking)); break;
        case kOpenServerDocument.Get():
            // The type is tested as well as the object, because a tree object of another user type
            // can be unplaced or replaced but not opened as a document.
            list->SetNthActionState(n, enabledIf(!tree.object.empty() && opensAsDocument(userType)));
            break;
        case kReload.Get(): list->SetNthActionState(n, enabledIf(dtpUIDBInterface::isConnected())); break;
        case kDisplayStatus.Get():
        case kCycleStatus.Get(): {
            dtpKARNPageItemDataHolder data;
            if (canEdit) suite->getinKARNPageItemData(data);
            // The record is fetched only when canEdit holds, and that test comes first here, so an
            // unfilled record is not consulted. A record of 0 greys both status actions and leaves
            // their names alone.
            if (!canEdit || data.statusRecord == 0) {
                list->SetNthActionState(n, kDisabled_Unselected);
                break;
            }
            list->SetNthActionState(n, kEnabled);
            // Both actions use this test but take opposite keys. A record of 1 or 3 gives
            // kDisplayStatus its False key and kCycleStatus its True key; a record of 2 gives the
            // True key and the False key.
            const bool onOrPending = data.statusRecord == 1 || data.statusRecord == 3;
            if (action == kDisplayStatus)
                list->SetNthActionName(n, key(onOrPending ? "0xa7b00kinKARNUIDisplayStatusFalseKey"
                                                          : "0xa7b00kinKARNUIDisplayStatusTrueKey"));
            else
                list->SetNthActionName(
                    n, key(onOrPending ? "0xa7b00kinKARNUISetStatusTrueKey" : "0xa7b00kinKARNUISetStatusFalseKey"));
            break;
        }
        case kUpdateTable.Get():
        case kForceUpdateTable.Get():
        case kUpdateTableContent.Get():
        case kForceUpdateTableContent.Get(): list->SetNthActionState(n, enabledIf(serverTable)); break;
        case kBuildTemplateList.Get(): list->SetNthActionState(n, kEnabled); break;
        case kAutoPlaceBelow.Get(): list->SetNthActionState(n, enabledIf(oneNode)); break;
        case kSaveTemplateAsDocument.Get(): list->SetNthActionState(n, enabledIf(document)); break;
        case kTypeAheadSearch.Get():
            list->SetNthActionState(n, kEnabled);
            // The search below name needs a widget, that widget's ID and exactly one selected
            // node. If one of them is missing, the plain search name is used, and the action stays
            // enabled either way.
            list->SetNthActionName(
                n, key(widget && widget->GetWidgetID() == WidgetID(0xa7b04) && oneNode ? "0xa7b00kinKARNSearchBelowKey"
                                                                                       : "0xa7b00kinKARNSearchKey"));
            break;
        // Actions not listed above keep the state the list already holds for them.
        default: break;
        }
    }
}
