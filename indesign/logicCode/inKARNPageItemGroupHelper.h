#pragma once

// The host's group adapter, owned beside the page-item adapter by groups, buttons and
// multi-state objects: nothing but the group's host reference. Groups carry no lock of
// their own here, and a host change never makes a group another kind of page item.

#include "generic/dtpPageItemGroupHelper.h"
#include "host/db/UIDRef.h"

class inKARNPageItemGroupHelper : public dtpPageItemGroupHelper {
public:
    explicit inKARNPageItemGroupHelper(const UIDRef& group) : fReference(group) {}

    void setPageItemIDData(const dtpPageItemIDData& identity) override;
    void setLockState(bool locked) override;
    bool isLocked() const override;

    const UIDRef& getGroupUIDRef() const { return fReference; }

private:
    UIDRef fReference;
};
