#pragma once

// The host's adapter for a button: nothing but the button's host reference. Its behaviours
// are found afresh in every call, in the order of the behaviour lists of the button and
// what it holds.

#include "generic/dtpPageItemButtonHelper.h"
#include "host/db/UIDList.h"
#include "host/db/UIDRef.h"

class inKARNPageItemButtonHelper : public dtpPageItemButtonHelper {
public:
    explicit inKARNPageItemButtonHelper(const UIDRef& button) : fReference(button) {}

    void setPageItemIDData(const dtpPageItemIDData& identity) override;
    std::wstring getButtonURLText() const override;
    bool setButtonURLText(const std::wstring& url) override;
    void setShowState(dtpPageItemMultiStateHelper::StateOption option, const dtpPageItem* multiState) override;
    void setKARNPlaceData(const dtpKARNPlaceDataHolder& record) override;
    dtpPageItemIDData create(dtpPageItem* area) override;

    const UIDRef& getButtonUIDRef() const { return fReference; }

private:
    UIDRef fReference;
};

// The behaviours of the button and of what it holds, in the order of their lists.
UIDList getBehaviorUIDs(const UIDRef& button);
