/*
 * Turns the selected page items into the list of frames that template data applies to, and decides
 * from their types which kind of data they take. The questions, the reading and the storing start
 * from getTemplateTarget, which widens a text frame to the graphic frames of its whole story. The
 * can-apply questions need a target with items and are refused by a single misfit. Storing runs
 * through applyTo, which processes a command for the data first and sets the fill tint of the
 * status afterwards.
 */
#include "indesign/uiCode/inKARNUISuiteLayoutCSB.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ICommand.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/IGraphicAttrUtils.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IItemLockData.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/IPageItemTypeUtils.h"
#include "host/session/Session.h"
#include "host/text/IFrameList.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "indesign/logicCode/inKARNLogicIDs.h"

namespace {

InterfacePtr<IPageItemTypeUtils> typeUtils() {
    Session* session = Session::Current();
    return InterfacePtr<IPageItemTypeUtils>(
        static_cast<IPageItemTypeUtils*>(session ? session->QueryUtils(IID_IPAGEITEMTYPEUTILS) : nullptr));
}

// The tint that shows a frame's status record; none for a record outside 1 to 4.
bool statusTint(int32_t status, PMReal& tint) {
    // Records 1 and 3 give a tint of 100, records 2 and 4 a tint of 50. For another value, such as
    // 0, tint stays as it was and the caller must not apply it.
    switch (status) {
    case 1:
    case 3: tint = 100.0; return true;
    case 2:
    case 4: tint = 50.0; return true;
    default: return false;
    }
}

// A text frame as the selection shows it: its text item comes first, or a later item whose
// story runs through more than one frame.
bool isTextFrame(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types = typeUtils();
    if (!types || !types->IsTextFrame(item)) return false;
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    if (!hierarchy) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "itemHier");
        return false;
    }
    // A text item as first child is enough, even if its story has a single frame. Behind a first
    // child of another kind, a text item counts only when its story has at least two frames: the
    // children graphic and text give true for a story of two frames and false for a story of one.
    // An item without children gives false.
    for (int32_t index = 0; index < hierarchy->GetChildCount(); ++index) {
        const UIDRef child(item.GetDataBase(), hierarchy->GetChildUID(index));
        InterfacePtr<IHierarchy> childHier(child, IID_IHIERARCHY);
        if (!childHier) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "multiHier");
            return false;
        }
        InterfacePtr<IMultiColumnTextFrame> text(child, IID_IMULTICOLUMNTEXTFRAME);
        if (index == 0) {
            if (text) return true;
            dtpLogMessage::warning(__FILE__, __LINE__, __func__,
                                   "IsTextFrame, but doesn't have the correct child type");
            continue;
        }
        if (!text) continue;
        InterfacePtr<IFrameList> frames(UIDRef(item.GetDataBase(), text->GetStoryUID()), IID_IFRAMELIST);
        if (frames && frames->GetFrameCount() > 1) return true;
    }
    return false;
}

// Appends the graphic frames of every frame of the text frame's story, each once; false after
// an assertion.
bool appendStoryFrames(const UIDRef& item, UIDList& result) {
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    if (!hierarchy) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "itemHier");
        return false;
    }
    // Declared outside the loop because its being set is what ends the search at the first text
    // child.
    InterfacePtr<IMultiColumnTextFrame> text;
    for (int32_t index = 0; index < hierarchy->GetChildCount() && !text; ++index) {
        const UIDRef child(item.GetDataBase(), hierarchy->GetChildUID(index));
        if (!InterfacePtr<IHierarchy>(child, IID_IHIERARCHY)) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "multiHier");
            return false;
        }
        text = InterfacePtr<IMultiColumnTextFrame>(child, IID_IMULTICOLUMNTEXTFRAME);
    }
    if (!text) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "textFrame");
        return false;
    }
    // The frame list belongs to the story, so it also brings in linked frames that are not
    // selected.
    InterfacePtr<IFrameList> frames(UIDRef(item.GetDataBase(), text->GetStoryUID()), IID_IFRAMELIST);
    if (!frames) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "frameList");
        return false;
    }
    for (int32_t index = 0; index < frames->GetFrameCount(); ++index) {
        const UID frame = frames->GetNthFrameUID(index);
        if (frame == kInvalidUID) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "textFrame2");
            return false;
        }
        InterfacePtr<IHierarchy> frameHier(UIDRef(item.GetDataBase(), frame), IID_IHIERARCHY);
        if (!frameHier) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "textHier");
            return false;
        }
        // The text item's parent is the graphic frame that holds it.
        const UID graphicFrame = frameHier->GetParentUID();
        // With two linked frames both selected, the first call appends both and the second finds
        // them here and adds nothing. Without the test the same frame would be listed, and
        // handled, twice.
        if (!result.Contains(graphicFrame)) result.Append(graphicFrame);
    }
    return true;
}

}  // namespace

