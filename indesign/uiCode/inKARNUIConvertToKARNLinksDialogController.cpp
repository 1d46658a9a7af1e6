#include "indesign/uiCode/inKARNUIConvertToKARNLinksDialogController.h"

#include "generic/dtpProcessReset.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/uiCode/IinKARNUISuite.h"

int inKARNUIConvertToKARNLinksDialogController::sMode = inKARNUIConvertToKARNLinksDialogController::kModeObject;
dtpPlaceData inKARNUIConvertToKARNLinksDialogController::sPlaceData;
dtpKARNPageItemDataHolder inKARNUIConvertToKARNLinksDialogController::sPageItemData;
std::wstring inKARNUIConvertToKARNLinksDialogController::sBGColour;

namespace {
void forgetSettings() {
    inKARNUIConvertToKARNLinksDialogController::sMode = inKARNUIConvertToKARNLinksDialogController::kModeObject;
    inKARNUIConvertToKARNLinksDialogController::sPlaceData = dtpPlaceData();
    inKARNUIConvertToKARNLinksDialogController::sPageItemData = dtpKARNPageItemDataHolder();
    inKARNUIConvertToKARNLinksDialogController::sBGColour.clear();
}
const dtpProcessReset::Registration kResetSettings(&forgetSettings);

dtpPlaceData::TextType textTypeOf(int nodeType) {
    switch (nodeType) {
    case 2: return dtpPlaceData::ASSET_TEXT;
    case 3: return dtpPlaceData::TABLE_TEXT;
    default: return dtpPlaceData::ATTRIBUTE_TEXT;
    }
}
}  // namespace

void inKARNUIConvertToKARNLinksDialogController::initializeSettings(IinKARNUISuite* suite,
                                                                   const dtpNodeValue& node) {
    sPlaceData.clearItemList();
    if (suite == nullptr) {
        sMode = kModeObject;
        sPlaceData.appendItem(node.objectRef);
        return;
    }
    sMode = kModeSuite;
    sPageItemData = dtpKARNPageItemDataHolder();
    suite->getinKARNPageItemData(sPageItemData);
    if (node.type == dtpNodeValue::kAsset && suite->canApplyinKARNTemplateAssetFrameData()) {
        sPageItemData.object = node.objectRef;
        sPageItemData.attribID = node.attribID;
    } else {
        sPlaceData.appendItem(node.objectRef, node.attribID, textTypeOf(node.type));
    }
}

namespace {
constexpr WidgetID kBackgroundColourWidget{0xa7bc1};
}

void inKARNUIConvertToKARNLinksDialogController::InitializeDialogFields(IActiveContext*) {
    SetTextControlData(kBackgroundColourWidget, inKARNStringUtils::toPMString(sBGColour));
}

void inKARNUIConvertToKARNLinksDialogController::ApplyDialogFields(IActiveContext*, WidgetID) {
    sBGColour = inKARNStringUtils::toStdWstring(GetTextControlData(kBackgroundColourWidget), false);
}

void inKARNUIConvertToKARNLinksDialogController::UserCancelled() { sMode = kModeCancelled; }
