// A whole-document update of two pages: one story threaded through four frames that holds
// value tags of several products, a server table, a table of the story's own with tags in its
// cells, an image value placed inline and inline graphics of the story's own, beside three
// stories of one frame each (one with an image value). The server's
// values then change so that text grows in some tags and shrinks in others, and the document
// is updated again. The pages, every story with its elements and tables, and the item and
// place data of every item after each step are compared with a dump kept as test data.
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

namespace documentupdatepagedumptest {

namespace {

const char* const kPageDumpFile = KARN_LOGICCODE_TEST_DATA "/document-update-page-dump.txt";

std::string serverTable(const std::string& product, const std::string& attribute) {
    return "<KARNTABLE C=\"EN\" O=\"" + product + "\" OT=\"Product\" TT=\"" + attribute + "\" W=\"Main\"/>";
}

class DocumentUpdatePageDump : public logictest::UpdateDumpFixture {
protected:
    DocumentUpdatePageDump() {
        builder.PageSize(400, 600).Pages(2).Build();
        dtpUpdateCounts::it()->reset();
    }
    ~DocumentUpdatePageDump() override { dtpUpdateCounts::it()->reset(); }

    void buildThreadedStory() {
        std::string content = logictest::typedProductLines("P-1001") + "Image: " + logictest::typedValueTag("P-1001", "A-Image") + "\r";
        content += logictest::typedProductLines("P-1002") + "Sizes:\r" + serverTable("P-1016", "A-Sizes2") + "\r";
        content += logictest::typedProductLines("P-1003") + "Own table:\r";
        const size_t ownTableAt = content.size();
        content += "\r" + logictest::typedProductLines("P-1004") + "Pictures: \xEF\xBF\xBC and \xEF\xBF\xBC\r" + logictest::typedProductLines("P-1006");
        threaded.push_back(text.TextFrame(0, PMRect(20, 20, 380, 160), content));
        threaded.push_back(text.TextFrame(0, PMRect(20, 180, 380, 330), ""));
        threaded.push_back(text.TextFrame(1, PMRect(20, 20, 190, 300), ""));
        threaded.push_back(text.TextFrame(1, PMRect(210, 20, 380, 300), ""));
        ASSERT_EQ(text.GetLastError(), "");
        ASSERT_TRUE(text.Thread(threaded)) << text.GetLastError();
        stories.push_back(text.Story(threaded[0]));

        // Every character of the content is one code point, so its byte offsets are indices.
        const UIDRef table = text.Table(stories.back(), static_cast<TextIndex>(ownTableAt), 0, 2, 0, 2);
        ASSERT_FALSE(table.IsNull()) << text.GetLastError();
        ASSERT_TRUE(text.CellText(table, 0, 0, "Name")) << text.GetLastError();
        ASSERT_TRUE(text.CellText(table, 0, 1, logictest::typedValueTag("P-1005", "A-Name"))) << text.GetLastError();
        ASSERT_TRUE(text.CellText(table, 1, 0, "Price")) << text.GetLastError();
        ASSERT_TRUE(text.CellText(table, 1, 1, logictest::typedValueTag("P-1005", "A-Price", " TN=\"TR-EUR\"")))
            << text.GetLastError();

        InterfacePtr<ITextModel> model = Query<ITextModel>(stories.back());
        ASSERT_TRUE(model);
        int graphics = 0;
        for (TextIndex at = 0; at < model->TotalLength(); ++at) {
            if (model->GetChar(at) != 0xFFFC) continue;
            inlineAt(stories.back(), at, PMRect(0, 0, 20 + 10 * graphics, 10));
            ++graphics;
        }
        ASSERT_EQ(graphics, 2);
    }

    void buildSingleFrameStories() {
        const std::vector<std::string> contents = {
            logictest::typedProductLines("P-1002"),
            "Pack: " + logictest::typedValueTag("P-1016", "A-Name") + " for " + logictest::typedValueTag("P-1004", "A-Name") + "\rEnd\r",
            "Image: " + logictest::typedValueTag("P-1002", "A-Image") + "\r" + logictest::typedProductLines("P-1003"),
        };
        double top = 360;
        for (const std::string& content : contents) {
            const UIDRef frame = text.TextFrame(0, PMRect(20, top, 380, top + 70), content);
            ASSERT_EQ(text.GetLastError(), "");
            stories.push_back(text.Story(frame));
            top += 78;
        }
    }

    void setImageLink(const std::string& product, const std::string& link) {
        ASSERT_TRUE(server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            for (karnsim::AttributeValue& value : catalogue.findObject(product)->values) {
                if (value.attribute != "A-Image") continue;
                for (karnsim::AssetLink& asset : value.assets) asset.transformation = link;
            }
        }));
    }

    // The pages with each frame's text, each item's data and place data; then every story
    // with its elements (cells' included), and the count of updated values.
    std::string documentDump() const {
        std::string out = pagesWithItemData();
        for (size_t i = 0; i < stories.size(); ++i) {
            out += "story " + std::to_string(i) + ": " + docfixture::StoryText(stories[i]) +
                   "\nelements: " + logictest::elementsOf(stories[i]) + "\n";
        }
        return out + "updated: " + std::to_string(dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Text)) + "\n";
    }

    std::vector<UIDRef> threaded;
    std::vector<UIDRef> stories;
};

TEST_F(DocumentUpdatePageDump, ThreadedAndSingleFrameStoriesGiveTheTextTablesAndDataKeptAsTestData) {
    ASSERT_NO_FATAL_FAILURE(buildThreadedStory());
    ASSERT_NO_FATAL_FAILURE(buildSingleFrameStories());
    ASSERT_NO_FATAL_FAILURE(setImageLink("P-1001", "karn://IMG-1001?width=40&height=30"));
    ASSERT_NO_FATAL_FAILURE(setImageLink("P-1002", "karn://IMG-1002?width=30&height=20"));
    std::string dumps = "before\n" + documentDump();

    ASSERT_TRUE(update());
    dumps += "first update\n" + documentDump();

    // Values that grow and shrink in every frame of the thread, in a cell and in the
    // single-frame stories, so that the ranges after them shift both ways.
    changeOnServer("P-1001", "A-Name", "Ridge GTX hiking boot, second edition with a longer name");
    changeOnServer("P-1001", "A-ArticleNo", "X");
    changeOnServer("P-1002", "A-ShortDesc", "Light");
    changeOnServer("P-1003", "A-ShortDesc", "Short");
    changeOnServer("P-1003", "A-Name", "Canyon approach shoe with sticky rubber soles");
    changeOnServer("P-1004", "A-Name", "Socks");
    changeOnServer("P-1005", "A-Name", "A name long enough to need a second line in its cell");
    changeOnServer("P-1006", "A-ShortDesc", "A description that grows the last frame's text");
    changeOnServer("P-1016", "A-Name", "Pack");
    ASSERT_NO_FATAL_FAILURE(setImageLink("P-1001", "karn://IMG-1001?width=50&height=35"));
    ASSERT_TRUE(update());
    dumps += "second update\n" + documentDump();

    ASSERT_TRUE(update());
    dumps += "update with nothing changed\n" + documentDump();

    if (std::getenv("KARN_REGENERATE_TEST_DATA") != nullptr) {
        std::ofstream(kPageDumpFile, std::ios::binary) << dumps;
        GTEST_SKIP() << "wrote " << kPageDumpFile;
    }
    EXPECT_EQ(dumps, logictest::testDataText(kPageDumpFile));
}

}  // namespace

}  // namespace documentupdatepagedumptest
