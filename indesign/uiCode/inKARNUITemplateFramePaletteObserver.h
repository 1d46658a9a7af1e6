#pragma once

// The frame palette: a column of rows that describe the page-item data of the frame, group
// or button selected in a template (frame type and order, frame ID, the layout flags, data
// source and filter, asset reference and sizing, tiling, distance, gap and group alignment).
// Each user change is written into the selection's record at once, when it changes it.
//
// The rows (namespace KARNFTemplate) are shared with the convert-to-links dialog: each binds
// the widgets of one setting of a dtpKARNPageItemDataHolder, decides from the template type
// and the selection whether it shows and whether it is enabled, loads and stores.

#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpSubjectObserver.h"
#include "host/ui/ActiveSelectionObserver.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNServerDropDownWidgets.h"

#include <map>
#include <string>
#include <vector>

class IControlView;
class IinKARNUISuite;
class inKARNPanelControlDataAdaptor;
class ObserverIPanelControlDataAdaptor;

namespace KARNFTemplate {

// What the rows know of the selection: the front document's data, the suite (may be null),
// the widget whose change caused the refresh (null for none) and the selection's record.
class StateInfo {
public:
    StateInfo() = default;
    StateInfo(IinKARNUISuite* suite, IControlView* changedView);

    bool isProductTemplate() const;
    bool isPageTemplate() const;
    bool isTextOnProdTemplate() const;
    bool isAssetOnProdOrPageTemplate() const;
    bool isGroupOnProductTemplate() const;
    bool isRTLEnabled() const;

    int32_t getDataLevel() const { return docData.dataLevel; }
    // The record's attribute has a source reference.
    bool hasDataSource() const { return !pageItemData.attribID.sourceRef.id.empty(); }

    dtpKARNDocDataHolder docData;
    IinKARNUISuite* suite = nullptr;
    IControlView* changedView = nullptr;
    dtpKARNPageItemDataHolder pageItemData;
};

class WidgetRow {
public:
    enum ViewState { kHidden = 0, kDisabled = 1, kEnabled = 2 };
    using ShowTest = bool (StateInfo::*)() const;

    WidgetRow() = default;
    WidgetRow(const WidgetRow&) = delete;
    WidgetRow& operator=(const WidgetRow&) = delete;

    virtual void loadValue(const dtpKARNPageItemDataHolder& data) = 0;
    virtual ShowTest getShowTest() const { return &StateInfo::isProductTemplate; }
    virtual bool enableTest(const StateInfo&) const { return true; }
    virtual ~WidgetRow() = default;
    virtual void activate(const inKARNPanelControlDataAdaptor& adaptor);
    // The control attaches the owner's observer; the further widgets are only activated.
    virtual void autoAttach(const ObserverIPanelControlDataAdaptor& adaptor);
    virtual void autoDetach(const ObserverIPanelControlDataAdaptor& adaptor);
    // True for the shown states. A widget without a control view is left as it is.
    virtual bool setViewState(ViewState state);
    // Hidden when the show test fails; else loaded and enabled, or disabled without loading.
    virtual bool adaptToState(const StateInfo& state);
    // Writes the control's value, only when the view is the row's own control.
    virtual void storeValue(dtpKARNPageItemDataHolder& data, IControlView* view) const = 0;

    const std::vector<inKARNWidget*>& getWidgets() const { return fWidgets; }
    bool hasVisibleWidget() const;

protected:
    void addWidget(inKARNWidget& widget) { fWidgets.push_back(&widget); }
    // The view is the row's control (never true for a null view).
    bool isOwnControl(IControlView* view) const;

private:
    std::vector<inKARNWidget*> fWidgets;
};

class ProductTemplateCheckBoxRow : public WidgetRow {
public:
    explicit ProductTemplateCheckBoxRow(WidgetID checkBoxID);
    void loadValue(const dtpKARNPageItemDataHolder& data) override;
    bool setViewState(ViewState state) override;
    // The check state while the box shows, false while it is hidden.
    void storeValue(dtpKARNPageItemDataHolder& data, IControlView* view) const override;
    virtual bool* getField(dtpKARNPageItemDataHolder* data) const = 0;

