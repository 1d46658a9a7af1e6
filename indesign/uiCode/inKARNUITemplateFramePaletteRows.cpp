// The frame-template rows of the frame palette and of the convert-to-links dialog.

#include "indesign/uiCode/inKARNUITemplateFramePaletteObserver.h"

#include "generic/dtpAttribID.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/core/PMString.h"
#include "host/ui/IControlView.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/uiCode/IinKARNUISuite.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUITemplateFramePaletteIDs.h"

#include <cmath>

// Connects the controls of a palette panel with the template data of the selected page item, one
// object per row of widgets. A StateInfo snapshot gathers the suite, the document data and the
// page item data; a row's adaptToState uses it to hide, disable or fill its widgets. In the other
// direction, storeValue receives the control that changed and writes to the data holder only if
// that control belongs to the row. The widget added first to a row is the one observed and
// matched, so the order of addWidget calls matters. Several rows share one stored value, notably
// the asset size option and attribID, so they preserve the parts that the other rows edit.
DTP_LOG_AS_PART_OF("inKARNUITemplateFramePaletteObserver.cpp");

namespace KARNFTemplate {

namespace {

// PMString looks the key up in the host's string tables; the result is the localised text as a
// wide string.
std::wstring translate(const char* key) { return inKARNStringUtils::toStdWstring(PMString(key), true); }

// Converts an edit box value to int, dropping the fraction and clamping: 2.7 gives 2, -2.7 gives
// -2, 3e9 gives 2147483647, and NaN or infinity gives 0. The range checks must come before the
// cast, because casting an out-of-range double to int is undefined in C++.
int integerPart(double value) {
    if (!std::isfinite(value)) return 0;
    const double truncated = std::trunc(value);
    if (truncated > 2147483647.0) return 2147483647;
    // The lowest int is written as a subtraction because 2147483648 does not fit an int literal,
    // so negating it would not yield an int.
    if (truncated < -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(truncated);
}

// Tells which half of an asset option pair a stored option is on. It must agree with the fitted
// column of kAssetOptionPairs, since the option row and the fit check box both rely on it.
bool isFittedOption(int32_t option) { return option == 0 || option == 1 || option == 5 || option == 8; }

// The pair holding the option; -1 for options 2 and 3.
int pairOf(int32_t option) {
    for (int index = 0; index < 4; ++index)
        if (kAssetOptionPairs[index].fitted == option || kAssetOptionPairs[index].unfitted == option) return index;
    return -1;
}

// The ID is built on the first call and kept for the life of the process, so the returned
// reference stays valid and comparisons are cheap.
const std::wstring& childrenSourceID() {
    static const std::wstring id = dtpAttribID::Factory::createChildrenSource(std::wstring()).sourceRef.id;
    return id;
}

const std::wstring& assetContentID() {
    static const std::wstring id = dtpAttribID::Factory::createAsset(dtpAttribID::SourceRefID()).id;
    return id;
}

// Asks again on each call with the current display context, so a list built from it follows a
// change of context.
const std::vector<dtpAttributeDetail>& assetReferenceTypes() {
    return dtpUIDBInterface::getAssetReferenceList(dtpUIDBFacade::it()->getDisplayContextID());
}

const std::vector<dtpAttributeDetail>& productReferenceTypes() {
    return dtpUIDBInterface::getProductReferenceList(dtpUIDBFacade::it()->getDisplayContextID());
}

// The control view is tested first, so isVisible is not asked of a widget that has no control on
// the panel.
bool shown(const inKARNWidget& widget) { return widget.getControlView() && widget.isVisible(); }

}  // namespace

// ---- StateInfo ----

StateInfo::StateInfo(IinKARNUISuite* selectionSuite, IControlView* view) : suite(selectionSuite), changedView(view) {
    // A failed lookup resets the holder, so that nothing half-filled is read as the data level.
    if (!dtpKARNUtils::getKARNDocDataHolder(docData)) docData = dtpKARNDocDataHolder();
    if (!suite) return;
    // Page item data is read only when the selection accepts at least one of the four kinds of
    // template data; otherwise pageItemData keeps its default values.
    if (suite->canApplyinKARNTemplateActiveItemData() || suite->canApplyinKARNTemplateAssetFrameData() ||
        suite->canApplyinKARNTemplateTextFrameData() || suite->canApplyinKARNTemplateGroupFrameData())
        suite->getinKARNPageItemData(pageItemData);
}

// Testing the suite here lets the predicates built on this one, and the enable tests that run
// after them, use suite without a null check of their own.
bool StateInfo::isProductTemplate() const { return suite && getDataLevel() == dtpKARNDocDataHolder::PRODUCT_TEMPLATE; }

bool StateInfo::isPageTemplate() const { return suite && getDataLevel() == dtpKARNDocDataHolder::PAGE_TEMPLATE; }

bool StateInfo::isTextOnProdTemplate() const {
    return isProductTemplate() && suite->canApplyinKARNTemplateTextFrameData();
}

bool StateInfo::isAssetOnProdOrPageTemplate() const {
    // Both level tests already fail without a suite, so the call on the right is reached only with
    // one.
    return (isProductTemplate() || isPageTemplate()) && suite->canApplyinKARNTemplateAssetFrameData();
}

bool StateInfo::isGroupOnProductTemplate() const {
    return isProductTemplate() && suite->canApplyinKARNTemplateGroupFrameData();
}

bool StateInfo::isRTLEnabled() const {
    return isProductTemplate() &&
           (suite->canApplyinKARNTemplateGroupFrameData() || suite->canApplyinKARNTemplateTextFrameData());
}

// ---- WidgetRow ----

void WidgetRow::activate(const inKARNPanelControlDataAdaptor& adaptor) {
    for (inKARNWidget* widget : fWidgets)
        if (widget->getWidgetID() != kInvalidWidgetID) widget->activate(adaptor);
}

// Only the first widget gets an observer, because it is the one the user edits. Labels and units
// are merely activated, so they send no change messages to the row.
void WidgetRow::autoAttach(const ObserverIPanelControlDataAdaptor& adaptor) {
    for (std::size_t index = 0; index < fWidgets.size(); ++index) {
        if (index == 0)
            fWidgets[index]->attachObserver(adaptor);
        else if (fWidgets[index]->getWidgetID() != kInvalidWidgetID)
            fWidgets[index]->activate(adaptor);
    }
}

// Mirrors autoAttach: the first widget is detached as an observer, the rest are just deactivated.
void WidgetRow::autoDetach(const ObserverIPanelControlDataAdaptor& adaptor) {
    for (std::size_t index = 0; index < fWidgets.size(); ++index) {
        if (index == 0)
            fWidgets[index]->detachObserver(adaptor);
        else
            fWidgets[index]->deactivate();
    }
}

// Applies one state to the whole row and returns whether the row counts as shown. The result
// depends on the requested state alone, not on whether a control was found.
bool WidgetRow::setViewState(ViewState state) {
    for (inKARNWidget* widget : fWidgets) {
        // A widget without a control on this panel is passed over, so a row can be only partly
        // present.
        if (!widget->getControlView()) continue;
        if (state == kHidden) {
            widget->hide();
        } else {
            widget->show();
            widget->setEnable(state == kEnabled);
        }
    }
    return state != kHidden;
}

// Runs the show test before the enable test, because the enable tests dereference state.suite and
// depend on the show test having established it. The value is loaded only for an enabled row; a
// disabled row gets its control cleared by the setViewState overrides instead.
bool WidgetRow::adaptToState(const StateInfo& state) {
    ViewState viewState = kHidden;
    // getShowTest returns a pointer to a StateInfo member function, which is called here on the
    // snapshot.
    if ((state.*getShowTest())()) {
        if (enableTest(state)) {
            loadValue(state.pageItemData);
            viewState = kEnabled;
        } else {
            viewState = kDisabled;
        }
    }
    return setViewState(viewState);
}

bool WidgetRow::hasVisibleWidget() const {
    for (const inKARNWidget* widget : fWidgets)
        if (shown(*widget)) return true;
    return false;
}

// The null check matters: a row whose control is absent also has a null view, and would otherwise
// match a null argument.
bool WidgetRow::isOwnControl(IControlView* view) const {
    return view != nullptr && !fWidgets.empty() && fWidgets.front()->getControlView() == view;
}

// ---- intermediate bases ----

ProductTemplateCheckBoxRow::ProductTemplateCheckBoxRow(WidgetID checkBoxID) : fCheckBox(checkBoxID) {
    addWidget(fCheckBox);
}

void ProductTemplateCheckBoxRow::loadValue(const dtpKARNPageItemDataHolder& data) {
    // getField takes a non-const pointer so that loading and storing can share it; the cast is
    // used only to read. The result is dereferenced unchecked, so a row using this version must
    // supply a field.
    fCheckBox.setState(*getField(const_cast<dtpKARNPageItemDataHolder*>(&data)), false);
}

bool ProductTemplateCheckBoxRow::setViewState(ViewState state) {
    // Unchecks a disabled box so it does not show the value of an earlier selection. Only the
    // control changes; the page item data is left as it is.
    if (state == kDisabled && fCheckBox.getControlView()) fCheckBox.setState(false, false);
    return WidgetRow::setViewState(state);
}

bool ProductTemplateCheckBoxRow::isShown() const { return shown(fCheckBox); }

// A box that is not visible stores false, whatever its check mark says.
void ProductTemplateCheckBoxRow::storeValue(dtpKARNPageItemDataHolder& data, IControlView* view) const {
    if (!isOwnControl(view)) return;
    *getField(&data) = isShown() && fCheckBox.getState();
}

// The label ID comes first in the parameters, but the number widget is added first, because the
// front widget is the one observed and compared in isOwnControl.
NumberEntryRow::NumberEntryRow(WidgetID labelID, WidgetID numberID, WidgetID thirdID)
    : fNumber(numberID), fLabel(labelID), fThird(thirdID) {
    addWidget(fNumber);
    addWidget(fLabel);
    // Rows without a third widget leave it out of the list, so the loops over the row never touch
    // it.
    if (thirdID != kInvalidWidgetID) addWidget(fThird);
}

void NumberEntryRow::loadValue(const dtpKARNPageItemDataHolder& data) {
    // A row may return no field, in which case nothing is loaded here and nothing is written in
    // storeValue.
    if (const double* field = getField(const_cast<dtpKARNPageItemDataHolder*>(&data))) fNumber.setValue(*field, false);
}

void NumberEntryRow::storeValue(dtpKARNPageItemDataHolder& data, IControlView* view) const {
    if (!isOwnControl(view)) return;
    if (double* field = getField(&data)) *field = fNumber.getValue();
}

TextEntryRow::TextEntryRow(WidgetID textID, WidgetID labelID) : fText(textID), fLabel(labelID) {
    // The text box goes in ahead of its label so that it becomes the row's own control.
    addWidget(fText);
    addWidget(fLabel);
}

DropDownListRow::DropDownListRow(WidgetID listID, WidgetID labelID) : fList(listID), fLabel(labelID) {
    addWidget(fList);
    addWidget(fLabel);
}

bool DropDownListRow::setViewState(ViewState state) {
    // A disabled list shows no selection rather than the entry of the item selected before.
    if (state == kDisabled && fList.getControlView()) fList.selectNothing(false);
    return WidgetRow::setViewState(state);
}

// Does the ownership check once, so that storeValueImpl in the derived rows can assume the change
// came from their own list.
void DropDownListRow::storeValue(dtpKARNPageItemDataHolder& data, IControlView* view) const {
    if (isOwnControl(view)) storeValueImpl(data);
}

DropDownListWithIDRow::DropDownListWithIDRow(WidgetID listID, WidgetID labelID) : fList(listID), fLabel(labelID) {
    addWidget(fList);
    addWidget(fLabel);
}

bool DropDownListWithIDRow::setViewState(ViewState state) {
    if (state == kDisabled && fList.getControlView()) fList.selectNothing(false);
    return WidgetRow::setViewState(state);
}

void DropDownListWithIDRow::storeValue(dtpKARNPageItemDataHolder& data, IControlView* view) const {
    if (isOwnControl(view)) storeValueImpl(data);
}

// ---- FrameTypeRow ----

namespace {

// One possible entry of the frame type list: it is offered only when level equals the document's
// data level, under the text found for key, and stores type when chosen.
struct FrameTypeOption {
    int32_t level;
    const char* key;
    dtpKARNPageItemDataHolder::FrameType type;
};

using FT = dtpKARNPageItemDataHolder;
// Entries appear in the list in table order. Level 6, for example, gives the blank entry at 0,
// before-split at 1 and after-split at 2. A level with no entries here leaves only the blank one,
// and the row is then hidden.
constexpr FrameTypeOption kFrameTypeOptions[] = {
    {1, "0xa7b00kinKARNTPPriceLocationKey", FT::PRICE_LOCATION},
    {1, "0xa7b00kinKARNTPShowDetailKey", FT::SHOW_DETAIL},
    {1, "0xa7b00kinKARNTPHideDetailKey", FT::HIDE_DETAIL},
    {1, "0xa7b00kinKARNTPDetailViewKey", FT::DETAIL_VIEW},
    {1, "0xa7b00kinKARNTPURLButtonKey", FT::URL_BUTTON},
    {4, "0xa7b00kinKARNTPFurnitureKey", FT::FURNITURE},
    {4, "0xa7b00kinKARNTPGalleyTextFrameKey", FT::GALLEY_TEXT_FRAME},
    {4, "0xa7b00kinKARNTPKeyLetterKey", FT::KEY_LETTER},
    {4, "0xa7b00kinKARNTPImageLocationKey", FT::IMAGE_LOCATION},
    {4, "0xa7b00kinKARNTPModuleLocationKey", FT::MODULE_LOCATION},
    {4, "0xa7b00kinKARNTPTextLocationKey", FT::TEXT_LOCATION},
    {4, "0xa7b00kinKARNTPObjectLocationKey", FT::OBJECT_LOCATION},
    {6, "0xa7b00kinKARNTPProductCNBeforeSplitKey", FT::PRODUCT_CONTINUATION_BEFORE_SPLIT},
    {6, "0xa7b00kinKARNTPProductCNAfterSplitKey", FT::PRODUCT_CONTINUATION_AFTER_SPLIT},
};

}  // namespace

FrameTypeRow::FrameTypeRow()
    : fList(kinKARNFTFrameTypeWidgetID), fLabel(kinKARNFTFrameTypeLabelWidgetID), fOrder(kinKARNFTFrameOrderWidgetID) {
    // The list must stay in front of the label and the order box; this row also tests fOrder
    // separately, since it has two editable controls.
    addWidget(fList);
    addWidget(fLabel);
    addWidget(fOrder);
}

// Replaces the base version because two widgets need observing, the list for selection changes and
// the order box for text changes.
void FrameTypeRow::autoAttach(const ObserverIPanelControlDataAdaptor& adaptor) {
    fList.attachObserver(adaptor, IID_ISTRINGLISTCONTROLDATA);
    fOrder.attachObserver(adaptor, IID_ITEXTCONTROLDATA);
    fLabel.activate(adaptor);
}

// Uses the same interface IDs as autoAttach, so each detach matches its attach.
void FrameTypeRow::autoDetach(const ObserverIPanelControlDataAdaptor& adaptor) {
    fList.detachObserver(adaptor, IID_ISTRINGLISTCONTROLDATA);
    fOrder.detachObserver(adaptor, IID_ITEXTCONTROLDATA);
    fLabel.deactivate();
}

// Adds to the list and to the map in step: the map size before insertion is the position of the
// new entry. The numbers match only while both are cleared together and filled through this
// method.
void FrameTypeRow::addFrameTypeOption(const char* key, dtpKARNPageItemDataHolder::FrameType type) {
    fList.addString(key ? translate(key) : std::wstring(L" "));
    fFrameTypes[static_cast<int>(fFrameTypes.size())] = type;
}

void FrameTypeRow::buildFrameTypeDropdown(const StateInfo& state) {
    fList.clear();
    fFrameTypes.clear();
    // The blank entry always takes index 0, so the user can remove a frame type.
    addFrameTypeOption(nullptr, FT::NO_FRAME_TYPE);
    for (const FrameTypeOption& option : kFrameTypeOptions)
        if (option.level == state.getDataLevel()) addFrameTypeOption(option.key, option.type);
}

// Decides by the stored numeric type which kind of selected frame may carry it. Type 4 needs an
// asset frame, so it is greyed out on a text frame; types 15 and 16 need active item data; types
// not listed need a text frame. Values outside 1 to 16, such as the blank entry, are always
// enabled.
bool FrameTypeRow::isFrameTypeEnabled(int32_t type, IinKARNUISuite* suite) {
    if (type <= 0 || type > 16) return true;
    if (!suite) return false;
    switch (type) {
    case 1:
    case 5:
    case 7:
    case 12:
    case 13:
    case 14:
        return suite->canApplyinKARNTemplateAssetFrameData() || suite->canApplyinKARNTemplateTextFrameData() ||
               suite->canApplyinKARNTemplateGroupFrameData();
    case 4: return suite->canApplyinKARNTemplateAssetFrameData();
    case 15:
    case 16: return suite->canApplyinKARNTemplateActiveItemData();
    default: return suite->canApplyinKARNTemplateTextFrameData();
    }
}

bool FrameTypeRow::adaptToState(const StateInfo& state) {
    IControlView* view = state.changedView;
    // When the change came from this row's own controls, the list is neither rebuilt nor reloaded,
    // as that would overwrite what the user has just chosen.
    const bool ownChange = view && (view == fList.getControlView() || view == fOrder.getControlView());
    if (!ownChange) buildFrameTypeDropdown(state);
    // The blank entry alone does not count as a choice, hence more than one.
    const bool offered = fFrameTypes.size() > 1;
    if (state.suite) {
        // The casts give both pointers the same type, which a braced list in a range-for requires.
        for (inKARNWidget* widget : {static_cast<inKARNWidget*>(&fLabel), static_cast<inKARNWidget*>(&fList)})
            if (widget->getControlView()) {
                widget->setVisible(offered);
                widget->enable();
            }
        if (fOrder.getControlView()) {
            // The order box appears only on page templates, and only together with a usable type
            // list.
            fOrder.setVisible(offered && state.getDataLevel() == dtpKARNDocDataHolder::PAGE_TEMPLATE);
            fOrder.enable();
        }
        // Runs after the user's own changes too, because whether a type is allowed depends on the
        // current selection and not on the list's contents.
        for (const auto& [index, type] : fFrameTypes)
            fList.enableItem(index, isFrameTypeEnabled(type, state.suite), false);
        if (!ownChange) {
            dtpKARNPageItemDataHolder data;
            state.suite->getinKARNPageItemData(data);
            loadValue(data);
        }
    } else {
        for (inKARNWidget* widget : getWidgets())
            if (widget->getControlView()) widget->hide();
    }
    return offered;
}

void FrameTypeRow::loadValue(const dtpKARNPageItemDataHolder& data) {
    // Stays -1 if the stored type is not offered at this data level, so no wrong entry is
    // presented as the current one.
    int selected = -1;
    for (const auto& [index, type] : fFrameTypes)
        if (type == data.frameType) {
            selected = index;
            break;
        }
    fList.select(selected, false);
    fOrder.setValue(data.frameOrder, false);
}

// Writes only the value whose control changed; the other one keeps what the data holder already
// has.
void FrameTypeRow::storeValue(dtpKARNPageItemDataHolder& data, IControlView* view) const {
    if (view == nullptr) return;
    if (view == fList.getControlView()) {
        const int index = fList.getSelection();
        // A position missing from the map, such as no selection, is logged and stored as no frame
        // type.
        const auto found = fFrameTypes.find(index);
        if (found == fFrameTypes.end()) {
            dtpLogMessage::info(__FILE__, __LINE__, __func__, "Frame type index not mapped %d\n", index);
            data.frameType = FT::NO_FRAME_TYPE;
        } else {
            data.frameType = found->second;
        }
    } else if (view == fOrder.getControlView()) {
        // The order is a whole number, so an entry of 2.7 is stored as 2.
        data.frameOrder = integerPart(fOrder.getValue());
    }
}

// ---- FrameIDRow ----

FrameIDRow::FrameIDRow() : TextEntryRow(kinKARNFTFrameIDWidgetID, kinKARNFTFrameIDLabelWidgetID) {}

void FrameIDRow::loadValue(const dtpKARNPageItemDataHolder& data) { fText.setString(data.frameID, false); }

// Asks the suite whether the ID may be used before storing it; without a suite the text is
// accepted unchecked. A refused ID leaves the data untouched.
void FrameIDRow::storeValue(dtpKARNPageItemDataHolder& data, IControlView* view) const {
    if (!isOwnControl(view)) return;
    const std::wstring text = fText.getString();
    if (!fSuite || fSuite->canSetFrameIDTo(text)) {
        // A disabled box stores an empty ID, even if text is still showing in it.
        data.frameID = fText.isEnabled() ? text : std::wstring();
        return;
    }
    dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7b00kinKARNTPFrameIDInUseKey", dtpLog::Error);
    // Puts the stored ID back in the box so that control and data agree again. The cast is needed
    // because storeValue is const.
    const_cast<inKARNTextWidget&>(fText).setString(data.frameID, false);
}

// ---- check boxes ----

DeleteNoContentRow::DeleteNoContentRow() : ProductTemplateCheckBoxRow(kinKARNFTDeleteNoContentWidgetID) {}

bool DeleteNoContentRow::enableTest(const StateInfo& state) const { return state.suite->isDeleteNoContentEnabled(); }

KeepWithNextRow::KeepWithNextRow() : ProductTemplateCheckBoxRow(kinKARNFTKeepWithNextWidgetID) {}

bool KeepWithNextRow::enableTest(const StateInfo& state) const {
    // Offered only for frames that do not split, so changing the split setting alters whether this
    // row is enabled.
    return state.pageItemData.getCanSplit() == 0 && !state.suite->isInsideGroup();
}

FitHeightToContentRow::FitHeightToContentRow() : ProductTemplateCheckBoxRow(kinKARNFTFitHeightWidgetID) {}

bool FitHeightToContentRow::enableTest(const StateInfo& state) const { return state.suite->isRectangularBox(); }

AlignMountBottomRow::AlignMountBottomRow() : ProductTemplateCheckBoxRow(kinKARNFTAlignMountBottomWidgetID) {}

bool AlignMountBottomRow::enableTest(const StateInfo& state) const { return !state.suite->isInsideGroup(); }

RightToLeftRow::RightToLeftRow() : ProductTemplateCheckBoxRow(kinKARNFTRightToLeftWidgetID) {}

// ---- SplitSettingsRow ----

SplitSettingsRow::SplitSettingsRow()
    : DropDownListRow(kinKARNFTSplitSettingsWidgetID, kinKARNFTSplitSettingsLabelWidgetID) {}

// A frame inside a group cannot have a split setting; outside one, it needs a data source or must
// be a text frame.
bool SplitSettingsRow::enableTest(const StateInfo& state) const {
    return !state.suite->isInsideGroup() &&
           (state.hasDataSource() || state.suite->canApplyinKARNTemplateTextFrameData());
}

// The stored number is used directly as the list position, so the order of the list entries must
// not change without converting stored values.
void SplitSettingsRow::loadValue(const dtpKARNPageItemDataHolder& data) { fList.select(data.getCanSplit(), false); }

void SplitSettingsRow::storeValueImpl(dtpKARNPageItemDataHolder& data) const { data.setCanSplit(fList.getSelection()); }

// Overrides the base so that a list that is not visible stores 0 instead of its leftover
// selection.
void SplitSettingsRow::storeValue(dtpKARNPageItemDataHolder& data, IControlView* view) const {
    if (!isOwnControl(view)) return;
    if (shown(fList))
        storeValueImpl(data);
    else
        data.setCanSplit(0);
}

// ---- FrameContextRow ----

FrameContextRow::FrameContextRow() : fContext(kinKARNFTContextWidgetID, L" "), fLabel(kinKARNFTContextLabelWidgetID) {
    addWidget(fContext);
    addWidget(fLabel);
}

// An empty context ID is matched to the first entry by position, as there is no ID to search for.
void FrameContextRow::loadValue(const dtpKARNPageItemDataHolder& data) {
    if (data.templateContext.empty())
        fContext.select(0, false);
    else
        fContext.selectContextID(data.templateContext, false);
}

bool FrameContextRow::setViewState(ViewState state) {
    if (state == kDisabled && fContext.getControlView()) fContext.selectNothing(false);
    return WidgetRow::setViewState(state);
}

void FrameContextRow::storeValue(dtpKARNPageItemDataHolder& data, IControlView* view) const {
    if (isOwnControl(view)) data.setTemplateContextID(fContext.getSelectedContextID());
}

// ---- AssetReferenceRow ----

AssetReferenceRow::AssetReferenceRow()
    : DropDownListWithIDRow(kinKARNFTAssetReferenceWidgetID, kinKARNFTAssetReferenceLabelWidgetID) {}

// Rebuilds the list on each load. The first two entries both have an empty ID, so loading and
// storing tell them apart by position; the reference types start at index 2 and are found by ID.
void AssetReferenceRow::loadValue(const dtpKARNPageItemDataHolder& data) {
    fList.clear();
    fList.addString(L" ", std::wstring());
    fList.addString(translate("0xa7a00kKARNAssetContentAttrKey"), std::wstring());
    for (const dtpAttributeDetail& type : assetReferenceTypes()) fList.addString(type.name, type.attribID.id);
    if (data.attribID.id == assetContentID())
        fList.select(1, false);
    else if (data.attribID.id.empty())
        fList.select(0, false);
    else
        fList.selectByID(data.attribID.id, false);
}

void AssetReferenceRow::storeValueImpl(dtpKARNPageItemDataHolder& data) const {
    switch (fList.getSelection()) {
    case 0: data.attribID = dtpAttribID(); break;
    // Builds the same asset attribute whose ID loadValue compares with through assetContentID, so
    // the choice comes back as entry 1.
    case 1: data.attribID = dtpAttribID::Factory::createAsset(dtpAttribID::SourceRefID()); break;
    default: data.attribID = dtpAttribID(fList.getSelectionID()); break;
    }
}

// ---- AssetOptionRow, AssetScaleRow, FitFrameToAssetRow ----

AssetOptionRow::AssetOptionRow() : DropDownListRow(kinKARNFTAssetOptionWidgetID, kinKARNFTAssetOptionLabelWidgetID) {}

// List positions are pair indexes, and both options of a pair select the same entry. An option
// that belongs to no pair leaves the selection as it is.
void AssetOptionRow::loadValue(const dtpKARNPageItemDataHolder& data) {
    const int index = pairOf(data.getAssetSizeOption());
    if (index >= 0) fList.select(index, false);
}

void AssetOptionRow::storeValueImpl(dtpKARNPageItemDataHolder& data) const {
    const int index = fList.getSelection();
    if (index < 0 || index > 3) return;
    const double scale = data.getAssetScale();
    const AssetOptionPair& pair = kAssetOptionPairs[index];
    // Choosing another entry changes the pair but stays on the current side, so the fit check box
    // keeps its meaning. Options 2 and 3 count as unfitted.
    const int32_t option = isFittedOption(data.getAssetSizeOption()) ? pair.fitted : pair.unfitted;
    // The setter takes option and scale together, so the current scale is passed along with the
    // new option.
    data.setAssetSizeOption(dtpKARNPageItemDataHolder::AssetSizeOption{option}, &scale);
}

AssetScaleRow::AssetScaleRow()
    : NumberEntryRow(kinKARNFTAssetScaleLabelWidgetID, kinKARNFTAssetScaleWidgetID, kinKARNFTAssetScaleUnitWidgetID) {}

void AssetScaleRow::loadValue(const dtpKARNPageItemDataHolder& data) {
    const int32_t option = data.getAssetSizeOption();
    // For options 5 and 9 the number is labelled as the scale itself, for the others as a maximum.
    fLabel.setString(translate(option == 5 || option == 9 ? "0xa7b00kinKARNTPScaleKey" : "0xa7b00kinKARNTPMaxScaleKey"),
                     false);
    const double scale = data.getAssetScale();
    // A stored scale outside the permitted range is shown as an empty box, not as a number.
    if (scale < dtpKARNPageItemDataHolder::MIN_SCALE || scale > dtpKARNPageItemDataHolder::MAX_SCALE)
        fNumber.clearValue();
    else
        fNumber.setValue(scale, false);
}

void AssetScaleRow::storeValue(dtpKARNPageItemDataHolder& data, IControlView* view) const {
    if (!isOwnControl(view)) return;
    const double scale = fNumber.getValue();
    // The warning does not block the value: 24.9 brings up the alert and is still passed on, while
    // 25 passes without one. The option is handed back unchanged because the setter needs both.
    if (scale >= dtpKARNPageItemDataHolder::MIN_SCALE && scale < 25.0)
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7b00kinKARNTPScaleWarningKey", dtpLog::Error);
    data.setAssetSizeOption(data.getAssetSizeOption(), &scale);
}

FitFrameToAssetRow::FitFrameToAssetRow() : ProductTemplateCheckBoxRow(kinKARNFTFitFrameToAssetWidgetID) {}

void FitFrameToAssetRow::loadValue(const dtpKARNPageItemDataHolder& data) {
    // There is no field of its own behind this box; its state is derived from the asset size
    // option.
    fCheckBox.setState(isFittedOption(data.getAssetSizeOption()), false);
}

// Switches between the two options of the current pair, so the choice made in AssetOptionRow
// survives. An option without a pair has no counterpart and is left alone.
void FitFrameToAssetRow::storeValue(dtpKARNPageItemDataHolder& data, IControlView* view) const {
    if (!isOwnControl(view)) return;
    const int index = pairOf(data.getAssetSizeOption());
    if (index < 0) return;
    const double scale = data.getAssetScale();
    const bool fitted = isShown() && fCheckBox.getState();
    const int32_t option = fitted ? kAssetOptionPairs[index].fitted : kAssetOptionPairs[index].unfitted;
    data.setAssetSizeOption(dtpKARNPageItemDataHolder::AssetSizeOption{option}, &scale);
}

// ---- alignment lists ----

AssetAlignmentRow::AssetAlignmentRow()
    : DropDownListRow(kinKARNFTAssetAlignWidgetID, kinKARNFTAssetAlignLabelWidgetID) {}

void AssetAlignmentRow::loadValue(const dtpKARNPageItemDataHolder& data) { fList.select(data.imageAlignment, false); }

void AssetAlignmentRow::storeValueImpl(dtpKARNPageItemDataHolder& data) const {
    // A list with no selection reports a negative index, which is stored as alignment 0.
    data.imageAlignment = std::max(0, fList.getSelection());
}

GroupAlignRow::GroupAlignRow() : DropDownListRow(kinKARNFTGroupAlignWidgetID, kinKARNFTGroupAlignLabelWidgetID) {}

void GroupAlignRow::loadValue(const dtpKARNPageItemDataHolder& data) { fList.select(data.groupAlignment, false); }

void GroupAlignRow::storeValueImpl(dtpKARNPageItemDataHolder& data) const {
    data.groupAlignment = std::max(0, fList.getSelection());
}

// ---- DataSourceRow and DataFilterRow ----

DataSourceRow::DataSourceRow() : DropDownListWithIDRow(kinKARNFTDataSourceWidgetID, kinKARNFTDataSourceLabelWidgetID) {}

bool DataSourceRow::enableTest(const StateInfo& state) const { return state.suite->isDeleteNoContentEnabled(); }

// Fills the list with two fixed entries and then up to two groups of reference types. The headers
// and fixed entries have empty IDs, which storeValueImpl relies on.
void DataSourceRow::buildList() {
    fList.clear();
    fList.addString(translate("0xa7b00kinKARNTPMountObject"), std::wstring());
    fList.addString(translate("0xa7b00kinKARNTPMountChildrenKey"), std::wstring());
    // Tracks the position of the next entry so that a header can be disabled by index. With two
    // asset types and one product type, the headers land at 2 and 5, and the types at 3, 4 and 6.
    int next = 2;
    const auto addTypes = [this, &next](const std::vector<dtpAttributeDetail>& types, const char* headerKey) {
        // An empty group gets no header, and the count does not advance.
        if (types.empty()) return;
        fList.addString(L" --- " + translate(headerKey) + L" --- ", std::wstring());
        fList.enableItem(next++, false, false);
        for (const dtpAttributeDetail& type : types) {
            fList.addString(type.name, type.attribID.id);
            ++next;
        }
    };
    addTypes(assetReferenceTypes(), "0xa7a00kKARNAssetRefPseudoAttrKey");
    addTypes(productReferenceTypes(), "0xa7a00kKARNProductRefPseudoAttrKey");
}

bool DataSourceRow::adaptToState(const StateInfo& state) {
    if (!state.suite || state.getDataLevel() != dtpKARNDocDataHolder::PRODUCT_TEMPLATE) return setViewState(kHidden);
    // Rebuilding clears the selection, so it is skipped when the user has just picked from this
    // very list.
    if (!state.changedView || state.changedView != fList.getControlView()) {
        buildList();
        loadValue(state.pageItemData);
    }
    // The value was loaded regardless of the enable test; for a disabled row setViewState then
    // clears the selection again.
    return setViewState(enableTest(state) ? kEnabled : kDisabled);
}

// Position 0 means no source and 1 means the children source; other sources are looked up by ID
// among the reference types.
void DataSourceRow::loadValue(const dtpKARNPageItemDataHolder& data) {
    const std::wstring& source = data.attribID.sourceRef.id;
    if (source.empty())
        fList.select(0, false);
    else if (source == childrenSourceID())
        fList.select(1, false);
    else
        fList.selectByID(source, false);
}

void DataSourceRow::storeValueImpl(dtpKARNPageItemDataHolder& data) const {
    const int index = fList.getSelection();
    if (index < 0) return;
    if (index == 0) {
        // On an asset frame the attribute itself is kept and only the children source is cleared;
        // on other frames the whole attribute goes.
        if (fSuite && !fSuite->canApplyinKARNTemplateAssetFrameData()) data.attribID.clear();
        data.attribID.clearChildrenSource();
        return;
    }
    if (index == 1) {
        // This is the source ID that DataFilterRow tests for, so choosing this entry is what makes
        // the filter available.
        data.attribID.setSourceRef(childrenSourceID(), std::wstring());
        return;
    }
    const std::wstring id = fList.getSelectionID();
    // Headers carry an empty ID, so landing on one changes nothing.
    if (id.empty()) return;
    for (const dtpAttributeDetail& type : assetReferenceTypes())
        if (type.attribID.id == id) {
            // An asset reference chosen on an asset frame makes the frame show asset content. This
            // replaces the whole attribID, so it has to happen before the source is set below.
            if (fSuite && fSuite->canApplyinKARNTemplateAssetFrameData())
                data.attribID = dtpAttribID::Factory::createAsset(dtpAttribID::SourceRefID());
            break;
        }
    data.attribID.setSourceRef(id, std::wstring());
}

DataFilterRow::DataFilterRow() : DropDownListRow(kinKARNFTDataFilterWidgetID, kinKARNFTDataFilterLabelWidgetID) {}

// A filter applies only to the children source, so with another source the list is disabled and
// left without a selection.
bool DataFilterRow::enableTest(const StateInfo& state) const {
    return state.pageItemData.attribID.sourceRef.id == childrenSourceID();
}

// Filters are stored and selected by their text, with the blank first entry standing for no
// filter.
void DataFilterRow::loadValue(const dtpKARNPageItemDataHolder& data) {
    fList.clear();
    fList.addString(L" ");
    for (const std::wstring& filter : dtpUIDBInterface::getNodeFilters()) fList.addString(filter);
    const std::wstring& filter = data.attribID.sourceRef.nodeFilter;
    if (filter.empty())
        fList.select(0, false);
    else
        fList.select(filter, false);
}

void DataFilterRow::storeValueImpl(dtpKARNPageItemDataHolder& data) const {
    // Both the blank entry at 0 and a missing selection, which is negative, store an empty filter.
    data.attribID.sourceRef.nodeFilter = fList.getSelection() <= 0 ? std::wstring() : fList.getString();
}

// ---- tiling, distance and gap ----

namespace {
// Shared by the tiling, distance and gap rows, which make sense only where several items can be
// placed: with a data source, or in an asset frame. Needs a non-null suite.
bool takesMultipleContent(const StateInfo& state) {
    return state.hasDataSource() || state.suite->canApplyinKARNTemplateAssetFrameData();
}
}  // namespace

TileAcrossRow::TileAcrossRow() : ProductTemplateCheckBoxRow(kinKARNFTTileAcrossWidgetID) {}

bool TileAcrossRow::enableTest(const StateInfo& state) const { return takesMultipleContent(state); }

// Replaces the base version because the caption depends on the selection. The caption is set
// before the enable test, so a disabled box has the right text too.
bool TileAcrossRow::adaptToState(const StateInfo& state) {
    if (!(state.*getShowTest())()) return setViewState(kHidden);
    // An asset frame without a data source tiles several assets in itself; with a data source the
    // ordinary tiling caption is used.
    const bool multiAsset = state.suite->canApplyinKARNTemplateAssetFrameData() && !state.hasDataSource();
    fCheckBox.setString(
        PMString(multiAsset ? "0xa7b00kinKARNTPMultiAssetAcrossKey" : "0xa7b00kinKARNTPTileAcrossKey"), false);
    if (!enableTest(state)) return setViewState(kDisabled);
    loadValue(state.pageItemData);
    return setViewState(kEnabled);
}

// Uses the base load and store through getField, adding only the enable test; the label ID is
// passed first, as NumberEntryRow expects.
MaxDistanceRow::MaxDistanceRow() : NumberEntryRow(kinKARNFTMaxDistanceLabelWidgetID, kinKARNFTMaxDistanceWidgetID) {}

bool MaxDistanceRow::enableTest(const StateInfo& state) const { return takesMultipleContent(state); }

GapRow::GapRow() : NumberEntryRow(kinKARNFTGapLabelWidgetID, kinKARNFTGapWidgetID) {}

bool GapRow::enableTest(const StateInfo& state) const { return takesMultipleContent(state); }

}  // namespace KARNFTemplate
