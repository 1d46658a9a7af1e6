/*
 * Edits table line styles on a static working copy that the controller, the dialog observer and
 * the row observers share. Opening loads the copy and the colour names first and then builds the
 * tree, because each row fills itself from both when its observer attaches. Row edits go into the
 * copy at once, while the four table-wide insets stay in their fields until ApplyDialogFields
 * collects them and stores everything in the document. Whatever changes the number of styles has
 * to rebuild the list afterwards.
 */
#include "indesign/uiCode/inKARNUILSDialogController.h"

#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpProcessReset.h"
#include "host/core/IDFile.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/ISwatchUtils.h"
#include "host/session/ISubject.h"
#include "host/session/Session.h"
#include "host/ui/IActiveContext.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/ILayoutUIUtils.h"
#include "host/ui/IStrokeTypeUtils.h"
#include "host/ui/ITreeView.h"
#include "host/ui/OpenFileChooser.h"
#include "host/ui/UIIDs.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNTreeViewWidget.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "indesign/uiCode/inKARNUILSIDs.h"
#include "indesign/uiCode/inKARNUIQueryParent.h"
#include "indesign/uiCode/inKARNUIUtils.h"

#include <algorithm>
#include <functional>
#include <string_view>

// One instance for the whole process: the observers reach both statics without a pointer to the
// controller, so two dialogs open at once would edit the same data.
dtpLineStyleMap inKARNUILSDialogController::fLineStyleMap;
std::vector<std::wstring> inKARNUILSDialogController::fColourList;

namespace {

// Puts both statics back to their empty state; the registration below hands this function to
// dtpProcessReset during static initialisation.
void forgetLineStyles() {
    inKARNUILSDialogController::fLineStyleMap = dtpLineStyleMap();
    inKARNUILSDialogController::fColourList.clear();
}
const dtpProcessReset::Registration kResetLineStyles(&forgetLineStyles);

dtpLineStyleMap& workingCopy() { return inKARNUILSDialogController::fLineStyleMap; }

// The stroke utilities of the host's utilities object; null, after the assertion, when the
// host has none.
InterfacePtr<IStrokeTypeUtils> lsStrokeUtils(const char* function) {
    Session* session = Session::Current();
    // A missing session and a missing interface end in the same null pointer. The caller passes
    // its own name so that the assertion points to it and not to this helper. Callers still have
    // to test the result.
    InterfacePtr<IStrokeTypeUtils> utils(
        static_cast<IStrokeTypeUtils*>(session ? session->QueryUtils(IID_ISTROKETYPEUTILS) : nullptr));
    if (!utils) dtpAssert::method(__FILE__, __LINE__, function, "strokeTypeUtils");
    return utils;
}

// The row table: which number edit shows which real property.
struct lsNumberField {
    WidgetID widget;
    dtpLineStyleMap::StyleDouble property;
};
// fill, Update and lsRowInterests all walk this table, so one new entry is enough to have a number
// shown, observed and written back.
constexpr lsNumberField kLSRowNumbers[] = {
    {kinKARNUILSRowWeightWidgetID, dtpLineStyleMap::StyleWeight},
    {kinKARNUILSRowLeftInsetWidgetID, dtpLineStyleMap::StyleLeftInset},
    {kinKARNUILSRowRightInsetWidgetID, dtpLineStyleMap::StyleRightInset},
    {kinKARNUILSRowAboveInsetWidgetID, dtpLineStyleMap::StyleAboveInset},
    {kinKARNUILSRowBelowInsetWidgetID, dtpLineStyleMap::StyleBelowInset},
    {kinKARNUILSRowTintWidgetID, dtpLineStyleMap::StyleTint},
    {kinKARNUILSRowGapTintWidgetID, dtpLineStyleMap::StyleGapTint},
};
// Used for observing only. fill and Update name the two colour widgets themselves, so another
// colour column needs changes there as well as here.
constexpr WidgetID kLSRowColours[] = {kinKARNUILSRowColourWidgetID, kinKARNUILSRowGapColourWidgetID};

// The four table-wide insets and the dialog widgets that show them.
struct lsMapInset {
    WidgetID widget;
    double dtpLineStyleMap::*inset;
};
// Opening and applying both walk this table, so each inset is read back from the same field that
// showed it.
constexpr lsMapInset kLSMapInsets[] = {
    {kinKARNUILSLeftInsetWidgetID, &dtpLineStyleMap::leftInset},
    {kinKARNUILSAboveInsetWidgetID, &dtpLineStyleMap::aboveInset},
    {kinKARNUILSRightInsetWidgetID, &dtpLineStyleMap::rightInset},
    {kinKARNUILSBelowInsetWidgetID, &dtpLineStyleMap::belowInset},
};

// The line type kept for a stroke type: its class's low 16 bits.
std::uint64_t lsLineType(ClassID strokeClass) { return strokeClass.Get() & 0xFFFFu; }

}  // namespace

