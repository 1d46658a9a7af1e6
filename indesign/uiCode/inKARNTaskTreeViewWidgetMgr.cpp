/*
 * Builds and fills the rows of the task tree. Each node gets the same row resource, and
 * ApplyNodeIDToWidget then looks up the node's path in the task model and sets the row's text,
 * icon, tip, colours and font by whether it is a group or a task. The helpers above it compose the
 * texts and judge the deadline. The layout comes last, since the text's position follows from the
 * indented expander, and the base class finishes the row.
 */
#include "indesign/uiCode/inKARNTaskTreeViewWidgetMgr.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNURL.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpKARNTaskPanelUtils.h"
#include "generic/ui/dtpTaskTreeController.h"
#include "host/cmd/IStringData.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/ITextStyleSpec.h"
#include "host/ui/UIState.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNTaskPanelIDs.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "indesign/uiCode/inKARNUIObjTypeIconCustomView.h"

#include <ctime>

namespace {

// A group without a name is labelled as not belonging to a publication. The controller's summary
// follows in brackets, which are left out when it is empty.
std::wstring groupText(const dtpTaskTreeNodeValue& group, const dtpIntPath& path) {
    std::wstring text =
        group.name.empty()
            ? dtpKARNStringSupport::getLocalisedString("0xa7b00kinKARNUITaskPanelNonPublicationKey")
            : dtpKARNStringSupport::getLocalisedString("0xa7b00kinKARNUITaskPanelPublicationKey") + group.name;
    const std::wstring summary = dtpTaskTreeController::it().getSummaryText(path);
    if (!summary.empty()) text += L" (" + summary + L")";
    return text;
}

// A workflow task reads its planned page and node, the node's object id when asked for, then
// the task name.
std::wstring workflowTaskText(const dtpTaskTreeNodeValue& value) {
    const dtpTaskInfo& task = value.task;
    std::wstring label;
    // A page number below 1 counts as no planned page, and the label starts with the bare node
    // name.
    if (task.plannedPageNumber < 1) {
        label = task.nodeName;
    } else {
        label = std::to_wstring(task.plannedPageNumber);
        // The check also protects front and back below, which must not be called on an empty
        // string.
        if (!task.nodeName.empty()) {
            // Avoids doubled brackets: page 12 with the node name Intro or (Intro) gives "12
            // (Intro)" both times. With the id 42 shown and the task name Proof, the row reads "12
            // (Intro) [42] - Proof".
            const bool enclosed = task.nodeName.front() == L'(' && task.nodeName.back() == L')';
            label += enclosed ? L" " + task.nodeName : L" (" + task.nodeName + L")";
        }
    }
    if (dtpKARNUtils::getKARNAppDataHolder(false).showIdAfterName)
        label += L" [" + dtpKARNURL(task.nodeURL).getObjectRef().objectID + L"]";
    return label + L" - " + value.taskName;
}

bool isOverdue(const dtpTaskInfo& task) {
    // A copy, because mktime normalises the structure it is given. It takes the fields as local
    // time.
    std::tm deadline = task.deadline;
    const std::time_t due = std::mktime(&deadline);
    // mktime returns -1 for a time it cannot represent; such a deadline does not count as overdue.
    return due != static_cast<std::time_t>(-1) && due < std::time(nullptr);
}

}  // namespace

IControlView* inKARNTaskTreeViewWidgetMgr::CreateWidgetForNode(const NodeID&) const {
    return CreateRowFromResource(kinKARNTaskTreeRowResourceID);
}

WidgetID inKARNTaskTreeViewWidgetMgr::GetWidgetTypeForNode(const NodeID&) const { return kinKARNTaskRowWidgetType; }

PMReal inKARNTaskTreeViewWidgetMgr::GetIndentForNode(const NodeID& node) const {
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return 10.0;
    }
    // Ten units for each step of the path, so a path of two steps is indented by 20.
    return 10.0 * static_cast<double>(id->getPath().size());
}

