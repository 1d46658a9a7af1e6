#pragma once

// The publication view's pop-up menu gains the five variant actions when it is first shown;
// the panel's action component does their work. Each action and its entry are added once for
// the life of the program.

#include "host/core/HostImpl.h"
#include "host/core/PMString.h"
#include "host/ui/IDynamicMenu.h"

class IActionManager;
class IMenuManager;

inline constexpr ImplementationID kinKARNUIPublicationViewDynamicMenuImpl{0xa7b8f};

class inKARNUIPublicationViewDynamicMenu : public HostImpl<IDynamicMenu> {
public:
    explicit inKARNUIPublicationViewDynamicMenu(HostObject& owner) : HostImpl<IDynamicMenu>(owner) {}

    void RebuildMenu(ActionID dynamicActionID, IPMUnknown* widget) override;

    static constexpr ActionID kMountAnotherVariant{0xa7b62};
    static constexpr ActionID kRemoveCopiedVariantContent{0xa7b63};
    static constexpr ActionID kRemoveCommonSiblingVariantContent{0xa7b64};
    static constexpr ActionID kCopyVariantContent{0xa7b65};
    static constexpr ActionID kCopySiblingVariantContent{0xa7b66};
    // The menu the entries go to, the panel's pop-up menu.
    static constexpr const char* kMenuName = "0xa7b00kinKARNUIPublicationViewPopupMenuNameKey";

private:
    void addAction(const char* nameKey, ActionID action, double position, IMenuManager* menuMgr,
                   IActionManager* actionMgr);
};
