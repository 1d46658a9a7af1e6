// Items on master pages: each lands on the master page it names, in that page's coordinates,
// and the document pages of that side show it; a master page or layer that does not exist
// gives the reason and makes nothing.

#include "tools/karn-sample-doc/MasterPageItems.h"

#include "host/doc/IMasterItemUtils.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/PageDump.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/doc/testsupport/TextSession.h"
#include "host/doc/DocAccess.h"
#include "host/doc/QueryUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace masterpageitemstest {

namespace {

// Each test starts from a new facing document of three 200 by 300 pages, puts text frames on its
// master pages and checks the result in two ways. The text dump, with masters switched on, shows
// where a frame landed and on which layer, and shownOn asks the host which master items a document
// page displays. A refused placement is judged by its null reference, its reason text and a dump
// without text frames.
class MasterPageItemsTest : public ::testing::Test {
protected:
    // Facing gives master spread 0 a left page 0 and a right page 1. The layer "Text" comes on top
    // of "Layer 1", which the dump shows for a frame made with an empty layer name.
    MasterPageItemsTest() { document.PageSize(200, 300).Pages(3).Facing().Layer("Text").Build(); }

    // The master items the page shows.
    UIDList shownOn(int32_t pageIndex) const
    {
        InterfacePtr<IMasterItemUtils> masters = QueryUtils<IMasterItemUtils>();
        const UID page = document.GetPage(pageIndex);
        UIDList items(document.GetDataBase());
        // The page list holds this one page only, so what the other page of the spread shows stays
        // out of the result.
        masters->AppendMasterPageItems(document.GetDataBase(), DocAccess::GetSpreadOf(document.GetDataBase(), page),
                                       UIDList(UIDRef(document.GetDataBase(), page)), {}, &items, nullptr, nullptr,
                                       false, 0);
        return items;
    }

    // Members are built in this order and destroyed in reverse: the session outlives the rest, and
    // the document must precede the two members constructed from it.
    docfixture::TextSession session;
    docfixture::DocumentBuilder document;
    docfixture::TextBuilder text{document};
    karnsample::MasterPageItems masters{document};
    std::string error;
};

TEST_F(MasterPageItemsTest, AFrameOnAMasterPageShowsOnThePagesOfItsSide)
{
    const UIDRef left = masters.TextFrame(0, 0, PMRect(10, 20, 110, 40), "Text", error);
    // The left edge is 90, not 90 plus the left page's width of 200, because the rectangle counts
    // from the right page's own corner.
    const UIDRef right = masters.TextFrame(0, 1, PMRect(90, 260, 190, 280), "", error);
    ASSERT_NE(left.GetDataBase(), nullptr) << error;
    ASSERT_NE(right.GetDataBase(), nullptr) << error;
    ASSERT_TRUE(text.Insert(text.Story(left), 0, "Head"));

    docfixture::DumpOptions options = docfixture::WithFrameText();
    options.masters = true;
    const std::string dump = docfixture::DumpDocument(document.GetDataBase(), options);
    EXPECT_NE(dump.find("master page 0 left master=none size=200x300 margins=36,36,36,36 columns=1\n"
                        "  Text: text [10 20 110 40] columns=1 gutter=12 inset=0,0,0,0 story text=\"Head\\r\"\n"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("master page 1 right master=none size=200x300 margins=36,36,36,36 columns=1\n"
                        "  Layer 1: text [90 260 190 280]"),
              std::string::npos)
        << dump;

    // Page 1 is the document's first right page, page 2 its first left one.
    const UIDList onRight = shownOn(0);
    const UIDList onLeft = shownOn(1);
    ASSERT_EQ(onRight.Length(), 1);
    ASSERT_EQ(onLeft.Length(), 1);
    EXPECT_EQ(onRight.GetRef(0), right);
    EXPECT_EQ(onLeft.GetRef(0), left);
}

TEST_F(MasterPageItemsTest, NoSuchMasterPageOrLayerMakesNothing)
{
    // With one master spread of two pages, master 1 and page 2 are the first indexes past the end.
    const struct {
        int32_t master;
        int32_t page;
        const char* layer;
        const char* reason;
    } cases[] = {
        {1, 0, "", "no master spread 1"},
        {-1, 0, "", "no master spread -1"},
        {0, 2, "", "no page 2 or layer \"\" on master spread 0"},
        {0, 0, "Images", "no page 0 or layer \"Images\" on master spread 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // Clearing keeps the reason of the previous case from passing for this one.
        error.clear();
        EXPECT_EQ(masters.TextFrame(c.master, c.page, PMRect(0, 0, 10, 10), c.layer, error).GetDataBase(), nullptr);
        EXPECT_EQ(error, c.reason);
    }
    // One dump after all the cases is enough, since a frame left behind by one of them would still
    // be there.
    docfixture::DumpOptions options;
    options.masters = true;
    EXPECT_EQ(docfixture::DumpDocument(document.GetDataBase(), options).find("text ["), std::string::npos);
}

}  // namespace

}  // namespace masterpageitemstest
