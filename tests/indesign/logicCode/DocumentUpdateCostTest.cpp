// What a document update costs the host, counted by the host itself: the compositions it
// made and the commands it processed. A story that shows in one frame needs no composition to
// know its range, so an update that changes nothing composes nothing and one that changes a
// story composes it at most twice, however many tags the story holds; a tag whose attributes
// are already the server's is not rewritten attribute by attribute.

#include "generic/dtpDocument.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "host/layout/Composer.h"
#include "host/text/IFrameList.h"
#include "host/text/ITextModel.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"
#include "tests/indesign/logicCode/SampleServer.h"
#include "tests/indesign/logicCode/StoryElements.h"
#include "tests/indesign/logicCode/TypedValueTags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace documentupdatecosttest {

namespace {

const char* const kProducts[] = {"P-1001", "P-1002", "P-1003", "P-1004"};

class DocumentUpdateCost : public logictest::LogicDataFixture {
protected:
    DocumentUpdateCost() {
        builder.PageSize(400, 600).Pages(1).Build();
        dtpUpdateCounts::it()->reset();
    }
    ~DocumentUpdateCost() override { dtpUpdateCounts::it()->reset(); }

    // A frame per product, each a story of its own with the tags on lines of their own.
    void productFrames(int repeats) {
        for (size_t i = 0; i < std::size(kProducts); ++i) {
            std::string content;
            for (int repeat = 0; repeat < repeats; ++repeat) {
                for (const char* attribute : {"A-Name", "A-ShortDesc", "A-ArticleNo"}) {
                    content += logictest::typedValueTag(kProducts[i], attribute) + "\r";
                }
            }
            const double top = 20 + static_cast<double>(i) * 140;
            frames.push_back(text.TextFrame(0, PMRect(20, top, 380, top + 130), content));
            ASSERT_EQ(text.GetLastError(), "");
        }
    }

    struct Cost {
        uint64_t compositions = 0;
        uint64_t framesComposed = 0;
        size_t attributeChanges = 0;  // commands that change attributes of an element
        int updated = 0;
    };

    Cost update() {
        dtpUpdateCounts::it()->reset();
        processor().ClearRecords();
        const uint64_t before = Composer::GetCompositionCount();
        const uint64_t framesBefore = Composer::GetFramesComposedCount();
        dtpUpdateOptions options(true, true, true, -1, -1);
        options.fDisplayUpdateCount = false;
        dtpDocument document(new inKARNDocumentHelper(builder.GetDocument()));
        EXPECT_TRUE(document.update(options));
        Cost cost;
        cost.compositions = Composer::GetCompositionCount() - before;
        cost.framesComposed = Composer::GetFramesComposedCount() - framesBefore;
        for (const CommandRecord& record : processor().GetProcessedCommands()) {
            if (record.name == "New Attribute" || record.name == "Change Attribute" || record.name == "Delete Attribute" ||
                record.name == "Change Attributes")
                ++cost.attributeChanges;
        }
        cost.updated = dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Text);
        return cost;
    }

    void changeOnServer(const std::string& product, const std::string& attribute, const std::string& value) {
        ASSERT_TRUE(server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            for (karnsim::AttributeValue& each : catalogue.findObject(product)->values) {
                if (each.attribute == attribute && !each.version) each.texts = {value};
            }
        }));
    }

    // An inline graphic at each anchor character of the story, bound to a detail image of the
    // boot.
    void boundInlineGraphics(const UIDRef& story) {
        InterfacePtr<ITextModel> model = Query<ITextModel>(story);
        ASSERT_TRUE(model);
        for (TextIndex at = 0; at < model->TotalLength(); ++at) {
            if (model->GetChar(at) != 0xFFFC) continue;
            const UIDRef graphic = inlineAt(story, at, PMRect(0, 0, 12, 10));
            const dtpKARNObjectRef boot(L"P-1001", L"Product");
            ASSERT_EQ(bindToServerAttribute(graphic, boot, dtpAttribID(L"DetailImage", 1)), kSuccess);
            graphics.push_back(graphic);
        }
    }

    logictest::SampleServer server;
    std::vector<UIDRef> frames;
    std::vector<UIDRef> graphics;
};

// However many tags a story holds, an unchanged story is not composed and a changed one at
// most twice.
class DocumentUpdateCostPerStory : public DocumentUpdateCost, public testing::WithParamInterface<int> {};

