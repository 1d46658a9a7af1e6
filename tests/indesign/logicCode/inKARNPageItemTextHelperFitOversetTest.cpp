// Fitting a text frame to its content when its overset shows at first as one that growing
// cures, but the frame grown to the limit still cannot show the rest: the frame goes back to
// the height it had, and the fitting reports no change.
//
// Composition follows the host's fixed rule: lines 14.4 points high. A frame break before the
// second paragraph sends it to a next frame that the story does not have, so no height shows it.

#include "indesign/logicCode/inKARNPageItemTextHelper.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPageItem.h"
#include "host/cmd/CmdUtils.h"
#include "host/doc/DocQuery.h"
#include "host/text/TextAttributes.h"
#include "host/text/TextIDs.h"
#include "host/text/ITextModelCmds.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace inkarnpageitemtexthelperfitoversettest {

namespace {

enum class Entry { TextHelper, PageItem };

class FitOversetTest : public logictest::LogicDocumentFixture, public ::testing::WithParamInterface<Entry> {
protected:
    FitOversetTest() { builder.PageSize(400, 300).Build(); }

    // "a", then "b" after a frame break, in a frame too low for even the first line.
    UIDRef lowFrameWithBreak() {
        const UIDRef item = text.TextFrame(0, PMRect(10, 20, 200, 25), "a\rb");
        EXPECT_EQ(text.GetLastError(), "");
        TextAttributes attributes;
        attributes.Set(kTextAttrBreakBeforeBoss, 3);
        InterfacePtr<ITextModelCmds> commands = Query<ITextModelCmds>(text.Story(item));
        InterfacePtr<ICommand> cmd(commands->ApplyCmd(2, 0, attributes, kParaAttrStrandBoss));
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
        dtpKARNPageItemDataHolder data;
        data.fitHeightToContent = true;
        inKARNPageItemHelper(item).setKARNPageItemData(data);
        return item;
    }
    static PMRect bounds(const UIDRef& item) { return inKARNPageItemHelper::getLocation(item); }

    static bool adjust(Entry entry, const UIDRef& item, double limit) {
        if (entry == Entry::TextHelper) return inKARNPageItemTextHelper(item).adjust(limit);
        const std::unique_ptr<dtpPageItem> frame = inKARNLogicUtils::createPageItem(item);
        EXPECT_NE(frame, nullptr);
        return frame != nullptr && frame->adjust(limit, nullptr);
    }
};

TEST_P(FitOversetTest, OversetThatGrowingToTheLimitCannotCureLeavesTheFrameAsItWas) {
    const UIDRef item = lowFrameWithBreak();
    const PMRect before = bounds(item);
    ASSERT_EQ(inKARNPageItemTextHelper(item).getOversetState(), 1) << "at first, growing would show more";

    EXPECT_FALSE(adjust(GetParam(), item, before.Top() + 200));
    const PMRect after = bounds(item);
    EXPECT_NEAR(after.Top(), before.Top(), 1e-9);
    EXPECT_NEAR(after.Bottom(), before.Bottom(), 1e-6) << "the frame is put back to its height before the call";
    EXPECT_NEAR(after.Left(), before.Left(), 1e-9);
    EXPECT_NEAR(after.Right(), before.Right(), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Entries, FitOversetTest, ::testing::Values(Entry::TextHelper, Entry::PageItem),
                         [](const ::testing::TestParamInfo<Entry>& info) {
                             return std::string(info.param == Entry::TextHelper ? "TextHelper" : "PageItem");
                         });

}  // namespace

}  // namespace inkarnpageitemtexthelperfitoversettest
