#pragma once

// The host's page-item adapter: nothing but the item's host reference. Every call asks the
// host afresh, so the adapter stays valid across undo and redo while the UID lives. Its
// kind tests also serve the other host adapters, which call them on any reference.

#include "generic/dtpPageItemHelper.h"
#include "host/db/UIDRef.h"

class inKARNPageItemHelper : public dtpPageItemHelper {
public:
    explicit inKARNPageItemHelper(const UIDRef& reference) : fReference(reference) {}

    bool equals(const dtpPageItemHelper* other) const override;
    void setPageItemIDData(const dtpPageItemIDData& identity) override;
    dtpPageItemHelper* clone() const override;
    bool isGroupItem(int flags) const override;
    bool isMultiStateObject() const override;
    bool isButton() const override;
    UIDRef getFrameUIDRef() override { return fReference; }

    // A text frame whose text item is its first child (or a later one with more than one
    // column).
    bool isTextItem() const;
    // A frame that can hold graphics.
    bool isAssetItem() const;
    // A table, by its model or one of its frames.
    bool isTableItem() const;

private:
    UIDRef fReference;
};
