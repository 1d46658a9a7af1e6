#pragma once

// The host adapter for a button's own behaviours, owned by its page item: the address of
// its go-to-URL behaviour, the show-state behaviour that switches a multi-state object,
// its place record and the making of a button from an item.

#include "generic/dtpBaseClass.h"
#include "generic/dtpPageItemMultiStateHelper.h"

#include <string>

class dtpKARNPlaceDataHolder;
class dtpPageItem;
class dtpPageItemIDData;

class dtpPageItemButtonHelper : public dtpBaseClass {
public:
    virtual void setPageItemIDData(const dtpPageItemIDData& identity) = 0;
    // The address of the first go-to-URL behaviour; empty when there is none.
    virtual std::wstring getButtonURLText() const = 0;
    // Changes that address when it differs; true only when the change was made.
    virtual bool setButtonURLText(const std::wstring& url) = 0;
    // Adds a behaviour that switches the multi-state item to the state the option selects.
    virtual void setShowState(dtpPageItemMultiStateHelper::StateOption option, const dtpPageItem* multiState) = 0;
    // Marks the button as placed for the record's object.
    virtual void setKARNPlaceData(const dtpKARNPlaceDataHolder& record) = 0;
    // A button made of the area's item; an empty identity on failure.
    virtual dtpPageItemIDData create(dtpPageItem* area) = 0;
};
