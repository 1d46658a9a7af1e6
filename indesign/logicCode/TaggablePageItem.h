#pragma once

// The page item that carries a placement's tags: a table is tagged through the frame that
// holds it, every other item as it is.

#include <memory>

class dtpPageItem;

class TaggablePageItem {
public:
    // The item is not owned; the frame made for a table is, and goes with the holder.
    explicit TaggablePageItem(dtpPageItem* item);
    ~TaggablePageItem();
    TaggablePageItem(const TaggablePageItem&) = delete;
    TaggablePageItem& operator=(const TaggablePageItem&) = delete;

    // Null when there is no item.
    dtpPageItem* get() const { return fTagged; }

private:
    std::unique_ptr<dtpPageItem> fOwned;
    dtpPageItem* fTagged;
};
