// The frame's own part of its space-usage record, as every kind of page item begins it.

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpPageItem.h"
#include "tests/generic/TextRefTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace dtppageitemspaceusagetest {

namespace {

// An item at (10, 20, 110, 220) on "Layer 1" with its records in memory.
class FrameItem : public dtpPageItem {
public:
    // The bound object is P-1001, unlike the P-2002 of kPlaced, so a check can tell which of the
    // two a record took.
    FrameItem() : dtpPageItem(std::make_unique<textreftest::MemoryPageItemHelper>()) {
        helper().data.object = dtpKARNObjectRef(L"P-1001", L"Product");
        helper().data.frameType = dtpKARNPageItemDataHolder::MODULE_LOCATION;
    }
    // The cast is unchecked and holds only because the constructor hands over exactly this adapter
    // type.
    textreftest::MemoryPageItemHelper& helper() const {
        return *static_cast<textreftest::MemoryPageItemHelper*>(getPageItemHelper());
    }
};

class BareItem : public dtpPageItem {};

const dtpKARNObjectRef kPlaced(L"P-2002", L"Product");

}  // namespace

TEST(dtpPageItemSpaceUsageTest, TheFrameGivesItsBoundsPlacementRoleAndLayer) {
    FrameItem item;
    item.helper().place.object = kPlaced;
    item.helper().place.sectionID = L"S-1";
    dtpSpaceUsageModel::FrameInfo info;
    item.getSpaceUsage(info);
    EXPECT_EQ(info.rectangle.toString(L"", L"R"), L"<R L=\"10\" T=\"20\" R=\"110\" B=\"220\" />\n");
    // The item's own placement record is taken whole, with P-2002 and its section, and not the
    // bound object P-1001.
    EXPECT_EQ(info.placeDataHolder, item.helper().place);
    EXPECT_EQ(info.frameType, 5);
    EXPECT_EQ(info.layer, L"Layer 1");
    // The base fills in the frame's part only; it adds no usages or oversets.
    EXPECT_TRUE(info.usages.empty());
    EXPECT_TRUE(info.oversets.empty());
}

TEST(dtpPageItemSpaceUsageTest, WhatTheRecordAlreadyHoldsStays) {
    {
        SCOPED_TRACE("bounds given before, a group's for its members");
        FrameItem item;
        dtpSpaceUsageModel::FrameInfo info;
        // A single non-zero edge is enough for the bounds to count as given. Were they replaced,
        // right would be 110 and top 20.
        info.rectangle = {0, 0, 5, 0};
        item.getSpaceUsage(info);
        EXPECT_EQ(info.rectangle.right, 5);
        EXPECT_EQ(info.rectangle.top, 0);
    }
    {
        SCOPED_TRACE("a placement recorded before");
        FrameItem item;
        item.helper().place.object = kPlaced;
        dtpSpaceUsageModel::FrameInfo info;
        // Only the template name is set, yet that makes the placement count as recorded. It is
        // then kept as it stands and not merged with the item's, so its object stays empty
        // although the item was placed with P-2002.
        info.placeDataHolder.templateName = L"tpl";
        item.getSpaceUsage(info);
        EXPECT_EQ(info.placeDataHolder.templateName, L"tpl");
        EXPECT_TRUE(info.placeDataHolder.object.empty());
    }
    {
        SCOPED_TRACE("a frame never placed names its bound object");
        FrameItem item;
        dtpSpaceUsageModel::FrameInfo info;
        item.getSpaceUsage(info);
        // Nothing but the object is filled in; the whole-record comparison would show any other
        // field that was set.
        dtpKARNPlaceDataHolder expected;
        expected.object = dtpKARNObjectRef(L"P-1001", L"Product");
        EXPECT_EQ(info.placeDataHolder, expected);
    }
}

TEST(dtpPageItemSpaceUsageTest, AnItemWithoutAdapterLeavesTheRecordAlone) {
    BareItem item;
    dtpSpaceUsageModel::FrameInfo info;
    // A layer name set beforehand shows that the call does not even clear the field, which an
    // empty one could not show.
    info.layer = L"kept";
    item.getSpaceUsage(info);
    EXPECT_EQ(info.rectangle.toString(L"", L"R"), L"<R L=\"0\" T=\"0\" R=\"0\" B=\"0\" />\n");
    EXPECT_EQ(info.placeDataHolder, dtpKARNPlaceDataHolder());
    EXPECT_EQ(info.layer, L"kept");
}

}  // namespace dtppageitemspaceusagetest
