// A story threaded through five narrow frames whose paragraphs run on from frame to frame,
// with value tags in the running text, so that values at a frame's end and at the next frame's
// start grow and shrink: text flows on to the next frame and back, and a line moves between
// frames with the tag it holds. The pages, the story with its elements and the data of every
// item after each update are compared with a dump kept as test data.
// Setting KARN_REGENERATE_TEST_DATA writes the dump anew instead of comparing.

#include "generic/dtpDocument.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"
#include "tests/indesign/logicCode/SampleServer.h"
#include "tests/indesign/logicCode/StoryElements.h"
#include "tests/indesign/logicCode/UpdateDumpFixture.h"
#include "tests/indesign/logicCode/TypedValueTags.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace documentupdatethreadedflowtest {

namespace {

const char* const kThreadedFlowDumpFile = KARN_LOGICCODE_TEST_DATA "/document-update-threaded-flow-dump.txt";
const char* const kLineFlowDumpFile = KARN_LOGICCODE_TEST_DATA "/document-update-line-flow-dump.txt";

class DocumentUpdateThreadedFlow : public logictest::UpdateDumpFixture {
protected:
    DocumentUpdateThreadedFlow() {
        builder.PageSize(400, 600).Pages(1).Build();
        dtpUpdateCounts::it()->reset();
    }
    ~DocumentUpdateThreadedFlow() override { dtpUpdateCounts::it()->reset(); }

    // Paragraphs of running text with a tag every few words, over frames of five lines.
    void buildStory() {
        const char* const products[] = {"P-1001", "P-1002", "P-1003", "P-1004"};
        const char* const attributes[] = {"A-Name", "A-ShortDesc"};
        std::string content;
        for (int paragraph = 0; paragraph < 3; ++paragraph) {
            for (int word = 0; word < 6; ++word) {
                content += "and so on ";
                const int tag = paragraph * 6 + word;
                content += logictest::typedValueTag(products[tag % 4], attributes[(tag / 4) % 2]) + " ";
            }
            content += paragraph % 2 == 0 ? "end\r" : "end\n";
        }
        for (int i = 0; i < 5; ++i) {
            const double left = i % 2 == 0 ? 20 : 210;
            const double top = 20 + (i / 2) * 120;
            frames.push_back(text.TextFrame(0, PMRect(left, top, left + 170, top + 74), i == 0 ? content : ""));
        }
        ASSERT_EQ(text.GetLastError(), "");
        ASSERT_TRUE(text.Thread(frames)) << text.GetLastError();
        story = text.Story(frames.front());
    }

    // Frames of one line of 28 characters. The first line ends with a space before a tag: a
    // value of one short word fits after it, a long first word goes to the next frame.
    void buildLineStory() {
        const std::string content = "and so on and so on and so " + logictest::typedValueTag("P-1001", "A-Name") +
                                    " and so on and so on " + logictest::typedValueTag("P-1003", "A-Name") +
                                    " and so on and so on and so " + logictest::typedValueTag("P-1004", "A-Name") +
                                    " and so on\r";
        for (int i = 0; i < 6; ++i) {
            const double top = 20 + i * 30;
            frames.push_back(text.TextFrame(0, PMRect(20, top, 190, top + 16), i == 0 ? content : ""));
        }
        ASSERT_EQ(text.GetLastError(), "");
        ASSERT_TRUE(text.Thread(frames)) << text.GetLastError();
        story = text.Story(frames.front());
    }

    std::string documentDump() const {
        return pagesWithItemData() + "story: " + docfixture::StoryText(story) +
               "\nelements: " + logictest::elementsOf(story) +
               "\nupdated: " + std::to_string(dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Text)) + "\n";
    }

    std::vector<UIDRef> frames;
    UIDRef story;
};

TEST_F(DocumentUpdateThreadedFlow, ValuesThatGrowAndShrinkAcrossFrameEndsGiveTheDocumentKeptAsTestData) {
    ASSERT_NO_FATAL_FAILURE(buildStory());
    std::string dumps = "before\n" + documentDump();
    ASSERT_TRUE(update());
    dumps += "first update\n" + documentDump();

    // Values much longer than a line: the text after them moves on to the next frames.
    changeOnServer("P-1001", "A-Name", "a name that runs over two lines of its frame at least");
    changeOnServer("P-1003", "A-ShortDesc", "a description long enough to fill more than one line");
    changeOnServer("P-1002", "A-Name", "x");
    ASSERT_TRUE(update());
    dumps += "grown\n" + documentDump();

    // The long values shrink to a word: lines come back into the frames before them.
    changeOnServer("P-1001", "A-Name", "n");
    changeOnServer("P-1003", "A-ShortDesc", "d");
    changeOnServer("P-1004", "A-ShortDesc", "a short one");
    changeOnServer("P-1002", "A-Name", "a name grown long enough to wrap");
    ASSERT_TRUE(update());
    dumps += "shrunk\n" + documentDump();

    ASSERT_TRUE(update());
    dumps += "nothing changed\n" + documentDump();

    if (std::getenv("KARN_REGENERATE_TEST_DATA") != nullptr) {
        std::ofstream(kThreadedFlowDumpFile, std::ios::binary) << dumps;
        GTEST_SKIP() << "wrote " << kThreadedFlowDumpFile;
    }
    EXPECT_EQ(dumps, logictest::testDataText(kThreadedFlowDumpFile));
}

// A tag that starts the next frame shrinks to a word that fits on the line before it: the
// line takes the tag back into the frame before, which is rewritten after it. Then it grows
// again and goes back to the next frame.
TEST_F(DocumentUpdateThreadedFlow, ATagThatMovesToTheFrameBeforeItOrBackGivesTheDocumentKeptAsTestData) {
    ASSERT_NO_FATAL_FAILURE(changeOnServer("P-1001", "A-Name", "Waterproof boot"));
    ASSERT_NO_FATAL_FAILURE(changeOnServer("P-1004", "A-Name", "Socks of wool"));
    ASSERT_NO_FATAL_FAILURE(buildLineStory());
    std::string dumps = "before\n" + documentDump();
    ASSERT_TRUE(update());
    dumps += "first update\n" + documentDump();

    changeOnServer("P-1001", "A-Name", "n");
    changeOnServer("P-1004", "A-Name", "s");
    ASSERT_TRUE(update());
    dumps += "shrunk\n" + documentDump();

    changeOnServer("P-1001", "A-Name", "Waterproof boot");
    changeOnServer("P-1003", "A-Name", "Canyon");
    ASSERT_TRUE(update());
    dumps += "grown\n" + documentDump();

    if (std::getenv("KARN_REGENERATE_TEST_DATA") != nullptr) {
        std::ofstream(kLineFlowDumpFile, std::ios::binary) << dumps;
        GTEST_SKIP() << "wrote " << kLineFlowDumpFile;
    }
    EXPECT_EQ(dumps, logictest::testDataText(kLineFlowDumpFile));
}

}  // namespace

}  // namespace documentupdatethreadedflowtest