// Selection order is kept, with each text frame widened in place. Selecting an image frame and
// then the second frame of a three-frame story, each in its own graphic frame, yields the image
// frame followed by the three story frames in story order.
UIDList inKARNUISuiteLayoutCSB::getTemplateTarget() const {
    InterfacePtr<ILayoutTarget> target(static_cast<ILayoutTarget*>(QueryInterface(IID_ILAYOUTTARGET)));
    const UIDList selected = target ? target->GetUIDList(kStripStandoffs | kDontStripIfParentLocked) : UIDList();
    // isTextFrame answers false when the utilities are missing, so without this test text frames
    // would enter the list as plain items and their stories would not be followed.
    if (!typeUtils()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageItemTypeUtils");
        return UIDList();
    }
    UIDList result(selected.GetDataBase());
    for (int32_t index = 0; index < selected.Length(); ++index) {
        const UIDRef item = selected.GetRef(index);
        if (!isTextFrame(item)) {
            result.Append(item.GetUID());
        } else if (!appendStoryFrames(item, result)) {
            // A story that can't be resolved empties the whole target, including frames already
            // collected, instead of leaving a partial list. The can-apply questions and canEdit
            // then answer false.
            return UIDList();
        }
    }
    return result;
}

// No test of the type utilities is needed here: without them getTemplateTarget returns an empty
// list.
bool inKARNUISuiteLayoutCSB::canApplyinKARNTemplateTextFrameData() {
    const UIDList target = getTemplateTarget();
    if (target.IsEmpty()) return false;
    for (int32_t index = 0; index < target.Length(); ++index)
        if (!isTextFrame(target.GetRef(index))) return false;
    return true;
}

bool inKARNUISuiteLayoutCSB::canApplyinKARNTemplateAssetFrameData() {
    const UIDList target = getTemplateTarget();
    InterfacePtr<IPageItemTypeUtils> types = typeUtils();
    if (target.IsEmpty() || !types) return false;
    for (int32_t index = 0; index < target.Length(); ++index) {
        const UIDRef item = target.GetRef(index);
        // Graphic frame data alone is not enough. Text frames, buttons and multi-state objects are
        // turned away even if they have it, because they belong to the text and active-item
        // questions.
        if (!InterfacePtr<IGraphicFrameData>(item, IID_IGRAPHICFRAMEDATA) || isTextFrame(item) ||
            types->IsButton(item) || types->IsMultiStateObject(item))
            return false;
    }
    return true;
}

namespace {
// Looks at the direct parent only, so a group nested deeper inside a state does not count as a
// state itself.
bool parentIsMultiState(const IPageItemTypeUtils& types, const UIDRef& item) {
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    return hierarchy && types.IsMultiStateObject(UIDRef(item.GetDataBase(), hierarchy->GetParentUID()));
}
}  // namespace

bool inKARNUISuiteLayoutCSB::canApplyinKARNTemplateGroupFrameData() {
    const UIDList target = getTemplateTarget();
    InterfacePtr<IPageItemTypeUtils> types = typeUtils();
    if (target.IsEmpty() || !types) return false;
    for (int32_t index = 0; index < target.Length(); ++index) {
        const UIDRef item = target.GetRef(index);
        // A group that is a state is refused here and accepted by
        // canApplyinKARNTemplateActiveItemData, which uses the same parent test the other way
        // round.
        if (!types->IsGroup(item) || parentIsMultiState(*types, item)) return false;
    }
    return true;
}

// Buttons and multi-state objects are the host's active items; a group that is a state of a
// multi-state object counts as one.
bool inKARNUISuiteLayoutCSB::canApplyinKARNTemplateActiveItemData() {
    const UIDList target = getTemplateTarget();
    InterfacePtr<IPageItemTypeUtils> types = typeUtils();
    if (target.IsEmpty() || !types) return false;
    for (int32_t index = 0; index < target.Length(); ++index) {
        const UIDRef item = target.GetRef(index);
        const bool active = types->IsButton(item) || types->IsMultiStateObject(item);
        if (!active && !(types->IsGroup(item) && parentIsMultiState(*types, item))) return false;
    }
    return true;
}