// ---- Controller ----

void inKARNUILSDialogController::InitializeDialogFields(IActiveContext*) {
    // Loading comes before initTree: the tree asks for the number of styles and the rows read
    // their contents from here. It also overwrites edits that an earlier, cancelled opening left
    // in the copy.
    fLineStyleMap = inKARNUIUtils::getKARNDocDataHolder().lineStyles;
    buildColourList();
    initTree();
    const DialogControllerIPanelControlDataAdaptor dialog(this);
    for (const lsMapInset& inset : kLSMapInsets) {
        inKARNNumberEditWidget field(inset.widget);
        field.activate(dialog);
        // The member pointer picks the inset: for the first table entry this reads
        // fLineStyleMap.leftInset. The dot in inset.inset binds tighter than the member-pointer
        // operator, so no brackets are needed.
        field.setValue(fLineStyleMap.*inset.inset, false);
    }
}

// The insets are not observed, so their fields are read only now; the rows have already written
// their changes. The document's data is fetched again and only its line styles are replaced, so
// the other members go back as they were just read.
void inKARNUILSDialogController::ApplyDialogFields(IActiveContext*, WidgetID) {
    const DialogControllerIPanelControlDataAdaptor dialog(this);
    for (const lsMapInset& inset : kLSMapInsets) {
        inKARNNumberEditWidget field(inset.widget);
        field.activate(dialog);
        fLineStyleMap.*inset.inset = field.getValue();
    }
    dtpKARNDocDataHolder holder = inKARNUIUtils::getKARNDocDataHolder();
    holder.lineStyles = fLineStyleMap;
    inKARNUIUtils::setKARNDocData(holder);
}

int32_t inKARNUILSDialogController::getNodeType() const { return kinKARNUILSRowResourceID; }

// A flat list with one child for each style of the working copy. The number changes as soon as a
// style is added or erased, which is why the tree has to be rebuilt after that.
std::size_t inKARNUILSDialogController::getNumChildren() const { return fLineStyleMap.styles.size(); }

void inKARNUILSDialogController::buildColourList() {
    // Emptied before anything can fail, so names from a formerly open document are not offered
    // when the utilities or the front document are missing.
    fColourList.clear();
    Session* session = Session::Current();
    InterfacePtr<ILayoutUIUtils> layout(
        static_cast<ILayoutUIUtils*>(session ? session->QueryUtils(IID_ILAYOUTUIUTILS) : nullptr));
    InterfacePtr<ISwatchUtils> swatches(
        static_cast<ISwatchUtils*>(session ? session->QueryUtils(IID_ISWATCHUTILS) : nullptr));
    if (!layout || !swatches) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "colourUtils");
        return;
    }
    const UIDRef front = layout->GetFrontDocument();
    // No open document is a normal case and passes without an assertion; the colour drop-downs
    // then simply have no entries.
    if (front.IsNull()) return;
    for (const PMString& name : swatches->GetSwatchNames(front.GetDataBase()))
        fColourList.push_back(inKARNStringUtils::toStdWstring(name, false));
}

void inKARNUILSDialogController::initTree() {
    const DialogControllerIPanelControlDataAdaptor dialog(this);
    inKARNTreeViewWidget list(kinKARNUILSListWidgetID);
    list.activate(dialog);
    // A null control view after activate means that the dialog has no such list; there is nothing
    // to build then.
    if (!list.getControlView()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeView");
        return;
    }
    list.changeRoot(false);
}

// Changes the working copy and nothing on screen. The caller rebuilds the list afterwards, as
// loadStyles does.
void inKARNUILSDialogController::importLineStyles(const dtpLineStyleMap& styles) {
    fLineStyleMap.importLineStyles(styles);
}

// ---- Dialog observer ----

namespace {
// AutoAttach and AutoDetach share this array, so each button attached is also detached. A new
// button needs an entry here and a branch in Update.
constexpr WidgetID kLSButtons[] = {kinKARNUILSNewButtonWidgetID, kinKARNUILSDeleteButtonWidgetID,
                                   kinKARNUILSLoadButtonWidgetID};
}  // namespace

void inKARNUILSDialogObserver::AutoAttach() {
    for (const WidgetID button : kLSButtons) AttachToWidget(button, IID_IBOOLEANCONTROLDATA);
    AttachToWidget(kinKARNUILSListWidgetID, IID_ITREEVIEWCONTROLLER);
    // No selection message has arrived yet, so the delete button's first state is set by hand.
    enableDelete();
    CDialogObserver::AutoAttach();
}

