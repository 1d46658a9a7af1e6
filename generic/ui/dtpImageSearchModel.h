#pragma once

// What the image search grid shows: the assets and classifications found by a text search or
// by browsing into a classification, each with the local file of its preview or the name of
// the icon shown instead, the classification browsed (the location; empty at the top), the
// selected item and where the grid last drew each item. Server requests go through the
// user-interface server facade; the grid's widget is told of changes through its listener.

#include "generic/dbInterface/dtpObjectDetail.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class dtpImageSearchModel {
public:
    // A rectangle of the grid in its own coordinates; edges belong to it.
    struct Rect {
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
        bool contains(double x, double y) const;
    };

    struct ItemData {
        dtpObjectDetail detail;
        // The downloaded preview; empty when the item has no image.
        std::wstring previewFile;
        // The icon shown instead; empty when none.
        std::wstring iconName;
        // The server's object kind, asked once when the item is made.
        int kind = -1;
    };

    // The widget behind the model: told of selection and data changes, and asked to redraw
    // the rectangles of an item whose selection state changes.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void selectionChanged() = 0;
        virtual void dataChanged() = 0;
        virtual void invalidate(const Rect& rect) = 0;
    };

    static constexpr int kAssetKind = 2;
    static constexpr int kClassificationKind = 3;
    static constexpr int32_t kSearchLimit = 150;

    void setListener(Listener* listener) { fListener = listener; }

    // Browses into the classification (an empty detail: the top); changes nothing unless the
    // server answers with exactly that one object and the path to it.
    void showClassification(const dtpObjectDetail& classification);
    // Assets and classifications below the location whose name (or, free-text, any value)
    // holds the text; at most kSearchLimit of them. A search the server did not answer
    // changes nothing.
    void search(const std::wstring& text, bool caseSensitive, bool freeText);
    int32_t getSearchLimit() const { return kSearchLimit; }
    const dtpObjectDetail& getHierarchyLocation() const { return fLocation; }
    // "/" and the names on the server's first path to the location, read with it.
    const std::wstring& getHierarchyPath() const { return fLocationPath; }

    int32_t count() const { return static_cast<int32_t>(fItems.size()); }
    // The item of the first recorded rectangle holding the point; -1 for none.
    int32_t itemAt(double x, double y) const;
    // An empty detail outside the items.
    dtpObjectDetail getObject(int32_t index) const;
    const ItemData& item(int32_t index) const { return fItems[static_cast<size_t>(index)]; }
    bool hasImageData(int32_t index) const { return !item(index).previewFile.empty(); }

    void clearItemLocations() { fLocations.clear(); }
    void addItemLocation(const Rect& rect, int32_t index) { fLocations.emplace_back(rect, index); }
    const std::vector<std::pair<Rect, int32_t>>& itemLocations() const { return fLocations; }

    // An index outside the items clears the selection.
    void selectItem(int32_t index);
    int32_t getSelection() const { return fSelection; }

    // Classifications first, then by name.
    static bool DisplayOrder(const ItemData& a, const ItemData& b);

private:
    void showObjects(std::vector<ItemData> items);
    bool downloadPreviews();
    void invalidateItem(int32_t index);
    static std::vector<ItemData> sortedItems(std::vector<dtpObjectDetail> details, bool browsing);

    std::vector<ItemData> fItems;
    std::vector<std::pair<Rect, int32_t>> fLocations;
    int32_t fSelection = -1;
    dtpObjectDetail fLocation;
    std::wstring fLocationPath = L"/";
    Listener* fListener = nullptr;
};
