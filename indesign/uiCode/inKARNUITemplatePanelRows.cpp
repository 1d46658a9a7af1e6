// The text-template rows of the template panel, the text tag options dialog and the
// convert-to-links dialog.

#include "indesign/uiCode/inKARNUITemplatePanelObserver.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpAttrTreeController.h"
#include "generic/ui/dtpAttrTreeFilter.h"
#include "generic/ui/dtpAttrTreeModel.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/IinKARNPlaceData.h"
#include "indesign/uiCode/IinKARNUISuite.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUISuiteASB.h"
#include "indesign/uiCode/inKARNUITemplatePanelIDs.h"
#include "indesign/uiCode/inKARNUITransSelectDialogController.h"
#include "indesign/uiCode/inKARNUIUtils.h"

#include <cmath>

DTP_LOG_AS_PART_OF("inKARNUITemplatePanelObserver.cpp");

namespace KARNCTemplate {

namespace {

// The keys of the source-kind entries, by AttribDataSource.
constexpr const char* kSourceKindKeys[] = {
    "0xa7b00kinKARNTPSourceNoneKey",
    "0xa7b00kinKARNTPSourceAssetRefKey",
    "0xa7b00kinKARNTPSourceProductRefKey",
    "0xa7b00kinKARNTPSourceTemplateSectionKey",
};

// Turns an edit field's double into an int without an out-of-range cast, which would be undefined
// behaviour. The fraction is cut towards zero, so 3.9 gives 3 and -3.9 gives -3; 3000000000 is
// held at 2147483647, and NaN or an infinity gives 0.
int integerPart(double value) {
    if (!std::isfinite(value)) return 0;
    const double truncated = std::trunc(value);
    if (truncated > 2147483647.0) return 2147483647;
    if (truncated < -2147483648.0) return -2147483647 - 1;
    // Only a value inside the int range reaches this cast.
    return static_cast<int>(truncated);
}

}  // namespace

// ---- WidgetRow ----

void WidgetRow::activate(const inKARNPanelControlDataAdaptor& adaptor) {
    for (inKARNWidget* widget : fWidgets) widget->activate(adaptor);
}

// Position decides the role: the widget a constructor adds first is the value widget and gets the
// observer, the later ones are labels. Swapping two addWidget calls would therefore attach the
// observer to a label.
void WidgetRow::autoAttach(const ObserverIPanelControlDataAdaptor& adaptor) {
    for (std::size_t index = 0; index < fWidgets.size(); ++index) {
        if (index == 0)
            fWidgets[index]->attachObserver(adaptor);
        else
            fWidgets[index]->activate(adaptor);
    }
}

// Mirrors autoAttach by position, so the widget list must not change between the two calls.
void WidgetRow::autoDetach(const ObserverIPanelControlDataAdaptor& adaptor) {
    for (std::size_t index = 0; index < fWidgets.size(); ++index) {
        if (index == 0)
            fWidgets[index]->detachObserver(adaptor);
        else
            fWidgets[index]->deactivate();
    }
}

// The result follows from the requested state alone: a row whose widgets all lack a control view
// still returns true for kEnabled. Use hasVisibleWidget to ask what is really on screen.
bool WidgetRow::setViewState(ViewState state) {
    for (inKARNWidget* widget : fWidgets) {
        if (!widget->getControlView()) {
            // A widget built with the invalid id is absent on purpose and is skipped silently; a
            // real id without a control view is worth a debug line.
            if (widget->getWidgetID() != kInvalidWidgetID)
                DTP_LOG_DEBUG("Should be active... %d\n", static_cast<int>(widget->getWidgetID().Get()));
            continue;
        }
        if (state == kHidden) {
            widget->hide();
        } else {
            widget->show();
            widget->setEnable(state == kEnabled);
        }
    }
    return state != kHidden;
}

// A row that does not apply is hidden without loading, so its widgets keep their old values while
// hidden. Overrides add a disabled state that depends on other settings or on the tree.
bool WidgetRow::adaptToState(const dtpPlaceData& placeData, const inKARNAttribTreeWidget*, IControlView*) {
    if (!checkTagType(placeData.tagType)) return setViewState(kHidden);
    loadValue(placeData);
    return setViewState(kEnabled);
}

// A widget counts only when it has a control view, so a row that was never activated is reported
// as not visible.
bool WidgetRow::hasVisibleWidget() const {
    for (const inKARNWidget* widget : fWidgets)
        if (widget->getControlView() && widget->isVisible()) return true;
    return false;
}

// A null view means that every row is to store its value. Otherwise only the first widget of the
// row matches, so a change reported by a label stores nothing.
bool WidgetRow::isOwnView(IControlView* view) const {
    return view == nullptr || (!fWidgets.empty() && fWidgets.front()->getControlView() == view);
}

// ---- AttributeTreeRow ----

AttributeTreeRow::AttributeTreeRow(WidgetID treeID) : fTree(treeID) { addWidget(fTree); }

// The controller holds the address of the adaptor that fTree owns. Members are destroyed after
// this body, so the adaptor still exists while the controller is told to forget it.
AttributeTreeRow::~AttributeTreeRow() {
    if (inKARNAttribTreeWidget::ViewAdaptor* adaptor = fTree.getViewAdaptor())
        dtpAttrTreeController::forgetView(adaptor);
}

// May run again after a detach: the adaptor is made and added to the controller only the first
// time a control view exists, so the tree is not entered twice. The root is renewed at every
// attachment.
void AttributeTreeRow::autoAttach(const ObserverIPanelControlDataAdaptor& adaptor) {
    fTree.attachObserver(adaptor);
    if (!fTree.getViewAdaptor() && fTree.getControlView()) {
        fTree.setViewAdaptor(std::make_unique<inKARNAttribTreeWidget::ViewAdaptor>(fTree));
        dtpAttrTreeController::it()->addView(fTree.getViewAdaptor());
    }
    fTree.changeRoot(true);
}

// Moves the tree to the node that the tag describes. Attribute kinds go through the filter to turn
// the full path into the key of the filtered tree, while a table's path is used as the controller
// returns it.
bool AttributeTreeRow::adaptToState(const dtpPlaceData& placeData, const inKARNAttribTreeWidget*, IControlView*) {
    if (!checkTagType(placeData.tagType)) return setViewState(kHidden);
    dtpAttrTreeController* controller = dtpAttrTreeController::it();
    dtpIntPath path;
    switch (placeData.getTextType()) {
    case dtpPlaceData::ATTRIBUTE_TEXT:
    case dtpPlaceData::ATTRIBUTE_GROUP_TEXT:
    case dtpPlaceData::ATTRIBUTE_AS_TEMPLATE_TEXT:
        path = dtpAttrTreeFilter(false, false).getFilteredKey(controller->getPathToPlaceData(placeData));
        break;
    case dtpPlaceData::TABLE_TEXT:
        path = controller->getPathToTable(placeData.getAttribID());
        break;
    default:
        break;
    }
    // With no path, as for other text types or when nothing was found, the tree keeps the
    // selection it has.
    if (!path.empty()) fTree.showObject(path, false, true);
    return setViewState(kEnabled);
}

// Unlike the other rows, this one ignores a null view: a store of all rows leaves the item list
// alone, and only a change of the tree itself rewrites it.
void AttributeTreeRow::storeValue(dtpPlaceData& placeData, IControlView* view, IinKARNUISuite* suite) const {
    if (view == nullptr || view != fTree.getControlView()) return;
    const std::vector<dtpIntPath> selected = fTree.getSelectedNodes();
    dtpAttrTreeController* controller = dtpAttrTreeController::it();
    // Applies only to one selected node that is an attribute on an asset path, and only when the
    // suite accepts asset frame data. The text description is still updated afterwards.
    if (selected.size() == 1 && suite && suite->canApplyinKARNTemplateAssetFrameData()) {
        const dtpAttrTreeNodeValue* node = dtpAttrTreeModel::it().findNode(selected.front());
        if (node && node->fNodeType == dtpAttrTreeNodeValue::ATTRIBUTE && controller->isAssetPath(selected.front())) {
            // Each selected frame takes the attribute on its own record.
            const dtpAttribID attribute = node->fAttribID;
            // applyToEach changes the attribute inside each frame's own record. A suite of another
            // type can only give one record, which is read, changed and applied as a whole.
            if (auto* abstract = dynamic_cast<inKARNUISuiteASB*>(suite)) {
                abstract->applyToEach([&attribute](dtpKARNPageItemDataHolder& own) { own.attribID = attribute; });
            } else {
                dtpKARNPageItemDataHolder holder;
                suite->getinKARNPageItemData(holder);
                holder.attribID = attribute;
                suite->applyinKARNPageItemData(holder);
            }
        }
    }
    // The items are rebuilt from the whole selection, so the old ones must go first or they would
    // remain beside the new ones. An empty selection leaves an empty list.
    placeData.clearItemList();
    for (const dtpIntPath& path : selected) controller->assignPlaceData(placeData, path, dtpKARNObjectRef());
}

// Starts from a default description when the tree has no place data. Unlike storeValue it does not
// clear the item list, so the selected nodes are assigned on top of whatever the copied data
// already holds.
dtpPlaceData AttributeTreeRow::getPlaceData() const {
    IinKARNPlaceData* data = fTree.getPlaceData();
    dtpPlaceData description = data ? data->getData() : dtpPlaceData();
    for (const dtpIntPath& path : fTree.getSelectedNodes())
        dtpAttrTreeController::it()->assignPlaceData(description, path, dtpKARNObjectRef());
    return description;
}

// ---- SeparatorRow ----

SeparatorRow::SeparatorRow(WidgetID id) : fWidget(id) { addWidget(fWidget); }

// Only activated, never observed: a separator has no value, and its storeValue does nothing.
void SeparatorRow::autoAttach(const ObserverIPanelControlDataAdaptor& adaptor) { fWidget.activate(adaptor); }

void SeparatorRow::autoDetach(const ObserverIPanelControlDataAdaptor&) { fWidget.deactivate(); }

// ---- ContextRow ----

ContextRow::ContextRow() : fContext(kinKARNTPContextWidgetID, L" "), fLabel(kinKARNTPContextLabelWidgetID) {
    addWidget(fContext);
    addWidget(fLabel);
}

// Entry 0 stands for a tag without a context. Both selections are made without notification, so
// loading does not look like a user change.
void ContextRow::loadValue(const dtpPlaceData& placeData) {
    if (placeData.context.empty())
        fContext.select(0, false);
    else
        fContext.selectContextID(placeData.context, false);
}

void ContextRow::storeValue(dtpPlaceData& placeData, IControlView* view, IinKARNUISuite*) const {
    if (!isOwnView(view)) return;
    placeData.context = fContext.getSelectedContextID();
}

// ---- ReferenceSourceRow ----

ReferenceSourceRow::ReferenceSourceRow(WidgetID sourceKindID, WidgetID referenceID)
    : fSourceKind(sourceKindID), fReference(referenceID) {
    addWidget(fSourceKind);
    addWidget(fReference);
}

// The entries are added in the order of AttribDataSource, because the selected index is later cast
// straight to that enum. A new kind needs its key at the matching position.
void ReferenceSourceRow::fillSourceKinds() {
    // The 4 has to equal the number of keys. A complete list is left alone and so keeps its
    // selection; any other length causes a clear and a refill.
    if (!fSourceKind.getControlView() || fSourceKind.getLength() == 4) return;
    fSourceKind.clear();
    for (const char* key : kSourceKindKeys)
        fSourceKind.addString(inKARNStringUtils::toStdWstring(PMString(key), true));
}

void ReferenceSourceRow::activate(const inKARNPanelControlDataAdaptor& adaptor) {
    WidgetRow::activate(adaptor);
    fillSourceKinds();
}

// Replaces the base version because both lists carry a value here, and a user change in either
// must reach the observer. The detach has to name the same protocol.
void ReferenceSourceRow::autoAttach(const ObserverIPanelControlDataAdaptor& adaptor) {
    fSourceKind.attachObserver(adaptor, IID_ISTRINGLISTCONTROLDATA);
    fReference.attachObserver(adaptor, IID_ISTRINGLISTCONTROLDATA);
    fillSourceKinds();
}

void ReferenceSourceRow::autoDetach(const ObserverIPanelControlDataAdaptor& adaptor) {
    fSourceKind.detachObserver(adaptor, IID_ISTRINGLISTCONTROLDATA);
    fReference.detachObserver(adaptor, IID_ISTRINGLISTCONTROLDATA);
}

// A disabled row also drops its selections, silently, so it does not show a source that is not in
// force. Hiding leaves the selections untouched.
bool ReferenceSourceRow::setViewState(ViewState state) {
    if (state == kDisabled) {
        if (fSourceKind.getControlView()) fSourceKind.select(0, false);
        if (fReference.getControlView()) fReference.selectNothing(false);
    }
    return WidgetRow::setViewState(state);
}

// Brings the reference list to its state for a tag without a reference: empty, nothing selected
// and disabled.
void ReferenceSourceRow::clearReferences() {
    if (!fReference.getControlView()) return;
    fReference.clear();
    fReference.selectNothing(false);
    fReference.disable();
}

// Refills the reference list for a source kind, with names to show and ids to store, from the
// lists of the current display context. The caller must select an entry afterwards, since the fill
// discards the old selection.
void ReferenceSourceRow::buildReferenceSourceDropdown(AttribDataSource source) {
    if (!fReference.getControlView()) return;
    fReference.clear();
    const dtpContextID& context = dtpUIDBFacade::it()->getDisplayContextID();
    if (source == kProductReference || source == kAssetReference) {
        const std::vector<dtpAttributeDetail>& types = source == kProductReference
                                                           ? dtpUIDBInterface::getProductReferenceList(context)
                                                           : dtpUIDBInterface::getAssetReferenceList(context);
        for (const dtpAttributeDetail& type : types) fReference.addString(type.name, type.attribID.id);
        fReference.enable();
    } else {
        fReference.disable();
        fReference.selectNothing(false);
    }
}

// The checks run in order: a repeat or condition tag hides the row and clears the controller's
// source, a ban by data choice or tree disables it, a change of the source kind rebuilds the
// reference list, and only then is the tag's own source loaded.
bool ReferenceSourceRow::adaptToState(const dtpPlaceData& placeData, const inKARNAttribTreeWidget* tree,
                                      IControlView* view) {
    dtpAttrTreeController* controller = dtpAttrTreeController::it();
    if (placeData.tagType != dtpPlaceData::NO_TAG) {
        controller->referenceSource.clear();
        return setViewState(kHidden);
    }
    if (inKARNUITemplatePanelObserver::getDataChoice() == 6 || (tree && !tree->isReferenceSourceAllowed()))
        return setViewState(kDisabled);
    // The user has just chosen a kind, so only the dependent list is rebuilt. Going on to the load
    // below would put the tag's old source back over that choice.
    if (view && view == fSourceKind.getControlView()) {
        buildReferenceSourceDropdown(static_cast<AttribDataSource>(fSourceKind.getSelection()));
        return true;
    }
    setViewState(kEnabled);
    const dtpAttribID& attribute = placeData.getAssetID();
    if (attribute.attributeRef.id == dtpKARNStringSupport::TEMPLATE_SECTION_PSEUDO_ATT_REF) {
        fSourceKind.select(kTemplateSection, false);
        clearReferences();
        return true;
    }
    if (attribute.sourceRef.id.empty()) {
        fSourceKind.select(kNoSource, false);
        clearReferences();
        return true;
    }
    fReference.enable();
    const std::wstring& source = attribute.sourceRef.id;
    const dtpContextID& context = dtpUIDBFacade::it()->getDisplayContextID();
    // Looks for the tag's source id in a list of reference types. The source is captured by
    // reference, which is fine because the lambda is used only within this call.
    const auto holds = [&source](const std::vector<dtpAttributeDetail>& types) {
        for (const dtpAttributeDetail& type : types)
            if (type.attribID.id == source) return true;
        return false;
    };
    // The tag stores just an id, not its kind, so the kind is found by searching. Asset references
    // come first: an id present in both lists is shown as an asset reference.
    if (holds(dtpUIDBInterface::getAssetReferenceList(context))) {
        fSourceKind.select(kAssetReference, false);
        buildReferenceSourceDropdown(kAssetReference);
        // Must follow the rebuild, which empties the list that this id is looked up in.
        fReference.selectByID(source, false);
    } else if (holds(dtpUIDBInterface::getProductReferenceList(context))) {
        fSourceKind.select(kProductReference, false);
        buildReferenceSourceDropdown(kProductReference);
        fReference.selectByID(source, false);
    } else {
        dtpLogMessage::warning(__FILE__, __LINE__, __func__, "Source ref not matched %ls\n", source.c_str());
    }
    return true;
}

// Accepts a change of either list, which is why isOwnView, with its test of the first widget only,
// is not used here.
void ReferenceSourceRow::storeValue(dtpPlaceData& placeData, IControlView* view, IinKARNUISuite*) const {
    if (view && view != fSourceKind.getControlView() && view != fReference.getControlView()) return;
    std::wstring source;
    if (fReference.getControlView() && fReference.isEnabled()) {
        switch (fSourceKind.getSelection()) {
        case kTemplateSection: source = dtpKARNStringSupport::TEMPLATE_SECTION_PSEUDO_ATT_REF; break;
        case kAssetReference:
        case kProductReference: source = fReference.getSelectionID(); break;
        default: break;
        }
    }
    placeData.setReferenceSource(source);
    // The controller's copy is set together with the tag's, as the price number and transformation
    // rows do with theirs.
    dtpAttrTreeController::it()->referenceSource = source;
}

// ---- PlaceDataNumberEntryRow ----

PlaceDataNumberEntryRow::PlaceDataNumberEntryRow(WidgetID editID, WidgetID labelID, Getter getter, Setter setter)
    : fEdit(editID), fLabel(labelID), fGetter(getter), fSetter(setter) {
    addWidget(fEdit);
    addWidget(fLabel);
}

// The accessor pair given to the constructor ties the row to its count, so the same class serves
// the delete count before and the one after.
void PlaceDataNumberEntryRow::loadValue(const dtpPlaceData& placeData) {
    fEdit.setValue((placeData.*fGetter)(), false);
}

// No test of the tag's kind, since checkTagType accepts every kind. The state depends on another
// setting: with the default text "n/a" the count is shown but disabled, with an empty text it can
// be edited.
bool PlaceDataNumberEntryRow::adaptToState(const dtpPlaceData& placeData, const inKARNAttribTreeWidget*,
                                           IControlView*) {
    loadValue(placeData);
    return setViewState(placeData.getAttrDefaultText().empty() ? kEnabled : kDisabled);
}

// The edit field yields a double while the setter takes an int, so an entry of 2.9 is stored as 2.
void PlaceDataNumberEntryRow::storeValue(dtpPlaceData& placeData, IControlView* view, IinKARNUISuite*) const {
    if (!isOwnView(view)) return;
    (placeData.*fSetter)(integerPart(fEdit.getValue()));
}

// ---- TextEntryRow and FailTextRow ----

TextEntryRow::TextEntryRow(WidgetID textID, WidgetID labelID, Getter getter, Setter setter)
    : fText(textID), fLabel(labelID), fGetter(getter), fSetter(setter) {
    addWidget(fText);
    addWidget(fLabel);
}

// Set without notification, so that showing the tag's text is not taken for typing and stored
// again.
void TextEntryRow::loadValue(const dtpPlaceData& placeData) { fText.setString((placeData.*fGetter)(), false); }

void TextEntryRow::storeValue(dtpPlaceData& placeData, IControlView* view, IinKARNUISuite*) const {
    if (!isOwnView(view)) return;
    (placeData.*fSetter)(fText.getString());
}

FailTextRow::FailTextRow(WidgetID textID, WidgetID labelID)
    : TextEntryRow(textID, labelID, &dtpPlaceData::getAttrDefaultText, &dtpPlaceData::setAttrDefaultText) {}

// The counterpart of the delete count rows: counts of 0 before and 2 after disable the text, while
// 0 and 0 enable it. A negative count is treated like 0.
bool FailTextRow::adaptToState(const dtpPlaceData& placeData, const inKARNAttribTreeWidget*, IControlView*) {
    loadValue(placeData);
    const bool noDeletes = placeData.getDeleteBefore() <= 0 && placeData.getDeleteAfter() <= 0;
    return setViewState(noDeletes ? kEnabled : kDisabled);
}

// ---- PriceNumberEntryRow ----

PriceNumberEntryRow::PriceNumberEntryRow(WidgetID editID, WidgetID labelID) : fEdit(editID), fLabel(labelID) {
    addWidget(fEdit);
    addWidget(fLabel);
}

// The controller gets the number as read back from the widget, cut to an int, so the two agree
// even if the field holds something other than the value passed in.
void PriceNumberEntryRow::loadValue(const dtpPlaceData& placeData) {
    fEdit.setValue(placeData.getAttribID().priceNumber, false);
    dtpAttrTreeController::it()->priceNumber = integerPart(fEdit.getValue());
}

bool PriceNumberEntryRow::adaptToState(const dtpPlaceData& placeData, const inKARNAttribTreeWidget* tree,
                                       IControlView*) {
    if (!checkTagType(placeData.tagType)) return setViewState(kHidden);
    loadValue(placeData);
    // The condition groups as (no tree, or price number needed): a dialog, which passes no tree,
    // always gets an enabled row, while in the panel the tree's selection decides.
    return setViewState(!tree || tree->isPriceNumberNeeded() ? kEnabled : kDisabled);
}

// The number goes to both the tag and the controller, so the controller does not keep the one
// loaded earlier.
void PriceNumberEntryRow::storeValue(dtpPlaceData& placeData, IControlView* view, IinKARNUISuite*) const {
    if (!isOwnView(view)) return;
    const int number = integerPart(fEdit.getValue());
    placeData.setPriceNumber(number);
    dtpAttrTreeController::it()->priceNumber = number;
}

// ---- TransformationRow ----

TransformationRow::TransformationRow()
    : fText(kinKARNTPTransformationWidgetID), fLabel(kinKARNTPTransformationLabelWidgetID) {
    addWidget(fText);
    addWidget(fLabel);
}

// The dialog's static pointer would otherwise outlive the row. It is cleared only when it names
// this row, since another row may have taken it since.
TransformationRow::~TransformationRow() {
    if (inKARNUITransSelectDialogController::sTransformationRow == this)
        inKARNUITransSelectDialogController::sTransformationRow = nullptr;
}

// The current transformation is reset before the text, because the text change notifies and a
// handler must already find the new state.
void TransformationRow::setTransformation() {
    fTransformation = dtpTransformation();
    fText.setString(std::wstring(), true);
}

void TransformationRow::setTransformation(const dtpTransformation& transformation) {
    fTransformation = transformation;
    fText.setString(transformation.name, false);
}

// Turns the id held by the tag into a full transformation, whose name can be shown.
void TransformationRow::setTransformation(const dtpAttribID& attribID) {
    const std::wstring& wanted = attribID.transformation.id;
    if (fText.getString() == wanted) return;
    if (wanted.empty()) {
        setTransformation();
        return;
    }
    dtpAttrTreeController* controller = dtpAttrTreeController::it();
    fGeneric = controller->getGenericTransformations();
    for (const dtpTransformation& transformation : fGeneric)
        if (transformation.id.id == wanted) {
            setTransformation(transformation);
            return;
        }
    // The specific list is fetched only when the generic one has no match, so after a generic hit
    // fSpecific still holds what an earlier call left there.
    fSpecific = controller->getSpecificTransformations(attribID);
    for (const dtpTransformation& transformation : fSpecific)
        if (transformation.id.id == wanted) {
            setTransformation(transformation);
            return;
        }
    // An id found in neither list ends as no transformation, with the text emptied.
    setTransformation();
}

// The controller receives the id from the tag itself, so it keeps that id even when the lookup
// found no transformation to show.
void TransformationRow::loadValue(const dtpPlaceData& placeData) {
    setTransformation(placeData.getAttribID());
    dtpAttrTreeController::it()->transformationID = placeData.getAttribID().transformation;
}

// The controller's copy is read back from the place data after the setter, so it holds what the
// tag holds and not merely what was passed in.
void TransformationRow::storeValue(dtpPlaceData& placeData, IControlView* view, IinKARNUISuite*) const {
    if (!isOwnView(view)) return;
    placeData.setTransformationID(fTransformation.id);
    dtpAttrTreeController::it()->transformationID = placeData.getAttribID().transformation;
}

// Joins both lists and acts on the total. With 1 generic and 0 specific matches the generic one is
// taken; with 1 and 1 the total is 2 and the user chooses; with none the text is emptied with
// notification.
void TransformationRow::matchTransformations(std::wstring text, const std::vector<dtpTransformation>& specific) {
    // A lone "*" asks for everything and becomes the empty search text. The callers do the same
    // for their specific search, so both lists follow one rule.
    if (text == L"*") text.clear();
    fGeneric = dtpAttrTreeController::it()->getMatchingGenericTransformations(text);
    fSpecific = specific;
    const std::size_t total = fGeneric.size() + fSpecific.size();
    if (total == 1) {
        setTransformation(fGeneric.empty() ? fSpecific.front() : fGeneric.front());
    } else if (total == 0) {
        setTransformation();
    } else {
        // The row has to be set before the dialog opens, since this pointer is how the dialog
        // reaches the row that asked for the choice.
        inKARNUITransSelectDialogController::sTransformationRow = this;
        inKARNUIUtils::showDialog(kinKARNUITransSelectDialogResourceID, true);
    }
}

// Compares the typed text with the current transformation and searches only when they differ. An
// empty text means no transformation.
void TransformationRow::validateTransformation(const inKARNAttribTreeWidget& tree, bool fromTree) {
    // After a new tree selection the old choice may not fit the new nodes. Dropping it keeps the
    // name test below from accepting the old text, so the same text is matched again.
    if (fromTree) fTransformation = dtpTransformation();
    const std::wstring text = fText.getString();
    if (text.empty()) {
        if (fTransformation.compare(dtpTransformation()) != 0) fTransformation = dtpTransformation();
        return;
    }
    // The text already names the current transformation, so neither a search nor another dialog is
    // needed.
    if (text == fTransformation.name) return;
    const std::wstring prefix = text == L"*" ? std::wstring() : text;
    matchTransformations(text,
                         dtpAttrTreeController::it()->getMatchingSpecificTransformations(prefix, tree.getSelectedNodes()));
}

// Works on a tag without a tree: the specific candidates come from the tag's own attribute instead
// of from selected nodes.
bool TransformationRow::handleUpdate(IControlView* view, dtpPlaceData& placeData) {
    if (view == nullptr || view != fText.getControlView()) return false;
    fTransformation = dtpTransformation();
    const std::wstring text = fText.getString();
    if (!text.empty()) {
        const std::wstring prefix = text == L"*" ? std::wstring() : text;
        matchTransformations(
            text, dtpAttrTreeController::it()->getMatchingSpecificTransformations(prefix, placeData.getAttribID()));
        placeData.setTransformationID(fTransformation.id);
    }
    return true;
}

// ---- CondCheckBoxRow ----

CondCheckBoxRow::CondCheckBoxRow(WidgetID checkBoxID, Getter getter, Setter setter)
    : fCheckBox(checkBoxID), fGetter(getter), fSetter(setter) {
    addWidget(fCheckBox);
}

void CondCheckBoxRow::loadValue(const dtpPlaceData& placeData) { fCheckBox.setState((placeData.*fGetter)(), false); }

// A disabled box is shown unchecked, without notification, so that it does not suggest a setting
// that cannot apply. Hiding leaves its state as it was.
bool CondCheckBoxRow::setViewState(ViewState state) {
    if (state == kDisabled && fCheckBox.getControlView()) fCheckBox.setState(false, false);
    return WidgetRow::setViewState(state);
}

// A box that is not visible stores false whatever its state. When all rows store with a null view,
// a tag of another kind thus does not pick up a check left over from an earlier condition.
void CondCheckBoxRow::storeValue(dtpPlaceData& placeData, IControlView* view, IinKARNUISuite*) const {
    if (!isOwnView(view)) return;
    const bool shown = fCheckBox.getControlView() && fCheckBox.isVisible();
    (placeData.*fSetter)(shown ? fCheckBox.getState() : false);
}

// ---- ROStyleRow and RODataFilterRow ----

namespace {

// The list's value: empty for entry 0 (or nothing selected), else the selected entry's text.
std::wstring selectedValue(const inKARNDropDownListWidget& list) {
    // Covers both the "no value" entry 0 and a negative index for no selection, so the
    // placeholder's own text never reaches the tag.
    return list.getSelection() <= 0 ? std::wstring() : list.getString();
}

// Entry 0 for an empty value, else the entry of the text.
void selectValue(inKARNDropDownListWidget& list, const std::wstring& value) {
    // An empty value is selected by index, since the text of entry 0 is a placeholder and would
    // not match an empty string.
    if (value.empty())
        list.select(0, false);
    else
        list.select(value, false);
}

// The setter on a copy of the repeat options, whose six strings are then written back.
void storeOption(dtpPlaceData& placeData, ROStyleRow::Setter setter, const std::wstring& value) {
    // The setter pointer picks the one option to change on the copy; the other five strings are
    // written back with the values they had. One function thus serves the five line styles and the
    // data filter.
    dtpRepeatOptionsData options = placeData.repeatOptions;
    (options.*setter)(value);
    placeData.repeatOptions.setFirstLineStyle(options.getFirstLineStyle());
    placeData.repeatOptions.setOddLineStyle(options.getOddLineStyle());
    placeData.repeatOptions.setEvenLineStyle(options.getEvenLineStyle());
    placeData.repeatOptions.setLastOddLineStyle(options.getLastOddLineStyle());
    placeData.repeatOptions.setLastEvenLineStyle(options.getLastEvenLineStyle());
    placeData.repeatOptions.setNodeFilter(options.getNodeFilter());
}

}  // namespace

ROStyleRow::ROStyleRow(WidgetID listID, WidgetID labelID, Getter getter, Setter setter)
    : fList(listID), fLabel(labelID), fGetter(getter), fSetter(setter) {
    addWidget(fList);
    addWidget(fLabel);
}

// The list can be filled only once activation has given the widget its control view, so the base
// call comes first.
void ROStyleRow::activate(const inKARNPanelControlDataAdaptor& adaptor) {
    WidgetRow::activate(adaptor);
    if (fList.getControlView()) fList.buildList();
}

// Activates and fills the list before the base class attaches the observer, so that the filling
// happens ahead of the observation. The base call then attaches the list, being the first widget,
// and activates the label.
void ROStyleRow::autoAttach(const ObserverIPanelControlDataAdaptor& adaptor) {
    fList.activate(adaptor);
    if (fList.getControlView()) fList.buildList();
    WidgetRow::autoAttach(adaptor);
}

// Relies on the list built by activate or autoAttach. Here only the selection changes, while the
// data filter row rebuilds its list on each load.
void ROStyleRow::loadValue(const dtpPlaceData& placeData) {
    if (fList.getControlView()) selectValue(fList, (placeData.repeatOptions.*fGetter)());
}

void ROStyleRow::storeValue(dtpPlaceData& placeData, IControlView* view, IinKARNUISuite*) const {
    if (!isOwnView(view)) return;
    storeOption(placeData, fSetter, selectedValue(fList));
}

RODataFilterRow::RODataFilterRow(WidgetID listID, WidgetID labelID) : fFilter(listID), fLabel(labelID) {
    addWidget(fFilter);
    addWidget(fLabel);
}

// Rebuilt at each load so that it shows the filters currently available. With filters "A" and "B"
// the entries are " ", "A" and "B": a stored "B" selects entry 2, an empty filter entry 0.
void RODataFilterRow::loadValue(const dtpPlaceData& placeData) {
    if (!fFilter.getControlView()) return;
    fFilter.clear();
    // Has to be added first, because selectValue and selectedValue both take entry 0 as no filter.
    fFilter.addString(L" ");
    for (const std::wstring& filter : dtpUIDBInterface::getNodeFilters()) fFilter.addString(filter);
    selectValue(fFilter, placeData.repeatOptions.getNodeFilter());
}

// Shares storeOption with the style rows, with the setter fixed here because this row serves just
// the one option.
void RODataFilterRow::storeValue(dtpPlaceData& placeData, IControlView* view, IinKARNUISuite*) const {
    if (!isOwnView(view)) return;
    storeOption(placeData, &dtpRepeatOptionsData::setNodeFilter, selectedValue(fFilter));
}

}  // namespace KARNCTemplate
