#pragma once

// What the convert-to-links dialog (4730) is prepared with and leaves behind for the action
// that opened it: the mode, the place request, the page-item data of the selection and the
// background colour of frames the conversion leaves without content.

#include "generic/dtpAttribID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPlaceData.h"
#include "generic/ui/dtpNodeValue.h"
#include "host/ui/CDialogController.h"

#include <string>

class IinKARNUISuite;

// As far as the conversion needs it, the dialog's controller keeps the background colour the
// user enters and marks a cancelled dialog in the mode.
class inKARNUIConvertToKARNLinksDialogController : public CDialogController {
public:
    explicit inKARNUIConvertToKARNLinksDialogController(HostObject& owner) : CDialogController(owner) {}
    void InitializeDialogFields(IActiveContext* context) override;
    void ApplyDialogFields(IActiveContext* context, WidgetID widgetId) override;
    void UserCancelled() override;

    // The node is the structure tree's node the conversion links to. With a suite: mode 0,
    // the selection's page-item data, and the node's attribute bound to it (an asset frame)
    // or appended as an item. Without: mode 1 and the node's object
    // appended as an item. The items of the place data are cleared first.
    static void initializeSettings(IinKARNUISuite* suite, const dtpNodeValue& node);

    static constexpr int kModeSuite = 0;
    static constexpr int kModeObject = 1;
    static constexpr int kModeCancelled = 2;

    static int sMode;
    static dtpPlaceData sPlaceData;
    static dtpKARNPageItemDataHolder sPageItemData;
    static std::wstring sBGColour;
};
