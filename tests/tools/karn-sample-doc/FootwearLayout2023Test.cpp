// Last year's footwear layout: its committed file as the host and the plug-in see it, and the
// decorations around P-1003 as a layout pickup measures them against the product's frames.

#include "tools/karn-sample-doc/FootwearLayout2023.h"

#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpSpaceUsageModel.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/tools/karn-sample-doc/SampleLayoutFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace footwearlayout2023test {

namespace {

// Checks the stored layout from two sides. One test turns the whole document, masters included,
// into text and compares it with a literal; the other walks the page items through the plug-in's
// iterator, joins the boxes of P-1003's frames into one rectangle and holds the untagged items
// against it. The tests share the fixture but no state, as each opens the document for itself.
// They do depend on the same geometry, so moving P-1003's frames or the rectangles beside them
// affects both.
class FootwearLayout2023Sample : public sampletest::SampleLayoutFixture {};

// Each product's frames in its column with its binding and its place record, the deltas from
// the place position to the frames; the decorations next to P-1003, the running head and the
// plan note.
TEST_F(FootwearLayout2023Sample, ItsFramesCarryTheirProductsVersionsAndPlaceRecords)
{
    const UIDRef document = open(karnsample::kFootwearLayout2023File);
    // Fatal on purpose, since everything after it works on the opened document.
    ASSERT_NE(document.GetDataBase(), nullptr);
    // The dump is compared as one string, so a changed layer, coordinate, binding or item order
    // fails the test. Place record and frame can be checked against each other: P-1002 has
    // X=214.425 with Xd=4, which gives the left edge 218.425, printed as 218.43, and Y=48 with
    // Yd=6 gives the top 54. The price frame starts at 94 yet carries the same Yd=6, because the
    // deltas lead to the top-left corner of the product's frames taken together.
    EXPECT_EQ(dumpWithMasters(document, &bindingOf),
              "layers: Text, Images, Prices EUR, Notes\n"
              "spread 0\n"
              "page 0 \"1\" right master=A-Master size=595.28x841.89 margins=36,48,36,48 columns=3\n"
              "  Text: text [36 18 559.28 36] columns=1 gutter=12 inset=0,0,0,0 story text=\"Trailhead Outdoor "
              "2023\\r\" data=FT1\n"
              "  Text: text [40 54 202.43 88] columns=1 gutter=12 inset=0,0,0,0 story text=\"{Ridge GTX hiking "
              "boot}\\rArticle {TH-1001}\\r\" data=O=P-1001 V=V-BASE place O=P-1001 X=36 Y=48 Xd=4 Yd=6\n"
              "  Text: text [218.43 54 380.85 88] columns=1 gutter=12 inset=0,0,0,0 story text=\"{Summit Lite trail "
              "shoe}\\rArticle {TH-1002}\\r\" data=O=P-1002 V=V-BASE place O=P-1002 X=214.425 Y=48 Xd=4 Yd=6\n"
              "  Prices EUR: text [40 94 120 112] columns=1 gutter=12 inset=0,0,0,0 story text=\"{189.00}\\r\" "
              "data=O=P-1001 V=V-BASE place O=P-1001 X=36 Y=48 Xd=4 Yd=6\n"
              "  Prices EUR: text [218.43 94 298.43 112] columns=1 gutter=12 inset=0,0,0,0 story "
              "text=\"{129.00}\\r\" data=O=P-1002 V=V-BASE place O=P-1002 X=214.425 Y=48 Xd=4 Yd=6\n"
              "spread 1\n"
              "page 1 \"2\" left master=A-Master size=595.28x841.89 margins=36,48,36,48 columns=3\n"
              "  Text: text [40 54 202.43 88] columns=1 gutter=12 inset=0,0,0,0 story text=\"{Canyon approach "
              "shoe}\\rArticle {TH-1003}\\r\" data=O=P-1003 V=V-BASE place O=P-1003 X=36 Y=48 Xd=4 Yd=6\n"
              "  Text: text [218.43 54 380.85 88] columns=1 gutter=12 inset=0,0,0,0 story text=\"{Merino hiking "
              "socks}\\rArticle {TH-1004}\\r\" data=O=P-1004 V=V-BASE TS=4 place O=P-1004 X=214.425 Y=48 Xd=4 Yd=6\n"
              "  Text: rectangle [126 84 202.43 124] fill=Black@15\n"
              "  Text: rectangle [40 112 202.43 115] fill=Black@15\n"
              "  Prices EUR: text [40 94 120 112] columns=1 gutter=12 inset=0,0,0,0 story text=\"{149.00}\\r\" "
              "data=O=P-1003 V=V-BASE place O=P-1003 X=36 Y=48 Xd=4 Yd=6\n"
              "  Prices EUR: text [218.43 94 298.43 112] columns=1 gutter=12 inset=0,0,0,0 story text=\"{19.90}\\r\" "
              "data=O=P-1004 V=V-BASE TS=4 place O=P-1004 X=214.425 Y=48 Xd=4 Yd=6\n"
              "  Notes: text [392.85 48 559.28 108] columns=1 gutter=12 inset=0,0,0,0 story text=\"Keep this column "
              "for the gaiters offer.\\r\" data=NID=N-2023-1\n"
              "page 2 \"3\" right master=A-Master size=595.28x841.89 margins=36,48,36,48 columns=3\n"
              "  Text: text [40 54 202.43 88] columns=1 gutter=12 inset=0,0,0,0 story text=\"{Scree "
              "gaiters}\\rArticle {TH-1005}\\r\" data=O=P-1005 V=V-BASE place O=P-1005 X=36 Y=48 Xd=4 Yd=6\n"
              "  Prices EUR: text [40 94 120 112] columns=1 gutter=12 inset=0,0,0,0 story text=\"{34.50}\\r\" "
              "data=O=P-1005 V=V-BASE place O=P-1005 X=36 Y=48 Xd=4 Yd=6\n"
              "master A-Master\n"
              "master page 0 left master=none size=595.28x841.89 margins=36,48,36,48 columns=3\n"
              "master page 1 right master=none size=595.28x841.89 margins=36,48,36,48 columns=3\n");
}

// The rectangle of P-1003's own frames meets one untagged item and only touches the other.
TEST_F(FootwearLayout2023Sample, OneDecorationOverlapsP1003AndTheOtherOnlyTouchesIt)
{
    const UIDRef document = open(karnsample::kFootwearLayout2023File);
    ASSERT_NE(document.GetDataBase(), nullptr);
    dtpDocument plugin(new inKARNDocumentHelper(document));
    const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, true);
    const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, &plugin);
    // Stays true until a frame of P-1003 is found, so it also tells afterwards whether product was
    // ever set.
    bool first = true;
    dtpSpaceUsageModel::Rectangle product;
    // Keeps the iterator's order, which the checks by index below rely on.
    std::vector<dtpSpaceUsageModel::Rectangle> untagged;
    // A null iterator skips the loop, and the test then fails at the check of first instead of
    // crashing.
    while (items && items->hasNext()) {
        const std::unique_ptr<dtpPageItem> item = items->get();
        dtpSpaceUsageModel::Rectangle box;
        if (!item || !item->getLocation(box.left, box.top, box.right, box.bottom, false, false)) continue;
        const dtpKARNPageItemDataHolder data = item->getKARNPageItemData();
        if (data.object.objectID == L"P-1003") {
            // The first box is assigned, not merged, so the default rectangle's own values stay
            // out of the union. [40 54 202.43 88] and [40 94 120 112] become [40 54 202.43 112].
            if (first) product = box;
            else product.expand(box.left, box.top, box.right, box.bottom);
            first = false;
        } else if (data.object.objectID.empty() && data.noteID.empty() && data.frameType == 0) {
            // Only items without object, note and frame type arrive here: the running head drops
            // out by its frame type, the plan note by its note ID.
            untagged.push_back(box);
        }
    }
    ASSERT_FALSE(first);
    // The exact count guards the indexing below and fails if another untagged item turns up.
    ASSERT_EQ(untagged.size(), 2u);
    // This rectangle spans 84 to 124 vertically, so it reaches into the product's 54 to 112.
    EXPECT_TRUE(product.intersects(untagged[0]));
    // Its top lies at 112, the product's bottom; a shared edge must not count as an intersection.
    EXPECT_FALSE(product.intersects(untagged[1]));
    // Shows that the two really meet, as a gap between them would also pass the check before.
    EXPECT_DOUBLE_EQ(untagged[1].top, product.bottom);
}

}  // namespace

}  // namespace footwearlayout2023test