void inKARNUILSDialogObserver::AutoDetach() {
    // Has to name the same widgets and interests as AutoAttach, or an observer would stay
    // attached.
    for (const WidgetID button : kLSButtons) DetachFromWidget(button, IID_IBOOLEANCONTROLDATA);
    DetachFromWidget(kinKARNUILSListWidgetID, IID_ITREEVIEWCONTROLLER);
    CDialogObserver::AutoDetach();
}

void inKARNUILSDialogObserver::Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) {
    const WidgetID widget = WidgetOf(subject);
    // The selection message only affects the delete button and goes no further.
    if (widget == kinKARNUILSListWidgetID && change == kListSelectionChangedMessage) {
        enableDelete();
        return;
    }
    // A button acts when it reports the true state. Its other messages, and those of other
    // widgets, go on to the base class.
    if (change == kTrueStateMessage) {
        if (widget == kinKARNUILSNewButtonWidgetID) return newStyle();
        if (widget == kinKARNUILSDeleteButtonWidgetID) return deleteSelected();
        if (widget == kinKARNUILSLoadButtonWidgetID) return loadStyles();
    }
    CDialogObserver::Update(change, subject, protocol, changedBy);
}

// Does for the observer what initTree does for the controller. Called once the working copy has
// its new styles, because the rows read it while they are built.
void inKARNUILSDialogObserver::rebuildList() {
    const ObserverIPanelControlDataAdaptor dialog(this);
    inKARNTreeViewWidget list(kinKARNUILSListWidgetID);
    list.activate(dialog);
    if (!list.getControlView()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeView");
        return;
    }
    list.changeRoot(false);
}

void inKARNUILSDialogObserver::enableDelete() {
    const ObserverIPanelControlDataAdaptor dialog(this);
    inKARNTreeViewWidget list(kinKARNUILSListWidgetID);
    inKARNWidget remove(kinKARNUILSDeleteButtonWidgetID);
    list.activate(dialog);
    remove.activate(dialog);
    std::vector<NodeID> selected;
    list.getSelectedNodes(selected);
    // The host is asked for the selection each time; the observer keeps no copy of it that could
    // grow stale.
    remove.setEnable(!selected.empty());
}

void inKARNUILSDialogObserver::newStyle() {
    // The result of the dialog is not asked for: the list is rebuilt even if no style was added.
    // The delete button comes last, since its state depends on the selection left after the
    // rebuild.
    inKARNUIUtils::showDialog(kinKARNUINewLineStyleDialogResourceID, true);
    rebuildList();
    enableDelete();
}

void inKARNUILSDialogObserver::deleteSelected() {
    const ObserverIPanelControlDataAdaptor dialog(this);
    inKARNTreeViewWidget list(kinKARNUILSListWidgetID);
    list.activate(dialog);
    std::vector<NodeID> selected;
    list.getSelectedNodes(selected);
    // Removing a style moves every later one up: take the rows from the highest index down,
    // whatever order the host lists the selection in.
    std::vector<std::size_t> rows;
    for (const NodeID& node : selected) {
        const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
        // A row's path has exactly one index. The root, with its empty path, and nodes of another
        // class are passed over.
        if (id && id->getPath().size() == 1 && id->getPath()[0] >= 0)
            rows.push_back(static_cast<std::size_t>(id->getPath()[0]));
    }
    // Selected rows 1, 3, 1 become 3, 3 or 1 side by side and end as 3, 1. Erasing 3 first leaves
    // row 1 where it was. The sort has to come before unique, which only drops neighbours that are
    // equal.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Only the working copy loses the styles; the document keeps them until the dialog is applied.
    std::vector<dtpLineStyleMap::LineStyle>& styles = workingCopy().styles;
    for (const std::size_t row : rows)
        if (row < styles.size()) styles.erase(styles.begin() + static_cast<std::ptrdiff_t>(row));
    rebuildList();
    // The selection named rows that are gone or have moved up, so it is dropped after the rebuild
    // and the delete button is turned off to match.
    list.deselectAll(false);
    inKARNWidget remove(kinKARNUILSDeleteButtonWidgetID);
    remove.activate(dialog);
    remove.disable();
}