    inKARNCheckBoxWidget& getCheckBox() { return fCheckBox; }

protected:
    bool isShown() const;
    inKARNCheckBoxWidget fCheckBox;
};

class NumberEntryRow : public WidgetRow {
public:
    NumberEntryRow(WidgetID labelID, WidgetID numberID, WidgetID thirdID = kInvalidWidgetID);
    void loadValue(const dtpKARNPageItemDataHolder& data) override;
    void storeValue(dtpKARNPageItemDataHolder& data, IControlView* view) const override;
    virtual double* getField(dtpKARNPageItemDataHolder* data) const = 0;

protected:
    inKARNNumberEditWidget fNumber;
    inKARNTextWidget fLabel;
    inKARNWidget fThird;
};

class TextEntryRow : public WidgetRow {
public:
    TextEntryRow(WidgetID textID, WidgetID labelID);

protected:
    inKARNTextWidget fText;
    inKARNWidget fLabel;
};

class DropDownListRow : public WidgetRow {
public:
    DropDownListRow(WidgetID listID, WidgetID labelID);
    bool setViewState(ViewState state) override;
    void storeValue(dtpKARNPageItemDataHolder& data, IControlView* view) const override;
    virtual void storeValueImpl(dtpKARNPageItemDataHolder& data) const = 0;

    inKARNDropDownListWidget& getList() { return fList; }

protected:
    inKARNDropDownListWidget fList;
    inKARNWidget fLabel;
};

class DropDownListWithIDRow : public WidgetRow {
public:
    DropDownListWithIDRow(WidgetID listID, WidgetID labelID);
    bool setViewState(ViewState state) override;
    void storeValue(dtpKARNPageItemDataHolder& data, IControlView* view) const override;
    virtual void storeValueImpl(dtpKARNPageItemDataHolder& data) const = 0;

    inKARNDropDownListWithIDWidget& getList() { return fList; }

protected:
    inKARNDropDownListWithIDWidget fList;
    inKARNWidget fLabel;
};

// The frame type offered by the template type, each entry enabled when the selection may take
// it, and the frame order of a page template.
class FrameTypeRow : public WidgetRow {
public:
    FrameTypeRow();
    void loadValue(const dtpKARNPageItemDataHolder& data) override;
    void autoAttach(const ObserverIPanelControlDataAdaptor& adaptor) override;
    void autoDetach(const ObserverIPanelControlDataAdaptor& adaptor) override;
    bool adaptToState(const StateInfo& state) override;
    void storeValue(dtpKARNPageItemDataHolder& data, IControlView* view) const override;

