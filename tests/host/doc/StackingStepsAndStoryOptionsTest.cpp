// Sending items one step back, and the story options a text frame is made with.

#include "tests/host/doc/DocTestSupport.h"

#include "host/doc/IHierarchy.h"
#include "host/doc/IStoryOptions.h"
#include "host/doc/LayoutHelper.h"

#include <gtest/gtest.h>

#include <vector>

namespace stackingstepsandstoryoptionstest {

using namespace doctests;

namespace {
class HostDocStackingSteps : public DocFixture {
protected:
    // An ASSERT that fails in SetUp keeps the test body from running, so the tests can rely on the
    // one page being there.
    void SetUp() override { ASSERT_TRUE(builder.Pages(1).Build().GetDataBase()) << builder.GetLastError(); }
    // GetChildren lists siblings from back to front: the item at index 0 lies behind the others.
    std::vector<UID> Children(const UIDRef& parent) { return DocAccess::GetChildren(DB(), parent.GetUID()); }
};

TEST_F(HostDocStackingSteps, SendBackwardMovesEachItemBehindTheSiblingJustBehindIt) {
    const UIDRef a = builder.Rectangle(0, PMRect(0, 0, 10, 10));
    const UIDRef b = builder.Rectangle(0, PMRect(20, 0, 30, 10));
    const UIDRef c = builder.Rectangle(0, PMRect(40, 0, 50, 10));
    const UIDRef d = builder.Rectangle(0, PMRect(60, 0, 70, 10));
    const UIDRef layer = builder.GetSpreadLayer(0);
    const struct {
        const char* what;
        std::vector<UIDRef> items;
        std::vector<UIDRef> after;
    } steps[] = {
        {"the front item one step", {d}, {a, b, d, c}},
        {"two items keep their order", {b, c}, {b, a, c, d}},
        {"the back item stays", {b}, {b, a, c, d}},
        // Neither passes the other: b cannot go further, a stays in front of it.
        {"the back one and the one in front of it", {b, a}, {b, a, c, d}},
    };
    // The steps share one layer and build on each other, so their order matters. Creation leaves
    // a, b, c, d; the first step moves d behind c, giving a, b, d, c. The second starts from
    // there: b passes a and c passes d, giving b, a, c, d, which the last two steps must leave as
    // it is.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        UIDList items(DB());
        for (const UIDRef& item : step.items) items.Append(item.GetUID());
        ASSERT_EQ(Run(kSendBackwardCmdBoss, items), kSuccess);
        std::vector<UID> expected;
        for (const UIDRef& item : step.after) expected.push_back(item.GetUID());
        EXPECT_EQ(Children(layer), expected);
    }
    // A spread layer is not an item that can be restacked; the command must refuse the list rather
    // than succeed without effect.
    EXPECT_EQ(Run(kSendBackwardCmdBoss, Items({layer})), kBadItemListError);
}

TEST_F(HostDocStackingSteps, ATextFrameKeepsTheStoryOptionsItWasMadeWith) {
    const UIDRef layer = builder.GetSpreadLayer(0);
    // Made without the options argument, so this frame also pins down the default: change tracking
    // off.
    const UIDRef plain = LayoutHelper::CreateTextFrame(layer, PMRect(0, -100, 100, -50), 2);
    const UIDRef tracked = LayoutHelper::CreateTextFrame(layer, PMRect(0, 0, 100, 50), 1, StoryOptions{.trackChanges = true});
    ASSERT_TRUE(plain.GetDataBase());
    ASSERT_TRUE(tracked.GetDataBase());
    for (const auto& [frame, expected] : {std::pair{plain, false}, std::pair{tracked, true}}) {
        ASSERT_EQ(Children(frame).size(), 1u);
        // The options are read from the frame's single child, not from the frame; the size check
        // above guards the index.
        InterfacePtr<IStoryOptions> options = Query<IStoryOptions>(DB(), Children(frame)[0]);
        ASSERT_NE(options.get(), nullptr);
        EXPECT_EQ(options->GetOptions().trackChanges, expected);
    }
}
}  // namespace

}  // namespace stackingstepsandstoryoptionstest