void inKARNUILSDialogObserver::loadStyles() {
    OpenFileChooser chooser;
    chooser.SetTitle(PMString(std::string_view("0xa7b00kinKARNUILSLoadTitleKey"), true));
    chooser.AddFilter(PMString("indd"), PMString(std::string_view("0xa7b00kinKARNUILSDocumentFilterKey"), true));
    chooser.ShowDialog();
    // Leaving the chooser without a file changes nothing and is not an error.
    if (!chooser.IsChosen()) return;
    // The controller is queried from the observer's own host object, so both have to be
    // implementations on the same dialog. The cast then checks that it is this dialog's
    // controller, which alone has importLineStyles.
    InterfacePtr<IDialogController> found(this, IID_IDIALOGCONTROLLER);
    auto* controller = dynamic_cast<inKARNUILSDialogController*>(found.get());
    if (!controller) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controller");
        return;
    }
    InterfacePtr<IinKARNLogicDocCmd> document(inKARNUIUtils::queryDocCommand());
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocCmd");
        return;
    }
    // The loaded styles go into the working copy only, so cancelling the dialog drops them again.
    controller->importLineStyles(document->getLineStylesFrom(chooser.GetIDFile()));
    rebuildList();
}

// ---- Row observer ----

namespace {

// One of the row's own widgets; null when the row has none. Found anew each time: holding it
// would keep the row alive.
InterfacePtr<IControlView> lsRowWidget(const IPMUnknown* observer, WidgetID id) {
    InterfacePtr<IControlView> row(observer, IID_ICONTROLVIEW);
    return InterfacePtr<IControlView>(row ? row->FindWidget(id, 1) : nullptr);
}

// The row's observed widgets with the interest each is observed under.
std::vector<std::pair<WidgetID, PMIID>> lsRowInterests() {
    // AutoAttach and AutoDetach both take their pairs from here, so they cannot drift apart. The
    // name is not listed: the row shows it but does not observe it.
    std::vector<std::pair<WidgetID, PMIID>> interests;
    for (const lsNumberField& field : kLSRowNumbers) interests.emplace_back(field.widget, IID_ITEXTCONTROLDATA);
    for (const WidgetID colour : kLSRowColours) interests.emplace_back(colour, IID_ISTRINGLISTCONTROLDATA);
    interests.emplace_back(kinKARNUILSRowLineTypeWidgetID, IID_ISTRINGLISTCONTROLDATA);
    return interests;
}

// The style index of the observer's row; false when the row stands for no style.
bool lsObservedRow(const IPMUnknown* observer, const char* function, std::size_t& row) {
    InterfacePtr<ITreeNodeIDData> nodeData(observer, IID_ITREENODEIDDATA);
    if (!nodeData) {
        dtpAssert::method(__FILE__, __LINE__, function, "treeNodeData");
        return false;
    }
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(nodeData->Get());
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, function, "nodeID");
        return false;
    }
    // Quiet, unlike the two cases above: the root or an index past the last style is no error.
    // With three styles, path {2} is accepted and {3} is not. The caller must not use row after
    // false, though it may have been set.
    if (id->getPath().size() != 1 || id->getPath()[0] < 0) return false;
    row = static_cast<std::size_t>(id->getPath()[0]);
    return row < workingCopy().styles.size();
}

}  // namespace

void inKARNUILSTreeViewNodeObserver::AutoAttach() {
    // Filling comes before attaching: with no observer in place, the values set here cannot come
    // back through Update as edits of the user.
    fill();
    for (const auto& [widget, interest] : lsRowInterests()) {
        InterfacePtr<ISubject> subject(lsRowWidget(this, widget), IID_ISUBJECT);
        // A widget the row lacks has no subject and is skipped, here and in AutoDetach.
        if (subject) subject->AttachObserver(this, interest, IID_IOBSERVER);
    }
}

void inKARNUILSTreeViewNodeObserver::AutoDetach() {
    for (const auto& [widget, interest] : lsRowInterests()) {
        InterfacePtr<ISubject> subject(lsRowWidget(this, widget), IID_ISUBJECT);
        if (subject) subject->DetachObserver(this, interest, IID_IOBSERVER);
    }
    // The counterpart of FillStrokeTypeList in fill: the list is released when the row stops
    // observing. The temporary pointer keeps the widget alive until the call returns.
    if (InterfacePtr<IStrokeTypeUtils> strokes = lsStrokeUtils(__func__))
        strokes->ReleaseStrokeTypeList(lsRowWidget(this, kinKARNUILSRowLineTypeWidgetID).get());
}

