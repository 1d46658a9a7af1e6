#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/core/TypedID.h"
#include "host/db/UIDList.h"
#include "host/db/UIDRef.h"
#include "host/doc/DocumentIDs.h"

#include <cstdint>

// Buttons and multi-state objects made from page items, and the states of the latter.
class IAppearanceItemFacade : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IAPPEARANCEITEMFACADE;

    // Makes a button (kButtonClass) or a multi-state object (kMultiStateObjectClass) of the
    // items, which become its content (its first state); the new item is appended to
    // created.
    virtual ErrorCode CreateAppearanceItem(ClassID cls, const UIDList& items, UIDList* created) const = 0;
    // Adds a state made of copies of the items.
    virtual ErrorCode AddState(const UIDRef& object, int32_t key, const UIDList& items, const PMString& name) const = 0;
    virtual PMString GetStateName(const UIDRef& object, int32_t key) const = 0;
};