TEST_P(DocumentUpdateCostPerStory, AStoryInOneFrameIsComposedAtMostTwiceWhenChangedAndNeverWhenNot) {
    const int repeats = GetParam();
    ASSERT_NO_FATAL_FAILURE(productFrames(repeats));
    ASSERT_EQ(update().updated, 3 * repeats * static_cast<int>(std::size(kProducts)))
        << "the first update places every typed tag";

    const Cost unchanged = update();
    EXPECT_EQ(unchanged.updated, 0);
    EXPECT_EQ(unchanged.compositions, 0u);
    EXPECT_EQ(unchanged.attributeChanges, 0u);

    changeOnServer("P-1002", "A-ShortDesc", "Lighter than ever");
    const Cost oneStory = update();
    EXPECT_EQ(oneStory.updated, repeats);
    EXPECT_LE(oneStory.compositions, 2u);
    // Only the placed value of each changed tag is new.
    EXPECT_EQ(oneStory.attributeChanges, static_cast<size_t>(repeats));
}

INSTANTIATE_TEST_SUITE_P(TagsPerStory, DocumentUpdateCostPerStory, testing::Values(1, 8));

// A story threaded through six frames, with tags of every product in each: the frames' shares
// are asked of the host once and kept while the frames are rewritten last first, so the story
// is composed at most twice however many frames its edits touch, and never when nothing
// changed.
TEST_F(DocumentUpdateCost, AThreadedStoryIsComposedAtMostTwiceWhenChangedAndNeverWhenNot) {
    std::string content;
    for (int line = 0; line < 36; ++line) {
        content += "Line " + std::to_string(line) + ": " + logictest::typedValueTag(kProducts[line % 4], "A-ShortDesc") + "\r";
    }
    for (int i = 0; i < 6; ++i) {
        const double top = 20 + i * 96;
        frames.push_back(text.TextFrame(0, PMRect(20, top, 380, top + 88), i == 0 ? content : ""));
    }
    ASSERT_EQ(text.GetLastError(), "");
    ASSERT_TRUE(text.Thread(frames)) << text.GetLastError();
    ASSERT_EQ(update().updated, 36);

    const Cost unchanged = update();
    EXPECT_EQ(unchanged.updated, 0);
    EXPECT_EQ(unchanged.compositions, 0u);

    // Nine tags spread over every frame grow by lines each, pushing text on to the next frames.
    changeOnServer("P-1002", "A-ShortDesc", "A description long enough to take several lines of the frame it is in");
    const Cost grown = update();
    EXPECT_EQ(grown.updated, 9);
    EXPECT_LE(grown.compositions, 2u) << "nine changed tags in six frames";

    // And shrink again, pulling text back into the frames before.
    changeOnServer("P-1002", "A-ShortDesc", "Light");
    const Cost shrunk = update();
    EXPECT_EQ(shrunk.updated, 9);
    EXPECT_LE(shrunk.compositions, 2u) << "nine changed tags in six frames";

    const Cost unchangedAgain = update();
    EXPECT_EQ(unchangedAgain.updated, 0);
    EXPECT_EQ(unchangedAgain.compositions, 0u);
}

// The same with a table of the story's own in its first frame, tags in its cells, and inline
// graphics bound to a server image in every frame: the items anchored in a frame are found in
// its share as its own edits left it, and a table anchored before a frame's start is none of
// its own, so the story is not composed again after each frame's edits.
TEST_F(DocumentUpdateCost, AThreadedStoryWithATableAndInlineGraphicsIsComposedAtMostTwiceWhenChangedAndNeverWhenNot) {
    std::string content;
    size_t tableAt = 0;
    for (int line = 0; line < 30; ++line) {
        content += "Line " + std::to_string(line) + ": " + logictest::typedValueTag(kProducts[line % 4], "A-ShortDesc");
        content += line % 5 == 2 ? " \xEF\xBF\xBC\r" : "\r";
        if (line == 0) {
            tableAt = content.size();
            content += "\r";
        }
    }
    for (int i = 0; i < 6; ++i) {
        const double top = 20 + i * 96;
        frames.push_back(text.TextFrame(0, PMRect(20, top, 380, top + 88), i == 0 ? content : ""));
    }
    ASSERT_EQ(text.GetLastError(), "");
    ASSERT_TRUE(text.Thread(frames)) << text.GetLastError();
    const UIDRef story = text.Story(frames.front());
    // Every character before the table is one code point, so its byte offset is its index.
    const UIDRef table = text.Table(story, static_cast<TextIndex>(tableAt), 0, 1, 0, 2);
    ASSERT_FALSE(table.IsNull()) << text.GetLastError();
    ASSERT_TRUE(text.CellText(table, 0, 0, "Name")) << text.GetLastError();
    ASSERT_TRUE(text.CellText(table, 0, 1, logictest::typedValueTag("P-1004", "A-Name"))) << text.GetLastError();
    ASSERT_NO_FATAL_FAILURE(boundInlineGraphics(story));
    ASSERT_EQ(graphics.size(), 6u);
    ASSERT_EQ(update().updated, 31);

    const Cost unchanged = update();
    EXPECT_EQ(unchanged.updated, 0);
    EXPECT_EQ(unchanged.compositions, 0u);

    // Tags in every frame grow, pushing text and graphics on to the next frames, and the
    // graphics' image changes.
    changeOnServer("P-1002", "A-ShortDesc", "A description long enough to take several lines of the frame it is in");
    changeOnServer("P-1003", "A-ShortDesc", "Another description that takes more than one line of its frame");
    ASSERT_TRUE(server->state().catalogue.modify([](karnsim::Catalogue& catalogue) {
        for (karnsim::ObjectReference& reference : catalogue.findObject("P-1001")->references) {
            if (reference.referenceID == "R-1001-D1") reference.target = "IMG-1001-D2";
        }
    }));
    const Cost grown = update();
    EXPECT_EQ(grown.updated, 15);
    EXPECT_EQ(dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Assets), 6);
    EXPECT_LE(grown.compositions, 2u);

    // And shrink again, pulling text and graphics back into the frames before.
    changeOnServer("P-1002", "A-ShortDesc", "Light");
    changeOnServer("P-1003", "A-ShortDesc", "Short");
    const Cost shrunk = update();
    EXPECT_EQ(shrunk.updated, 15);
    EXPECT_LE(shrunk.compositions, 2u);

    const Cost unchangedAgain = update();
    EXPECT_EQ(unchangedAgain.updated, 0);
    EXPECT_EQ(unchangedAgain.compositions, 0u);
}

