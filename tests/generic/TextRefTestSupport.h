#pragma once

// A text frame for the value tag's tests: the story is a plain wide string (the fake text
// adapter of TagTestSupport.h), the frame's page-item adapter holds its item data and
// last-place record in memory, and the story may belong to a template section. The frame
// makes its tags with its own getRefHandler.

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpPageItemHelper.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpVersionedRef.h"
#include "host/db/UIDRef.h"
#include "host/doc/PMRect.h"
#include "tests/generic/TagTestSupport.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace textreftest {

// The frame's record of its server binding and last placement, and where it stands.
class MemoryPageItemHelper : public dtpPageItemHelper {
public:
    bool equals(const dtpPageItemHelper* other) const override { return other == this; }
    bool isInItemBox(double, double) const override { return false; }
    void setPageItemIDData(const dtpPageItemIDData&) override { ++identityChanges; }
    std::wstring getLayerName() const override { return L"Layer 1"; }
    bool getLocation(double& left, double& top, double& right, double& bottom) const override {
        left = 10;
        top = 20;
        right = 110;
        bottom = 220;
        return true;
    }
    const dtpKARNPageItemDataHolder& getKARNPageItemData() const override { return data; }
    void setKARNPageItemData(const dtpKARNPageItemDataHolder& holder) override {
        data = holder;
        ++dataWrites;
    }
    dtpVersionedRef getVersionedRef() const override { return dtpVersionedRef(data); }
    bool move(double, double) override { return false; }
    void destroy() override {}
    bool existsInDatabase() override { return exists; }
    double setBottom(double) override { return 0; }
    double setTop(double) override { return 0; }
    void setWidth(double) override {}
    dtpPageItemHelper* clone() const override { return new MemoryPageItemHelper(*this); }
    bool isGroupItem(int) const override { return false; }
    bool isMultiStateObject() const override { return false; }
    bool isButton() const override { return false; }
    void adjust() override {}
    bool canModify() const override { return true; }
    bool canMove() const override { return true; }
    int getPageIndex() const override { return pageIndex; }
    int getSpreadNumber() const override { return pageIndex; }
    std::unique_ptr<dtpPageItem> duplicate() const override { return nullptr; }
    bool isRectangularBox() const override { return true; }
    dtpKARNPlaceDataHolder getPlaceDataHolder() const override {
        ++placeReads;
        return place;
    }
    bool setPlaceDataHolder(const dtpKARNPlaceDataHolder& holder) override {
        place = holder;
        return true;
    }
    void setFillColour(const std::wstring&, double) override {}
    PMRect getLocation() const override { return PMRect(); }
    UIDRef getFrameUIDRef() override { return UIDRef(); }

    dtpKARNPageItemDataHolder data;
    dtpKARNPlaceDataHolder place;
    mutable int placeReads = 0;
    int pageIndex = 0;
    bool exists = true;
    int dataWrites = 0;
    int identityChanges = 0;
};

// The story adapter, optionally inside a template section.
class SectionStoryHelper : public tagtest::StoryTextHelper {
public:
    explicit SectionStoryHelper(std::wstring text) : StoryTextHelper(std::move(text)) {}

    bool getTemplateSectionPageItemDataHolder(dtpKARNPageItemDataHolder& holder) override {
        if (!section) return false;
        holder = *section;
        return true;
    }
    void resetPageItemTableModelIDData(const dtpPageItemIDData&) override { ++tableModelResets; }

    std::optional<dtpKARNPageItemDataHolder> section;
    int tableModelResets = 0;
};

class Frame : public dtpPageItemText {
public:
    explicit Frame(const std::wstring& text, dtpUpdateOptions* options = nullptr)
        : dtpPageItemText(std::make_unique<MemoryPageItemHelper>(), std::make_unique<SectionStoryHelper>(text),
                          options) {}

    MemoryPageItemHelper& item() const { return *static_cast<MemoryPageItemHelper*>(getPageItemHelper()); }
    SectionStoryHelper& story() const { return *static_cast<SectionStoryHelper*>(getPageItemTextHelper()); }

    std::unique_ptr<dtpKARNTextIterator> createTextIterator() const override {
        return std::make_unique<tagtest::StoryIterator>(story());
    }
    // An iterator standing on the first tag of the story.
    std::unique_ptr<dtpKARNTextIterator> onFirstTag() const {
        auto iterator = createTextIterator();
        iterator->next();
        return iterator;
    }
    // The same, reporting the tag as a story element (state 1) or as tag text (state 2).
    std::unique_ptr<dtpKARNTextIterator> onFirstTagAs(int state) const;
};

// An iterator that reports its tag as a story element (state 1) instead of tag text.
class ElementIterator : public tagtest::StoryIterator {
public:
    using StoryIterator::StoryIterator;
    int getState() const override { return StoryIterator::getState() == TextTagFound ? MarkerFound : NothingFound; }
};

inline std::unique_ptr<dtpKARNTextIterator> Frame::onFirstTagAs(int state) const {
    if (state != dtpKARNTextIterator::MarkerFound) return onFirstTag();
    auto iterator = std::make_unique<ElementIterator>(story());
    iterator->next();
    return iterator;
}

}  // namespace textreftest