// The first target item speaks for the whole selection; different data on later items goes
// unnoticed. With an empty target or a missing interface, holder keeps what the caller put into
// it.
void inKARNUISuiteLayoutCSB::getinKARNPageItemData(dtpKARNPageItemDataHolder& holder) {
    const UIDList target = getTemplateTarget();
    if (target.IsEmpty()) return;
    InterfacePtr<IinKARNPageItemData> data(target.GetRef(0), IID_IINKARNPAGEITEMDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "data");
        return;
    }
    holder = data->getData();
}

// Hands the same holder to the whole target at once, whereas applyToEach starts from each item's
// own data.
int32_t inKARNUISuiteLayoutCSB::applyinKARNPageItemData(const dtpKARNPageItemDataHolder& holder) {
    return applyTo(getTemplateTarget(), holder);
}

int32_t inKARNUISuiteLayoutCSB::applyTo(const UIDList& target, const dtpKARNPageItemDataHolder& holder) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kinKARNSetPageItemDataCmdBoss));
    if (!command) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setDataCmd");
        return 1;
    }
    // The command carries the new data in a page-item data interface of its own, which has to be
    // filled, along with the item list, before the command is processed.
    InterfacePtr<IinKARNPageItemData> data(command, IID_IINKARNPAGEITEMDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setData");
        return 1;
    }
    data->setData(holder);
    command->SetItemList(target);
    const ErrorCode result = CmdUtils::ProcessCommand(command);
    // The tint follows only a successful data command, so the fill does not show a status that
    // failed to be stored.
    if (result != 0) return result;
    PMReal tint = 0;
    // A status without a tint leaves the fill alone and still counts as success. An empty target
    // also ends here, after the command has run with an empty list.
    if (target.IsEmpty() || !statusTint(holder.statusRecord, tint)) return 0;
    Session* session = Session::Current();
    InterfacePtr<IGraphicAttrUtils> graphics(
        static_cast<IGraphicAttrUtils*>(session ? session->QueryUtils(IID_IGRAPHICATTRUTILS) : nullptr));
    if (!graphics) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "cmd");
        return 1;
    }
    // An error from this call is returned although the data command has already succeeded.
    return graphics->ApplyFillTint(target, tint);
}

// The selection can be followed to an object under exactly the condition for asset data: a target
// with items, all of them asset frames.
bool inKARNUISuiteLayoutCSB::isGotoSelectionPossible() { return canApplyinKARNTemplateAssetFrameData(); }

// Reports the first target item, or a null reference when there is none. The range arguments are
// left untouched, so callers must not read a text range from them.
void inKARNUISuiteLayoutCSB::getSelectionProperties(bool, UIDRef& ref, int64_t&, int64_t&) {
    const UIDList target = getTemplateTarget();
    ref = target.IsEmpty() ? UIDRef() : target.GetRef(0);
}

bool inKARNUISuiteLayoutCSB::canEdit() {
    const UIDList target = getTemplateTarget();
    if (target.IsEmpty()) return false;
    for (int32_t index = 0; index < target.Length(); ++index)
        if (!getCanEdit(target.GetRef(index))) return false;
    return true;
}

bool inKARNUISuiteLayoutCSB::getCanEdit(const UIDRef& item) const {
    // Lock data on the item itself decides alone, without a look at its descendants.
    if (InterfacePtr<IItemLockData> lock(item, IID_IITEMLOCKDATA); lock) return !lock->GetInsertLock();
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    if (!hierarchy) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "hier");
        return false;
    }
    // Collects the descendants that carry lock data, whether or not they are locked. Each of them
    // then answers by its own lock, so the recursion goes no deeper than one call.
    UIDList locked(item.GetDataBase());
    hierarchy->GetDescendants(&locked, IID_IITEMLOCKDATA);
    // With no lock data on the item or below it there is nothing to base a yes on, so it counts as
    // not editable.
    if (locked.IsEmpty()) return false;
    for (int32_t index = 0; index < locked.Length(); ++index)
        if (!getCanEdit(locked.GetRef(index))) return false;
    return true;
}
