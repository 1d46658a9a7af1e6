#pragma once

// The host-independent base of every page item (text, table, asset, group, button and
// multi-state frames, and frames still to be made): a short-lived view of one host item that
// the page factory makes and its caller deletes. It reaches the host only through the
// page-item adapter it owns. The kinds override the virtual operations and keep their order.

#include "generic/dtpBaseClass.h"
#include "generic/dtpPageItemHelper.h"

#include <memory>

class dtpPageItem : public dtpBaseClass {
public:
    ~dtpPageItem() override = default;
    dtpPageItem(const dtpPageItem&) = delete;
    dtpPageItem& operator=(const dtpPageItem&) = delete;

    // The item's bounds in points, pasteboard coordinates: left, top, right, bottom. With
    // sectionWide, the union over the parts of the template section the item belongs to;
    // with mustExist, false when the host item is no longer in its document. False, the four
    // values untouched, when the item cannot say where it is.
    virtual bool getLocation(double& left, double& top, double& right, double& bottom, bool sectionWide,
                             bool mustExist) const;

    // The owned adapter; null when the item was made without one.
    dtpPageItemHelper* getPageItemHelper() const { return fHelper.get(); }

protected:
    dtpPageItem() = default;
    explicit dtpPageItem(std::unique_ptr<dtpPageItemHelper> helper) : fHelper(std::move(helper)) {}

private:
    std::unique_ptr<dtpPageItemHelper> fHelper;
};
