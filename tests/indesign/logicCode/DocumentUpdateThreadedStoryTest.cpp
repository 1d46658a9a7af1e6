// A story threaded through three frames on two pages, holding typed value tags of several
// products, a server table, a table of the story's own with tags in its cells and inline
// graphics, updated twice from karn-sim: once to turn the typed tags into elements, once after
// the server changed values in every frame. The pages, the story with its elements and the
// data of every item after each update are compared with a dump kept as test data, so that
// any change in how the update walks and edits the story shows as a changed document.

#include "generic/dtpDocument.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/indesign/logicCode/StoryElements.h"
#include "tests/indesign/logicCode/TypedValueTags.h"
#include "tests/indesign/logicCode/UpdateDumpFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace documentupdatethreadedstorytest {

namespace {

class DocumentUpdateThreadedStory : public logictest::UpdateDumpFixture {
protected:
    DocumentUpdateThreadedStory() {
        builder.PageSize(400, 600).Pages(2).Build();
        dtpUpdateCounts::it()->reset();
    }
    ~DocumentUpdateThreadedStory() override { dtpUpdateCounts::it()->reset(); }

    // The three frames with the story threaded through them; the story's table and its
    // graphics are added once the text is there.
    void buildStory() {
        std::string content = logictest::typedProductLines("P-1001") + logictest::typedProductLines("P-1002");
        content += "Sizes:\r<KARNTABLE C=\"EN\" O=\"P-1016\" OT=\"Product\" TT=\"A-Sizes2\" W=\"Main\"/>\r";
        content += logictest::typedProductLines("P-1003") + "Own table:\r";
        const size_t ownTableAt = content.size();
        content += "\r" + logictest::typedProductLines("P-1004") + "Pictures: \xEF\xBF\xBC and \xEF\xBF\xBC\r" +
                   logictest::typedProductLines("P-1006");
        frames.push_back(text.TextFrame(0, PMRect(20, 20, 380, 200), content));
        frames.push_back(text.TextFrame(0, PMRect(20, 240, 380, 580), ""));
        frames.push_back(text.TextFrame(1, PMRect(20, 20, 380, 580), ""));
        ASSERT_EQ(text.GetLastError(), "");
        ASSERT_TRUE(text.Thread(frames)) << text.GetLastError();
        story = text.Story(frames[0]);

        // Every character of the content is one code point, so its byte offsets are indices.
        table = text.Table(story, static_cast<TextIndex>(ownTableAt), 0, 2, 0, 2);
        ASSERT_FALSE(table.IsNull()) << text.GetLastError();
        ASSERT_TRUE(text.CellText(table, 0, 0, "Name")) << text.GetLastError();
        ASSERT_TRUE(text.CellText(table, 0, 1, logictest::typedValueTag("P-1005", "A-Name"))) << text.GetLastError();
        ASSERT_TRUE(text.CellText(table, 1, 0, "Price")) << text.GetLastError();
        ASSERT_TRUE(text.CellText(table, 1, 1, logictest::typedValueTag("P-1005", "A-Price", " TN=\"TR-EUR\"")))
            << text.GetLastError();

        // The two anchor characters after "Pictures: " hold the graphics.
        InterfacePtr<ITextModel> model = Query<ITextModel>(story);
        ASSERT_TRUE(model);
        for (TextIndex at = 0; at < model->TotalLength(); ++at) {
            if (model->GetChar(at) == 0xFFFC) graphics.push_back(inlineAt(story, at, PMRect(0, 0, 20 + 10 * static_cast<double>(graphics.size()), 10)));
        }
        ASSERT_EQ(graphics.size(), 2u);
    }

    // The pages with each frame's text and each item's data, the story with its elements,
    // and the count of updated values.
    std::string documentDump() const {
        docfixture::DumpOptions options = docfixture::WithFrameText();
        options.boundData = [](const UIDRef& item) {
            inKARNPageItemHelper helper(item);
            return dtpKARNStringUtils::toUTF8(helper.getKARNPageItemData().toString());
        };
        return docfixture::DumpDocument(db(), options) + "story: " + docfixture::StoryText(story) +
               "\nelements: " + logictest::elementsOf(story) +
               "\nupdated: " + std::to_string(dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Text)) + "\n";
    }

    std::vector<UIDRef> frames;
    std::vector<UIDRef> graphics;
    UIDRef story;
    UIDRef table;
};

TEST_F(DocumentUpdateThreadedStory, GivesTheTextTablesAndItemDataKeptAsTestData) {
    ASSERT_NO_FATAL_FAILURE(buildStory());
    std::string dumps = "before\n" + documentDump();

    ASSERT_TRUE(update());
    dumps += "first update\n" + documentDump();

    changeOnServer("P-1001", "A-Name", "Ridge GTX hiking boot, second edition");
    changeOnServer("P-1003", "A-ShortDesc", "Short");
    changeOnServer("P-1005", "A-Name", "A name long enough to need a second line in its cell");
    changeOnServer("P-1006", "A-ShortDesc", "A description that grows the last frame's text");
    ASSERT_TRUE(update());
    dumps += "second update\n" + documentDump();

    EXPECT_EQ(dumps, logictest::testDataText(KARN_LOGICCODE_TEST_DATA "/threaded-story-update.txt"));
}

}  // namespace

}  // namespace documentupdatethreadedstorytest