bool inKARNTaskTreeViewWidgetMgr::ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) const {
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return false;
    }
    InterfacePtr<ITreeViewController> controller(this, IID_ITREEVIEWCONTROLLER);
    if (!controller) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeController");
        return false;
    }
    const dtpIntPath& path = id->getPath();
    const dtpTaskTreeModel& model = dtpTaskTreeModel::it();
    const auto found = model.find(path);
    // A node the model does not hold is left to the base class, with none of the row's own widgets
    // touched.
    if (found == model.end()) return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
    // A copy, so the calls below do not depend on the model keeping this entry.
    const dtpTaskTreeNodeValue value = found->second;

    const IControlViewIPanelControlDataAdaptor adaptor(widget);
    inKARNWidget expander(kinKARNTreeNodeExpanderWidgetID);
    expander.activate(adaptor);
    inKARNRowTextWidget text(kinKARNTaskRowTextWidgetID);
    text.activate(adaptor);
    inKARNObjectIconWidget icon(kinKARNTaskRowIconWidgetID);
    icon.activate(adaptor);
    expander.setVisible(dtpTaskTreeController::it().isExpandable(path));
    // Hidden first for every row and shown again only for workflow tasks, so a row widget used
    // before does not keep an old icon.
    icon.hide();

    if (value.type == dtpTaskTreeNodeValue::Group) {
        text.setString(groupText(value, path), false);
    } else if (value.type == dtpTaskTreeNodeValue::Task) {
        std::wstring rowText;
        if (value.task.karnFlowSpecifics) {
            rowText = workflowTaskText(value);
            icon.setIconName(value.task.nodeUserObjectType);
            icon.show();
        } else {
            rowText = value.taskName;
            if (!value.description.empty()) rowText += L": " + value.description;
        }
        text.setString(rowText, false);

        // The tip is optional: a widget without string data goes without one, whereas a missing
        // font or colour interface below ends the call with false.
        if (InterfacePtr<IStringData> tip(widget, IID_ISTRINGDATA); tip) {
            const std::wstring comment = dtpKARNTaskPanelUtils::getTaskComment(value.task);
            tip->Set(inKARNStringUtils::toPMString(comment.empty() ? rowText : rowText + L"\n" + comment));
        }

        IControlView* textView = text.getControlView();
        InterfacePtr<IUIFontSpec> font(textView, IID_IUIFONTSPEC);
        InterfacePtr<IUIColorSpec> colour(textView, IID_IUICOLORSPEC);
        if (!font) dtpAssert::method(__FILE__, __LINE__, __func__, "fontSpec");
        if (!colour) dtpAssert::method(__FILE__, __LINE__, __func__, "colorSpec");
        if (!font || !colour) return false;
        if (isOverdue(value.task)) {
            colour->SetRGBColor(IUIColorSpec::kText, 0.9, 0, 0);
            colour->SetRGBColor(IUIColorSpec::kHiliteText, 0.9, 0, 0);
        } else {
            // Both branches set both colours; otherwise a row that once showed an overdue task
            // would stay red.
            colour->SetInterfaceColor(IUIColorSpec::kText, IUIColorSpec::kTextColorIndex);
            colour->SetInterfaceColor(IUIColorSpec::kHiliteText, IUIColorSpec::kHiliteTextColorIndex);
        }
        // Tasks that are free stand out in bold, in the normal and the highlighted state alike.
        const bool free = dtpKARNTaskPanelUtils::getTaskLockState(value.task) == dtpKARNTaskPanelUtils::Free;
        font->SetFontID(free ? kDialogWindowBoldFont : kDialogWindowFont);
        font->SetHiliteFontID(free ? kDialogWindowBoldFont : kDialogWindowFont);
    }

    // The expander has to move first, as the text starts where its frame ends. The text's right
    // edge is noted before the shift and set again after it, so the indent comes out of the text's
    // width: with a right edge of 200 and an expander now ending at 32, the text runs from 32 to
    // 200.
    expander.shiftLeftTo(GetIndentForNode(node));
    const double right = text.getRight();
    if (IControlView* expanderView = expander.getControlView())
        text.shiftLeftTo(expanderView->GetFrame().Right());
    text.setRight(right);
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
}
