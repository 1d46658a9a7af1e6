#pragma once

// The convert-to-links dialog (4730): the settings with which plain content becomes content
// linked to the server, left in statics for the action that opened it. A selection with a
// suite shows the text rows of a text tag (text frames and text) and the frame rows of the
// frame (frames); without a suite only the background colour of the frames the conversion
// makes.

#include "generic/dtpAttribID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPlaceData.h"
#include "generic/ui/dtpNodeValue.h"
#include "host/ui/CDialogController.h"
#include "host/ui/CDialogObserver.h"
#include "indesign/uiCode/inKARNUITemplateFramePaletteObserver.h"
#include "indesign/uiCode/inKARNUITemplatePanelObserver.h"

#include <string>
#include <vector>

class IinKARNUISuite;

class inKARNUIConvertToKARNLinksDialogController : public CDialogController {
public:
    // The transformation of a value reference to an attribute.
    class ConvertTransformationRow : public KARNCTemplate::TransformationRow {
    public:
        bool checkTagType(dtpPlaceData::TagType tagType) const override;
    };
    // The repeat separator of an attribute's values, for any tag but a condition.
    class ConvertRepeatSepRow : public KARNCTemplate::TextEntryRow {
    public:
        ConvertRepeatSepRow();
        bool checkTagType(dtpPlaceData::TagType tagType) const override;
    };

    explicit inKARNUIConvertToKARNLinksDialogController(HostObject& owner);

    void InitializeDialogFields(IActiveContext* context) override;
    void ApplyDialogFields(IActiveContext* context, WidgetID widgetId) override;
    void UserCancelled() override;

    void doAutoAttach(const ObserverIPanelControlDataAdaptor& adaptor);
    void doAutoDetach(const ObserverIPanelControlDataAdaptor& adaptor);
    void doUpdate(ClassID change, IControlView* view);

    // The node is the structure tree's node the conversion links to. With a suite: mode 0,
    // the selection's page-item data, and the node's attribute bound to it (an asset frame)
    // or appended as an item. Without: mode 1 and the node's object appended as an item.
    // The items of the place data are cleared first; the tag's own settings stay.
    static void initializeSettings(IinKARNUISuite* suite, const dtpNodeValue& node);

    const std::vector<KARNCTemplate::WidgetRow*>& getTextRows() const { return fTextRows; }
    const std::vector<KARNFTemplate::WidgetRow*>& getFrameRows() const { return fFrameRows; }
    const KARNFTemplate::StateInfo& getState() const { return fState; }

    static constexpr int kModeSuite = 0;
    static constexpr int kModeObject = 1;
    static constexpr int kModeCancelled = 2;

    static int sMode;
    static IinKARNUISuite* sUISuite;
    static dtpPlaceData sPlaceData;
    static dtpKARNPageItemDataHolder sPageItemData;
    static std::wstring sBGColour;

private:
    // Stacks a shown row's widgets at y; y becomes their largest bottom plus 5.
    void layoutRow(const std::vector<inKARNWidget*>& widgets, double& y, int& count);

    KARNFTemplate::StateInfo fState;
    // sPlaceData as the dialog opened, given back when it is cancelled.
    dtpPlaceData fOpeningPlaceData;
    inKARNWidget fColourLabel;
    inKARNDropDownListWidget fColourList;
    KARNCTemplate::PlaceDataNumberEntryRow fDeleteBeforeRow;
    KARNCTemplate::PlaceDataNumberEntryRow fDeleteAfterRow;
    KARNCTemplate::FailTextRow fDefaultTextRow;
    ConvertTransformationRow fTransformationRow;
    ConvertRepeatSepRow fRepeatSeparatorRow;
    KARNFTemplate::DeleteNoContentRow fDeleteNoContentRow;
    KARNFTemplate::KeepWithNextRow fKeepWithNextRow;
    KARNFTemplate::FitHeightToContentRow fFitHeightRow;
    KARNFTemplate::AlignMountBottomRow fAlignMountBottomRow;
    KARNFTemplate::RightToLeftRow fRightToLeftRow;
    KARNFTemplate::SplitSettingsRow fSplitSettingsRow;
    KARNFTemplate::AssetOptionRow fAssetOptionRow;
    KARNFTemplate::AssetScaleRow fAssetScaleRow;
    KARNFTemplate::FitFrameToAssetRow fFitFrameToAssetRow;
    KARNFTemplate::AssetAlignmentRow fAssetAlignmentRow;
    KARNFTemplate::TileAcrossRow fTileAcrossRow;
    KARNFTemplate::MaxDistanceRow fMaxDistanceRow;
    std::vector<KARNCTemplate::WidgetRow*> fTextRows;
    std::vector<KARNFTemplate::WidgetRow*> fFrameRows;
};

class inKARNUIConvertToKARNLinksDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;

private:
    // The dialog's controller; null (asserted) when missing.
    inKARNUIConvertToKARNLinksDialogController* controller() const;
};
