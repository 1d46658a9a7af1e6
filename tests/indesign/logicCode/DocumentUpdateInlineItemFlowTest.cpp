// A story threaded through frames of one line, with an inline graphic bound to a detail image
// of the boot right at a frame's end and a value before it: the value grows and pushes the
// graphic on into the next frame, which the update (last frame first) has already rewritten,
// or shrinks and pulls the graphic back from the next frame. The boot's detail image changed
// on the server either way: the graphic is updated once in the pass, by one of the frames.

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpUpdateCounts.h"
#include "host/doc/DocQuery.h"
#include "host/text/IFrameList.h"
#include "host/text/ITextModel.h"
#include "indesign/logicCode/inKARNPageItemAssetHelper.h"
#include "tests/indesign/logicCode/TypedValueTags.h"
#include "tests/indesign/logicCode/UpdateDumpFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace documentupdateinlineitemflowtest {

namespace {

class DocumentUpdateInlineItemFlow : public logictest::UpdateDumpFixture {
protected:
    DocumentUpdateInlineItemFlow() {
        builder.PageSize(400, 600).Pages(1).Build();
        dtpUpdateCounts::it()->reset();
    }
    ~DocumentUpdateInlineItemFlow() override { dtpUpdateCounts::it()->reset(); }

    // Frames of one line; the first line holds the value and the graphic after it.
    void buildStory() {
        const std::string content = "and so on and so on " + logictest::typedValueTag("P-1003", "A-Name") +
                                    " \xEF\xBF\xBC catalogue and so on and so on and so on\r";
        for (int i = 0; i < 6; ++i) {
            const double top = 20 + i * 30;
            frames.push_back(text.TextFrame(0, PMRect(20, top, 190, top + 16), i == 0 ? content : ""));
        }
        ASSERT_EQ(text.GetLastError(), "");
        ASSERT_TRUE(text.Thread(frames)) << text.GetLastError();
        story = text.Story(frames.front());
        InterfacePtr<ITextModel> model = Query<ITextModel>(story);
        ASSERT_TRUE(model);
        TextIndex at = 0;
        while (at < model->TotalLength() && model->GetChar(at) != 0xFFFC) ++at;
        ASSERT_LT(at, model->TotalLength());
        graphic = inlineAt(story, at, PMRect(0, 0, 10, 10));
        const dtpKARNObjectRef boot(L"P-1001", L"Product");
        ASSERT_EQ(bindToServerAttribute(graphic, boot, dtpAttribID(L"DetailImage", 1)), kSuccess);
    }

    // The boot's first detail image becomes another picture on the server.
    void changeDetailImage(const std::string& asset) {
        ASSERT_TRUE(server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            for (karnsim::ObjectReference& reference : catalogue.findObject("P-1001")->references) {
                if (reference.referenceID == "R-1001-D1") reference.target = asset;
            }
        }));
    }

    // The index of the frame whose share of the story holds the graphic's anchor.
    int frameOfGraphic() const {
        InterfacePtr<ITextModel> model = Query<ITextModel>(story);
        InterfacePtr<IFrameList> list(model->QueryFrameList());
        TextIndex at = 0;
        while (at < model->TotalLength() && model->GetChar(at) != 0xFFFC) ++at;
        for (int32_t i = 0; i < list->GetFrameCount(); ++i) {
            if (at >= list->GetTextStart(i) && at < list->GetTextStart(i) + list->GetTextSpan(i)) return i;
        }
        return -1;
    }

    std::vector<std::wstring> shown() const {
        std::vector<std::wstring> ids;
        for (const UIDRef& content : inKARNPageItemAssetHelper(graphic).getContents())
            ids.push_back(pageItemData(content).referenceObject.objectID);
        return ids;
    }

    static int assetUpdates() { return dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Assets); }

    std::vector<UIDRef> frames;
    UIDRef story;
    UIDRef graphic;
};

// A value before the graphic and what it becomes; the frame the graphic is in after each.
struct InlineFlowCase {
    const char* name;
    const char* before;
    const char* after;
    int frameBefore;
    int frameAfter;
};

class DocumentUpdateInlineItemFlowCases : public DocumentUpdateInlineItemFlow,
                                          public testing::WithParamInterface<InlineFlowCase> {};

TEST_P(DocumentUpdateInlineItemFlowCases, TheGraphicIsUpdatedOnceWhicheverFrameItEndsIn) {
    const InlineFlowCase& flow = GetParam();
    ASSERT_NO_FATAL_FAILURE(changeOnServer("P-1003", "A-Name", flow.before));
    ASSERT_NO_FATAL_FAILURE(buildStory());
    ASSERT_TRUE(update());
    ASSERT_EQ(frameOfGraphic(), flow.frameBefore);
    ASSERT_EQ(shown(), std::vector<std::wstring>{L"IMG-1001-D1"});

    changeOnServer("P-1003", "A-Name", flow.after);
    ASSERT_NO_FATAL_FAILURE(changeDetailImage("IMG-1001-D2"));
    ASSERT_TRUE(update());
    ASSERT_EQ(frameOfGraphic(), flow.frameAfter);
    EXPECT_EQ(shown(), std::vector<std::wstring>{L"IMG-1001-D2"});
    EXPECT_EQ(assetUpdates(), 1);
    EXPECT_EQ(dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Text), 1);
}

INSTANTIATE_TEST_SUITE_P(
    ValueGrowsOrShrinks, DocumentUpdateInlineItemFlowCases,
    testing::Values(InlineFlowCase{"PushedIntoTheNextFrame", "n", "Canyon", 0, 1},
                    InlineFlowCase{"PulledBackFromTheNextFrame", "Canyon", "n", 1, 0},
                    InlineFlowCase{"StayingInItsFrame", "n", "Cy", 0, 0}),
    [](const testing::TestParamInfo<InlineFlowCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace documentupdateinlineitemflowtest
