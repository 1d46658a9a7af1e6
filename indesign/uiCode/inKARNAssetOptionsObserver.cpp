#include "indesign/uiCode/inKARNAssetOptionsObserver.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/session/SessionIDs.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/UIIDs.h"
#include "indesign/uiCode/IinKARNAssetOptions.h"

#include <algorithm>
#include <array>

namespace {
// Entry k of the drop-down stands for the size option kOptions[k].
constexpr std::array<int, 5> kOptions = {0, 1, 5, 3, 4};
// The option whose value is the asset's scale.
constexpr int kScaleOption = 5;
// The scale of an image at its own size.
constexpr double kNaturalScale = 100.0;
// What each entry says, in the same order.
constexpr std::array<const char*, 5> kEntryKeys = {
    "0xa7b00kinKARNAssetSizeWidthFrameKey", "0xa7b00kinKARNAssetSizeHeightFrameKey",
    "0xa7b00kinKARNAssetSizeScaleKey", "0xa7b00kinKARNAssetSizeWidthKey", "0xa7b00kinKARNAssetSizeProportionalKey"};

// A drop-down made from the resource has no entries yet: it gets one per size option.
void fillEntries(IControlView* dropDown) {
    InterfacePtr<IStringListControlData> entries(dropDown, IID_ISTRINGLISTCONTROLDATA);
    if (!entries || entries->Length() != 0) return;
    for (const char* key : kEntryKeys) {
        PMString text(key);
        text.Translate();
        entries->AddString(text);
    }
}
}  // namespace

int inKARNAssetOptionsObserver::entryOfOption(int option) {
    for (std::size_t entry = 0; entry < kOptions.size(); ++entry)
        if (kOptions[entry] == option) return static_cast<int>(entry);
    return -1;
}

int inKARNAssetOptionsObserver::optionOfEntry(int entry) {
    return entry >= 0 && entry < static_cast<int>(kOptions.size()) ? kOptions[static_cast<std::size_t>(entry)] : -1;
}

PMIID inKARNAssetOptionsObserver::interestOf(int position) {
    return position == 0 ? IID_ISTRINGLISTCONTROLDATA : IID_ITEXTCONTROLDATA;
}

void inKARNAssetOptionsObserver::AutoAttach() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!panel) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pcd");
        return;
    }
    InterfacePtr<IinKARNAssetOptions> options(this, IID_IINKARNASSETOPTIONS);
    if (!options) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "assetOptions");
        return;
    }
    for (int position = 0; position < panel->Length(); ++position) {
        InterfacePtr<ISubject> subject(panel->GetWidget(position), IID_ISUBJECT);
        if (!subject) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "subject");
            break;
        }
        if (!subject->IsAttached(this, interestOf(position))) subject->AttachObserver(this, interestOf(position));
        if (position != 0) continue;
        InterfacePtr<IDropDownListController> dropDown(panel->GetWidget(position), IID_IDROPDOWNLISTCONTROLLER);
        if (!dropDown) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "ddlc");
            break;
        }
        fillEntries(panel->GetWidget(position));
        // A stored option that no entry stands for shows the first entry.
        const int entry = std::max(0, entryOfOption(static_cast<int>(options->getSizeOption())));
        dropDown->Select(entry, false);
        if (optionOfEntry(entry) == kScaleOption && !(options->getOptionValue() > 0))
            options->setOptionValue(kNaturalScale);
        showWidget(entry + 1);
        setWidgetValue(entry + 1, options->getOptionValue());
    }
}

void inKARNAssetOptionsObserver::AutoDetach() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!panel) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pcd");
        return;
    }
    for (int position = 0; position < panel->Length(); ++position) {
        InterfacePtr<ISubject> subject(panel->GetWidget(position), IID_ISUBJECT);
        if (subject) subject->DetachObserver(this, interestOf(position));
    }
}

void inKARNAssetOptionsObserver::Update(ClassID, ISubject* subject, PMIID, void*) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!panel) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pcd");
        return;
    }
    if (!subject) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pSubject");
        return;
    }
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    if (!view) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "view");
        return;
    }
    InterfacePtr<IinKARNAssetOptions> options(this, IID_IINKARNASSETOPTIONS);
    if (!options) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "assetOptions");
        return;
    }
    int position = -1;
    for (int n = 0; n < panel->Length() && position < 0; ++n)
        if (panel->GetWidget(n) == view.get()) position = n;
    if (position == 0) {
        InterfacePtr<IDropDownListController> dropDown(view, IID_IDROPDOWNLISTCONTROLLER);
        if (!dropDown) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "ddlc");
            return;
        }
        const int entry = dropDown->GetSelected();
        showWidget(entry + 1);
        const int option = optionOfEntry(entry);
        if (option < 0) return;
        options->setSizeOption(IinKARNAssetOptions::AssetSizeOption{option});
        // The field shown says what a drop will use. A scale of 0 or below (what the other
        // options keep when they have no value) would refuse every drop: the scale is then the
        // image's own size.
        if (option == kScaleOption && !(options->getOptionValue() > 0)) options->setOptionValue(kNaturalScale);
        setWidgetValue(entry + 1, options->getOptionValue());
    } else if (position > 0 && position < panel->Length()) {
        InterfacePtr<ITextValue> value(view, IID_ITEXTVALUE);
        if (!value) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "tv");
            return;
        }
        const double typed = value->GetTextAsValue();
        // A scale places the asset at that size: at 0 or below (or not a number) there is
        // nothing to place, so the field goes back to the scale it had.
        if (optionOfEntry(position - 1) == kScaleOption && !(typed > 0)) {
            dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7b00kinKARNUIAssetScaleNotPositiveKey",
                                 dtpLog::Error);
            setWidgetValue(position, options->getOptionValue());
            return;
        }
        options->setOptionValue(typed);
    }
}

void inKARNAssetOptionsObserver::showWidget(int position) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!panel) return;
    for (int n = 1; n < panel->Length(); ++n)
        if (IControlView* child = panel->GetWidget(n)) child->Show(n == position);
}

void inKARNAssetOptionsObserver::setWidgetValue(int position, double value) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!panel || position < 0 || position >= panel->Length()) return;
    InterfacePtr<ITextValue> field(panel->GetWidget(position), IID_ITEXTVALUE);
    if (field) field->SetTextFromValue(value, false);
}
