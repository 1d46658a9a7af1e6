#pragma once

// The host adapter for a group, a button or a multi-state object as a group, owned by its
// page item beside its page-item adapter.

#include "generic/dtpBaseClass.h"

#include <memory>

class dtpPageItem;
class dtpPageItemIDData;

class dtpPageItemGroupHelper : public dtpBaseClass {
public:
    // Rebinds the adapter to the group the identity names.
    virtual void setPageItemIDData(const dtpPageItemIDData& identity) = 0;
    // A page item that replaces the group after a host change; none leaves it as it is.
    virtual std::unique_ptr<dtpPageItem> resyncPageItem(dtpPageItem* item);
    virtual void setLockState(bool locked) = 0;
    virtual bool isLocked() const = 0;
};