    void buildFrameTypeDropdown(const StateInfo& state);
    void addFrameTypeOption(const char* key, dtpKARNPageItemDataHolder::FrameType type);
    // Whether the selection may take the frame type.
    static bool isFrameTypeEnabled(int32_t type, IinKARNUISuite* suite);
    const std::map<int, dtpKARNPageItemDataHolder::FrameType>& getFrameTypes() const { return fFrameTypes; }

private:
    inKARNDropDownListWidget fList;
    inKARNTextWidget fLabel;
    inKARNNumberEditWidget fOrder;
    std::map<int, dtpKARNPageItemDataHolder::FrameType> fFrameTypes;
};

class FrameIDRow : public TextEntryRow {
public:
    FrameIDRow();
    ShowTest getShowTest() const override { return &StateInfo::isPageTemplate; }
    void loadValue(const dtpKARNPageItemDataHolder& data) override;
    // The suite's refusal keeps the record's ID and shows it again.
    void storeValue(dtpKARNPageItemDataHolder& data, IControlView* view) const override;
    // The owner's suite while the rows store; asked whether an ID may be taken.
    void setSuite(IinKARNUISuite* suite) { fSuite = suite; }

private:
    IinKARNUISuite* fSuite = nullptr;
};

class DeleteNoContentRow : public ProductTemplateCheckBoxRow {
public:
    DeleteNoContentRow();
    bool enableTest(const StateInfo& state) const override;
    bool* getField(dtpKARNPageItemDataHolder* data) const override { return &data->deleteWhenNoContent; }
};

class KeepWithNextRow : public ProductTemplateCheckBoxRow {
public:
    KeepWithNextRow();
    bool enableTest(const StateInfo& state) const override;
    bool* getField(dtpKARNPageItemDataHolder* data) const override { return &data->keepWithNext; }
};

class FitHeightToContentRow : public ProductTemplateCheckBoxRow {
public:
    FitHeightToContentRow();
    ShowTest getShowTest() const override { return &StateInfo::isTextOnProdTemplate; }
    bool enableTest(const StateInfo& state) const override;
    bool* getField(dtpKARNPageItemDataHolder* data) const override { return &data->fitHeightToContent; }
};

class AlignMountBottomRow : public ProductTemplateCheckBoxRow {
public:
    AlignMountBottomRow();
    bool enableTest(const StateInfo& state) const override;
    bool* getField(dtpKARNPageItemDataHolder* data) const override { return &data->alignMountBottom; }
};

class RightToLeftRow : public ProductTemplateCheckBoxRow {
public:
    RightToLeftRow();
    ShowTest getShowTest() const override { return &StateInfo::isRTLEnabled; }
    bool* getField(dtpKARNPageItemDataHolder* data) const override { return &data->rightToLeft; }
};

class SplitSettingsRow : public DropDownListRow {
public:
    SplitSettingsRow();
    bool enableTest(const StateInfo& state) const override;
    void loadValue(const dtpKARNPageItemDataHolder& data) override;
    void storeValueImpl(dtpKARNPageItemDataHolder& data) const override;
    // 0 while the list is hidden.
    void storeValue(dtpKARNPageItemDataHolder& data, IControlView* view) const override;
};

class FrameContextRow : public WidgetRow {
public:
    FrameContextRow();
    ShowTest getShowTest() const override { return &StateInfo::isAssetOnProdOrPageTemplate; }
    void loadValue(const dtpKARNPageItemDataHolder& data) override;
    bool setViewState(ViewState state) override;
    void storeValue(dtpKARNPageItemDataHolder& data, IControlView* view) const override;

private:
    inKARNContextDropDownWidget fContext;
    inKARNWidget fLabel;
};

class AssetReferenceRow : public DropDownListWithIDRow {
public:
    AssetReferenceRow();
    ShowTest getShowTest() const override { return &StateInfo::isAssetOnProdOrPageTemplate; }
    void loadValue(const dtpKARNPageItemDataHolder& data) override;
    void storeValueImpl(dtpKARNPageItemDataHolder& data) const override;
};

// The four pairs of asset size options, fitted and not, by entry index.
struct AssetOptionPair {
    int32_t fitted;
    int32_t unfitted;
};
inline constexpr AssetOptionPair kAssetOptionPairs[4] = {{5, 9}, {8, 4}, {0, 6}, {1, 7}};

class AssetOptionRow : public DropDownListRow {
public:
    AssetOptionRow();
    ShowTest getShowTest() const override { return &StateInfo::isAssetOnProdOrPageTemplate; }
    void loadValue(const dtpKARNPageItemDataHolder& data) override;
    void storeValueImpl(dtpKARNPageItemDataHolder& data) const override;
};

class AssetScaleRow : public NumberEntryRow {
public:
    AssetScaleRow();
    ShowTest getShowTest() const override { return &StateInfo::isAssetOnProdOrPageTemplate; }
    void loadValue(const dtpKARNPageItemDataHolder& data) override;
    void storeValue(dtpKARNPageItemDataHolder& data, IControlView* view) const override;
    double* getField(dtpKARNPageItemDataHolder*) const override { return nullptr; }
};

class FitFrameToAssetRow : public ProductTemplateCheckBoxRow {
public:
    FitFrameToAssetRow();
    ShowTest getShowTest() const override { return &StateInfo::isAssetOnProdOrPageTemplate; }
    void loadValue(const dtpKARNPageItemDataHolder& data) override;
    void storeValue(dtpKARNPageItemDataHolder& data, IControlView* view) const override;
    bool* getField(dtpKARNPageItemDataHolder*) const override { return nullptr; }
};

class AssetAlignmentRow : public DropDownListRow {
public:
    AssetAlignmentRow();
    ShowTest getShowTest() const override { return &StateInfo::isAssetOnProdOrPageTemplate; }
    void loadValue(const dtpKARNPageItemDataHolder& data) override;
    void storeValueImpl(dtpKARNPageItemDataHolder& data) const override;
};

// No source, the object's children, then the asset and product reference types of the
// display context under disabled headers.
class DataSourceRow : public DropDownListWithIDRow {
public:
    DataSourceRow();
    bool enableTest(const StateInfo& state) const override;
    bool adaptToState(const StateInfo& state) override;
    void loadValue(const dtpKARNPageItemDataHolder& data) override;
    void storeValueImpl(dtpKARNPageItemDataHolder& data) const override;
    void buildList();
    // The owner's suite while the rows store: an asset frame keeps its attribute.
    void setSuite(IinKARNUISuite* suite) { fSuite = suite; }

private:
    IinKARNUISuite* fSuite = nullptr;
};

class DataFilterRow : public DropDownListRow {
public:
    DataFilterRow();
    bool enableTest(const StateInfo& state) const override;
    void loadValue(const dtpKARNPageItemDataHolder& data) override;
    void storeValueImpl(dtpKARNPageItemDataHolder& data) const override;
};

class TileAcrossRow : public ProductTemplateCheckBoxRow {
public:
    TileAcrossRow();
    bool enableTest(const StateInfo& state) const override;
    bool adaptToState(const StateInfo& state) override;
    bool* getField(dtpKARNPageItemDataHolder* data) const override { return &data->tileAcross; }
};

class MaxDistanceRow : public NumberEntryRow {
public:
    MaxDistanceRow();
    bool enableTest(const StateInfo& state) const override;
    double* getField(dtpKARNPageItemDataHolder* data) const override { return &data->maxDistance; }
};

class GapRow : public NumberEntryRow {
public:
    GapRow();
    bool enableTest(const StateInfo& state) const override;
    double* getField(dtpKARNPageItemDataHolder* data) const override { return &data->gap; }
};

class GroupAlignRow : public DropDownListRow {
public:
    GroupAlignRow();
    ShowTest getShowTest() const override { return &StateInfo::isGroupOnProductTemplate; }
    void loadValue(const dtpKARNPageItemDataHolder& data) override;
    void storeValueImpl(dtpKARNPageItemDataHolder& data) const override;
};

}  // namespace KARNFTemplate