// A table in every frame of a long thread: each frame's table is looked up after the frame's
// edits, so the story is composed again for each, but only from the frame before the edit and
// up to the frame asked: the frames composed grow with the thread, not with its square.
TEST_F(DocumentUpdateCost, AThreadWithATableInEveryFrameComposesAFewFramesPerFrame) {
    constexpr int kThreadFrames = 12;
    std::string content;
    std::vector<size_t> tableAt;
    for (int frame = 0; frame < kThreadFrames; ++frame) {
        content += "Line " + std::to_string(frame) + ": " +
                   logictest::typedValueTag(kProducts[frame % 4], "A-ShortDesc") + "\r";
        tableAt.push_back(content.size());
        content += "\r";
    }
    for (int i = 0; i < kThreadFrames; ++i) {
        const double top = 20 + (i % 6) * 60;
        const double left = i < 6 ? 20 : 400;
        frames.push_back(text.TextFrame(0, PMRect(left, top, left + 360, top + 40), i == 0 ? content : ""));
    }
    ASSERT_EQ(text.GetLastError(), "");
    ASSERT_TRUE(text.Thread(frames)) << text.GetLastError();
    const UIDRef story = text.Story(frames.front());
    // Every character before each table is one code point; the last first, so that the
    // places before it stay.
    for (auto at = tableAt.rbegin(); at != tableAt.rend(); ++at) {
        const UIDRef table = text.Table(story, static_cast<TextIndex>(*at), 0, 1, 0, 2);
        ASSERT_FALSE(table.IsNull()) << text.GetLastError();
        ASSERT_TRUE(text.CellText(table, 0, 0, "Name")) << text.GetLastError();
    }
    InterfacePtr<IFrameList> list(Query<ITextModel>(story)->QueryFrameList());
    ASSERT_TRUE(list);
    ASSERT_EQ(update().updated, kThreadFrames);
    for (int i = 0; i + 1 < kThreadFrames; ++i) {
        EXPECT_GT(list->GetTextSpan(i), 0) << "every frame shows text, frame " << i;
    }

    changeOnServer("P-1002", "A-ShortDesc", "A description long enough to take several lines of the frame it is in");
    changeOnServer("P-1003", "A-ShortDesc", "Another description that takes more than one line of its frame");
    const Cost grown = update();
    EXPECT_EQ(grown.updated, kThreadFrames / 2);
    EXPECT_LE(grown.framesComposed, static_cast<uint64_t>(2 * kThreadFrames));

    changeOnServer("P-1002", "A-ShortDesc", "Light");
    changeOnServer("P-1003", "A-ShortDesc", "Short");
    const Cost shrunk = update();
    EXPECT_EQ(shrunk.updated, kThreadFrames / 2);
    EXPECT_LE(shrunk.framesComposed, static_cast<uint64_t>(2 * kThreadFrames));

    const Cost unchanged = update();
    EXPECT_EQ(unchanged.updated, 0);
    EXPECT_EQ(unchanged.compositions, 0u);
}

}  // namespace

}  // namespace documentupdatecosttest