void inKARNUILSTreeViewNodeObserver::fill() {
    std::size_t row = 0;
    if (!lsObservedRow(this, __func__, row)) return;
    // A reference into the vector, valid as long as no style is added or erased; fill only reads.
    const dtpLineStyleMap::LineStyle& style = workingCopy().styles[row];
    InterfacePtr<IControlView> rowView(this, IID_ICONTROLVIEW);
    // The adaptor gets a bare pointer, so rowView has to stay in scope as long as rowPanel is
    // used.
    const IControlViewIPanelControlDataAdaptor rowPanel(rowView.get());
    inKARNRowTextWidget name(kinKARNUILSRowNameWidgetID);
    name.activate(rowPanel);
    name.setString(style.get(dtpLineStyleMap::StyleName), false);

    inKARNDropDownListWidget colour(kinKARNUILSRowColourWidgetID);
    inKARNDropDownListWidget gapColour(kinKARNUILSRowGapColourWidgetID);
    colour.activate(rowPanel);
    gapColour.activate(rowPanel);
    for (inKARNDropDownListWidget* list : {&colour, &gapColour}) {
        // Without clearing, a row that is filled a second time would list each colour twice.
        list->clear();
        for (const std::wstring& entry : inKARNUILSDialogController::fColourList) list->addString(entry);
    }
    // A colour the list lacks selects nothing; the style keeps it until another is chosen.
    gapColour.select(style.get(dtpLineStyleMap::StyleGapColour), false);
    colour.select(style.get(dtpLineStyleMap::StyleColour), false);

    for (const lsNumberField& field : kLSRowNumbers) {
        inKARNNumberEditWidget number(field.widget);
        number.activate(rowPanel);
        number.setValue(style.get(field.property), false);
    }

    InterfacePtr<IStrokeTypeUtils> strokes = lsStrokeUtils(__func__);
    InterfacePtr<IControlView> lineType = lsRowWidget(this, kinKARNUILSRowLineTypeWidgetID);
    // Without the stroke utilities or the widget, the line type list stays unfilled; the rest of
    // the row is already shown by then.
    if (strokes && lineType)
        strokes->FillStrokeTypeList(lineType.get(), GetActiveContext(),
                                    ClassID(static_cast<uint32_t>(style.get(dtpLineStyleMap::StyleLineType))));
}

void inKARNUILSTreeViewNodeObserver::Update(ClassID change, ISubject* subject, PMIID, void*) {
    InterfacePtr<IControlView> changed(subject, IID_ICONTROLVIEW);
    if (!changed) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return;
    }
    InterfacePtr<IControlView> rowView(this, IID_ICONTROLVIEW);
    const IControlViewIPanelControlDataAdaptor rowPanel(rowView.get());
    inKARNRowTextWidget shownName(kinKARNUILSRowNameWidgetID);
    shownName.activate(rowPanel);
    // The name shown is the key for every write below, while fill went by the row's index.
    const std::wstring name = shownName.getString();
    dtpLineStyleMap& styles = workingCopy();
    // The row changes the style it names; a name no style has changes nothing.
    if (styles.find(name) == styles.styles.end()) return;

    const WidgetID widget = changed->GetWidgetID();
    if (widget == kinKARNUILSRowLineTypeWidgetID) {
        // Other messages from the drop-down are not a new choice and must not write to the style.
        if (change != kPopupChangeStateMessage) return;
        InterfacePtr<IStrokeTypeUtils> strokes = lsStrokeUtils(__func__);
        ClassID strokeClass;
        UID uid = kInvalidUID;
        // The call hands back a class and a UID; only the class is stored. If it fails, the style
        // keeps its former line type.
        if (!strokes || !strokes->GetSelectedStrokeType(changed.get(), strokeClass, uid)) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "strokeTypeList");
            return;
        }
        // Only the low 16 bits are kept: a class of 0x1a305 would be stored as 0xa305.
        styles.set(name, dtpLineStyleMap::StyleLineType, lsLineType(strokeClass));
        return;
    }
    for (const lsNumberField& field : kLSRowNumbers) {
        if (widget != field.widget) continue;
        inKARNNumberEditWidget number(field.widget);
        number.activate(rowPanel);
        // Number edits are not filtered by message: whatever they report, the value now in the
        // field is stored.
        styles.set(name, field.property, number.getValue());
        return;
    }
    // Stands below the number loop because the edits above have to get through with other
    // messages. From here on only a new choice in a colour drop-down is of interest.
    if (change != kPopupChangeStateMessage) return;
    if (widget == kinKARNUILSRowColourWidgetID || widget == kinKARNUILSRowGapColourWidgetID) {
        inKARNDropDownListWidget colour(widget);
        colour.activate(rowPanel);
        // Both colours share this branch; the widget decides which property receives the name
        // chosen.
        styles.set(name,
                   widget == kinKARNUILSRowColourWidgetID ? dtpLineStyleMap::StyleColour
                                                          : dtpLineStyleMap::StyleGapColour,
                   colour.getString());
    }
}