class inKARNUITemplateFramePaletteObserver : public ActiveSelectionObserver, public Observer {
public:
    explicit inKARNUITemplateFramePaletteObserver(HostObject& owner);
    ~inKARNUITemplateFramePaletteObserver() override;

    void AutoAttach() override;
    void AutoDetach() override;
    void update(Subject* subject) override;

    void setTemplateTypeText(IinKARNUISuite* suite, IControlView* view);
    void storeValues(dtpKARNPageItemDataHolder& data, IControlView* view);

    const std::vector<KARNFTemplate::WidgetRow*>& getRows() const { return fRows; }

protected:
    void HandleSelectionUpdate(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;

private:
    void storePass(const KARNFTemplate::StateInfo& state);
    void layoutPass(const KARNFTemplate::StateInfo& state);

    KARNFTemplate::FrameTypeRow fFrameTypeRow;
    KARNFTemplate::FrameIDRow fFrameIDRow;
    KARNFTemplate::DeleteNoContentRow fDeleteNoContentRow;
    KARNFTemplate::KeepWithNextRow fKeepWithNextRow;
    KARNFTemplate::FitHeightToContentRow fFitHeightRow;
    KARNFTemplate::AlignMountBottomRow fAlignMountBottomRow;
    KARNFTemplate::RightToLeftRow fRightToLeftRow;
    KARNFTemplate::SplitSettingsRow fSplitSettingsRow;
    KARNFTemplate::FrameContextRow fContextRow;
    KARNFTemplate::AssetReferenceRow fAssetReferenceRow;
    KARNFTemplate::AssetOptionRow fAssetOptionRow;
    KARNFTemplate::AssetScaleRow fAssetScaleRow;
    KARNFTemplate::FitFrameToAssetRow fFitFrameToAssetRow;
    KARNFTemplate::AssetAlignmentRow fAssetAlignmentRow;
    KARNFTemplate::DataSourceRow fDataSourceRow;
    KARNFTemplate::DataFilterRow fDataFilterRow;
    KARNFTemplate::TileAcrossRow fTileAcrossRow;
    KARNFTemplate::MaxDistanceRow fMaxDistanceRow;
    KARNFTemplate::GapRow fGapRow;
    KARNFTemplate::GroupAlignRow fGroupAlignRow;
    inKARNTextWidget fTemplateType;
    // Changes the palette causes itself while it handles one (lists refilled, the record
    // applied) are not handled again: a user change is stored once, from its own widget.
    bool fHandling = false;
    std::vector<KARNFTemplate::WidgetRow*> fRows;
};
