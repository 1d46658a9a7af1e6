// The repeat over the products of the footwear range on a host story: the literal template
// expands into one copy per product with the line styles, later updates match the copies to
// the list as the server now has it, and the walks read and report the list.

#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dtpFrameUpdateDataManipulator.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpRepeatObjectRef.h"
#include "generic/dtpRepeatRef.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/RepeatTagFixture.h"

#include <set>
#include <vector>

namespace dtprepeatrefhosttest {

using repeattest::HostFrame;

namespace {

// Left without its closing bracket so that a test can append further keys, such as line styles, or
// close the tag in either form.
const std::wstring kRepeatOpen =
    L"<KARNREPEAT O=\"CL-FOOT\" OT=\"Classification\" C=\"EN\" W=\"Main\" NF=\"Products\" RS=\"\\n\"";
// Names no object: the value tag gets one only from the copy it ends up in.
const std::string kCopyTemplate = "N: <KARNREF A=\"A-Name\" C=\"EN\" W=\"Main\"/>";

std::string utf8(const std::wstring& text) {
    return dtpKARNStringUtils::toUTF8(text);
}

class dtpRepeatRefHostTest : public repeattest::RepeatTagFixture {
protected:
    // The footwear range lists the first products of the five it has, or those named.
    void listProducts(const std::vector<std::string>& ids) {
        // Replaces the range's children on the simulated server, in the given order. The frame
        // learns of it only when it reads the list again, which is how the tests change the list
        // between two updates.
        ASSERT_TRUE(server->state().catalogue.modify([&](karnsim::Catalogue& c) {
            karnsim::CatalogueObject* range = c.findObject("CL-FOOT");
            range->children.clear();
            for (const std::string& id : ids) range->children.push_back({id, std::string("Products")});
        }));
    }
    // The number is appended to "P-100", so this holds for single digits only: 3 gives P-1001,
    // P-1002 and P-1003.
    static std::vector<std::string> firstProducts(std::size_t count) {
        std::vector<std::string> ids;
        for (std::size_t i = 1; i <= count; ++i) ids.push_back("P-100" + std::to_string(i));
        return ids;
    }

    // A frame with "Items", the repeat with the extra keys, and "End".
    UIDRef placeRepeat(const std::wstring& keys = L"") {
        // The repeat is placed as tag text and becomes an element only when the frame is
        // processed. "Items" and "End" stand in paragraphs of their own, so a lost or doubled
        // separator shows at either edge.
        return frameWith("Items\r" + utf8(kRepeatOpen + keys) + ">" + kCopyTemplate + "</KARNREPEAT>\rEnd");
    }

    // The copies of the story's repeat: their objects in story order and where each starts.
    struct Copies {
        std::vector<std::string> objects;
        std::vector<TextIndex> starts;
    };
    // Reads the copies from the story itself and not from the repeat's own records, so it shows
    // what an update really left there. A frame without a tag gives two empty lists.
    static Copies copiesOf(const HostFrame& item) {
        Copies copies;
        std::unique_ptr<dtpKARNTextIterator> repeat = item.onFirstTag();
        if (!repeat) return copies;
        std::unique_ptr<dtpKARNTextIterator> inner = item.createTextIterator();
        // Content start and end are counted from the repeat's location, so both need it added. The
        // walk stays between them and goes from copy to copy, which gives one entry per product
        // although value tags lie inside the copies.
        inner->startFrom(repeat->getLocation() + repeat->contentStart);
        inner->setEnd(repeat->getLocation() + repeat->contentEnd);
        while (inner->next() != dtpKARNTextIterator::NothingFound) {
            copies.objects.push_back(utf8(inner->getAttrValue(dtpRepeatObjectRef::OBJ_KEY)));
            copies.starts.push_back(static_cast<TextIndex>(inner->getLocation()));
        }
        return copies;
    }

    // One update of the frame's repeat, matching its copies to the list.
    static std::unique_ptr<dtpRef> update(HostFrame& item, std::uint32_t flags = 0) {
        // Copies are matched to the list only under this flag. The flags are cleared again
        // afterwards, so that a later plain processFirstTag() on the same frame runs without it.
        item.setActionFlags(dtpPageItemText::kRepeatAreaUpdate | flags);
        std::unique_ptr<dtpRef> tag = item.processFirstTag();
        item.setActionFlags(0);
        return tag;
    }
};

// The braces are nested three deep: the repeat, the copy of one product, and the value tag with
// its name. The separators stand between the copies, inside the repeat, with none after the last.
const char* const kFiveNames =
    "Items\\r{{N: {Ridge GTX hiking boot}}\\r{N: {Summit Lite trail shoe}}\\r{N: {Canyon approach shoe}}\\r"
    "{N: {Merino hiking socks}}\\r{N: {Scree gaiters}}}\\rEnd\\r";

}  // namespace

TEST_F(dtpRepeatRefHostTest, TemplateExpandsIntoOneCopyPerProductInListOrder) {
    const UIDRef frame = placeRepeat();
    HostFrame item(frame);

    const std::unique_ptr<dtpRef> tag = item.processFirstTag();

    ASSERT_TRUE(tag);
    EXPECT_EQ(storyOf(frame), kFiveNames);
    EXPECT_EQ(copiesOf(item).objects, firstProducts(5));
    EXPECT_EQ(elementsOf(frame).rfind("KARNREPEAT[C=EN NF=Products O=CL-FOOT OT=Classification RS=\\n W=Main]", 0), 0u)
        << elementsOf(frame);
    // The count stands for copies changed by an update. Making them for the first time is not an
    // update, so it stays at 0.
    EXPECT_EQ(count(dtpUpdateCounts::RepeatAreas), 0);
    // Placed as it is, an update changes nothing.
    update(item);
    EXPECT_EQ(storyOf(frame), kFiveNames);
    EXPECT_EQ(count(dtpUpdateCounts::RepeatAreas), 0);
}

// One row of the style table: how many products the list has, the style keys put on the repeat,
// and the paragraph style each copy should end up with.
struct StyleCase {
    const char* name;
    std::size_t products;
    std::wstring keys;
    std::vector<std::string> styles;  // of the copies in order; "" for the story's own
};

// GoogleTest finds this overload by the type's namespace and shows the case by its name in
// messages instead of dumping its bytes.
void PrintTo(const StyleCase& c, std::ostream* os) {
    *os << c.name;
}

// The host fixture is no parameterised one, so the parameter interface is added next to it to make
// GetParam() available.
class dtpRepeatRefStyleTest : public dtpRepeatRefHostTest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(dtpRepeatRefStyleTest, CopiesTakeTheLineStyleOfTheirRow) {
    const StyleCase& c = GetParam();
    // The keys refer to styles by name, so the document must have these styles before the repeat
    // is expanded.
    for (const char* style : {"First", "Odd", "Even", "LastOdd", "LastEven"}) {
        ASSERT_FALSE(text.ParagraphStyle(style).IsNull()) << text.GetLastError();
    }
    listProducts(firstProducts(c.products));
    const UIDRef frame = placeRepeat(c.keys);
    HostFrame item(frame);
    // Read from the "Items" paragraph before the expansion; it is the expected style for a copy
    // that no key applies to.
    const std::string plain = paragraphStyleAt(frame, 0);

    item.processFirstTag();

    const Copies copies = copiesOf(item);
    ASSERT_EQ(copies.objects, firstProducts(c.products));
    // Stops the test on a wrong number of copies, because the loop below indexes starts by the
    // position in styles.
    ASSERT_EQ(copies.starts.size(), c.styles.size());
    for (std::size_t i = 0; i < c.styles.size(); ++i) {
        // One position past the copy's start lies inside the copy, so the style read belongs to
        // its own paragraph.
        EXPECT_EQ(paragraphStyleAt(frame, copies.starts[i] + 1), c.styles[i].empty() ? plain : c.styles[i])
            << "copy " << i;
    }
}

// Rows count from 1, so the first is odd. Three rows with all keys give First, Even and LastOdd:
// row 1 has its own key, and row 3 is both last and odd. A single row takes LastOdd in preference
// to Odd. With four rows the last is even, so LLOS has no effect and row 4 stays Even unless LLES
// is set.
INSTANTIATE_TEST_SUITE_P(
    Rows, dtpRepeatRefStyleTest,
    ::testing::Values(
        StyleCase{"ThreeWithAllStyles", 3,
                  L" L1S=\"First\" OLS=\"Odd\" ELS=\"Even\" LLOS=\"LastOdd\" LLES=\"LastEven\"",
                  {"First", "Even", "LastOdd"}},
        StyleCase{"FirstEmptyGivesOdd", 3, L" OLS=\"Odd\" ELS=\"Even\"", {"Odd", "Even", "Odd"}},
        StyleCase{"OneWithLastOdd", 1, L" OLS=\"Odd\" LLOS=\"LastOdd\"", {"LastOdd"}},
        StyleCase{"FourWithLastEven", 4, L" OLS=\"Odd\" ELS=\"Even\" LLES=\"LastEven\"",
                  {"Odd", "Even", "Odd", "LastEven"}},
        StyleCase{"FourWithoutLastEven", 4, L" OLS=\"Odd\" ELS=\"Even\" LLOS=\"LastOdd\"",
                  {"Odd", "Even", "Odd", "Even"}},
        StyleCase{"NoStyles", 2, L"", {"", ""}}),
    [](const ::testing::TestParamInfo<StyleCase>& info) { return std::string(info.param.name); });

TEST_F(dtpRepeatRefHostTest, CopiesOfObjectsLeavingTheListGoWithTheirSeparator) {
    const UIDRef frame = placeRepeat();
    HostFrame item(frame);
    item.processFirstTag();

    listProducts({"P-1001", "P-1002", "P-1004", "P-1005"});
    // P-1003 leaves from the middle, and its copy goes together with one separator, so the
    // neighbours stay exactly one paragraph break apart.
    update(item);
    EXPECT_EQ(copiesOf(item).objects, (std::vector<std::string>{"P-1001", "P-1002", "P-1004", "P-1005"}));
    EXPECT_EQ(storyOf(frame),
              "Items\\r{{N: {Ridge GTX hiking boot}}\\r{N: {Summit Lite trail shoe}}\\r{N: {Merino hiking socks}}\\r"
              "{N: {Scree gaiters}}}\\rEnd\\r");
    EXPECT_EQ(count(dtpUpdateCounts::RepeatAreas), 1);

    // The first copy goes with the separator after it: no separator is left before the next.
    listProducts({"P-1002", "P-1004", "P-1005"});
    update(item);
    EXPECT_EQ(copiesOf(item).objects, (std::vector<std::string>{"P-1002", "P-1004", "P-1005"}));
    EXPECT_EQ(storyOf(frame),
              "Items\\r{{N: {Summit Lite trail shoe}}\\r{N: {Merino hiking socks}}\\r{N: {Scree gaiters}}}\\rEnd\\r");
    // The count runs on over the updates of one test: one removal before, one now, and the
    // appended copy brings it to 3.
    EXPECT_EQ(count(dtpUpdateCounts::RepeatAreas), 2);

    // A new object gets a copy of the first copy at the end, behind a separator.
    listProducts({"P-1002", "P-1004", "P-1005", "P-1001"});
    update(item);
    EXPECT_EQ(copiesOf(item).objects, (std::vector<std::string>{"P-1002", "P-1004", "P-1005", "P-1001"}));
    EXPECT_EQ(storyOf(frame),
              "Items\\r{{N: {Summit Lite trail shoe}}\\r{N: {Merino hiking socks}}\\r{N: {Scree gaiters}}\\r"
              "{N: {Ridge GTX hiking boot}}}\\rEnd\\r");
    EXPECT_EQ(count(dtpUpdateCounts::RepeatAreas), 3);
}

TEST_F(dtpRepeatRefHostTest, FirstCopiesLeavingTogetherTakeTheSeparatorBeforeTheFirstThatStays) {
    const UIDRef frame = placeRepeat();
    HostFrame item(frame);
    item.processFirstTag();

    // P-1001 and P-1002 leave in one update. Each removal counts, which makes 2, and no separator
    // may be left in front of P-1003, now the first copy.
    listProducts({"P-1003", "P-1004", "P-1005"});
    update(item);
    EXPECT_EQ(copiesOf(item).objects, (std::vector<std::string>{"P-1003", "P-1004", "P-1005"}));
    EXPECT_EQ(storyOf(frame),
              "Items\\r{{N: {Canyon approach shoe}}\\r{N: {Merino hiking socks}}\\r{N: {Scree gaiters}}}\\rEnd\\r");
    EXPECT_EQ(count(dtpUpdateCounts::RepeatAreas), 2);
}

TEST_F(dtpRepeatRefHostTest, SpareCopiesAreReboundInListOrder) {
    listProducts({"P-1001", "P-1002", "P-1003"});
    const UIDRef frame = placeRepeat();
    HostFrame item(frame);
    item.processFirstTag();

    // Two objects leave, two others come: the two spare copies take them in list order.
    listProducts({"P-1004", "P-1002", "P-1005"});
    update(item);
    EXPECT_EQ(copiesOf(item).objects, (std::vector<std::string>{"P-1004", "P-1002", "P-1005"}));
    EXPECT_EQ(storyOf(frame),
              "Items\\r{{N: {Merino hiking socks}}\\r{N: {Summit Lite trail shoe}}\\r{N: {Scree gaiters}}}\\rEnd\\r");
    EXPECT_EQ(count(dtpUpdateCounts::RepeatAreas), 2);
}

TEST_F(dtpRepeatRefHostTest, AppendedCopiesTakeTheFirstCopyWholeAfterItWasReboundToALongerName) {
    listProducts({"P-1005", "P-1002"});
    const UIDRef frame = placeRepeat();
    HostFrame item(frame);
    item.processFirstTag();

    // The first copy ("Scree gaiters") is rebound to a longer name before it is copied.
    listProducts({"P-1003", "P-1002", "P-1004"});
    update(item);
    EXPECT_EQ(copiesOf(item).objects, (std::vector<std::string>{"P-1003", "P-1002", "P-1004"}));
    EXPECT_EQ(storyOf(frame),
              "Items\\r{{N: {Canyon approach shoe}}\\r{N: {Summit Lite trail shoe}}\\r"
              "{N: {Merino hiking socks}}}\\rEnd\\r");
    EXPECT_EQ(count(dtpUpdateCounts::RepeatAreas), 2);
}

TEST_F(dtpRepeatRefHostTest, ForcedUpdateRebindsEveryCopyAndKeepsTheOrder) {
    listProducts({"P-1003", "P-1001", "P-1002"});
    const UIDRef frame = placeRepeat();
    HostFrame item(frame);
    item.processFirstTag();
    const std::string placed = storyOf(frame);

    // The list has not changed, so without the forced flag nothing would be counted. With it all
    // three copies are rebound, each to the object it already had, and the text stays the same.
    update(item, dtpPageItemText::kForced);

    EXPECT_EQ(copiesOf(item).objects, (std::vector<std::string>{"P-1003", "P-1001", "P-1002"}));
    EXPECT_EQ(storyOf(frame), placed);
    EXPECT_EQ(count(dtpUpdateCounts::RepeatAreas), 3);
}

TEST_F(dtpRepeatRefHostTest, AForcedFirstPlacementProcessesTheNewCopiesOnly) {
    const UIDRef frame = placeRepeat();
    HostFrame item(frame);
    // Cleared after the frame is placed, so that only requests sent by the update are looked at.
    server->requests().clear();

    update(item, dtpPageItemText::kForced);

    EXPECT_EQ(storyOf(frame), kFiveNames);
    EXPECT_EQ(copiesOf(item).objects, firstProducts(5));
    EXPECT_EQ(count(dtpUpdateCounts::RepeatAreas), 0) << "the new copies are not rebound a second time";
    std::size_t listReads = 0;
    for (const karnsim::CapturedRequest& request : server->requests().forOperation("getObjectList")) {
        // Other reads may go through the same operation, so only requests that name the range
        // count as reads of its list.
        if (request.body.find("CL-FOOT") != std::string::npos) ++listReads;
    }
    EXPECT_EQ(listReads, 1u) << "the list is read once";
}

// A repeat without any copy keeps its template and expands it again once the list has
// objects: the template is never lost.
TEST_F(dtpRepeatRefHostTest, EmptiedListKeepsTheTemplateForTheNextObjects) {
    listProducts({"P-1001", "P-1002"});
    const UIDRef frame = placeRepeat();
    HostFrame item(frame);
    item.processFirstTag();

    listProducts({});
    // Two copies are removed, which counts as 2, and the repeat remains as an empty element
    // between its paragraphs.
    std::unique_ptr<dtpRef> tag = update(item);
    ASSERT_TRUE(tag);
    EXPECT_EQ(storyOf(frame), "Items\\r{}\\rEnd\\r");
    EXPECT_EQ(count(dtpUpdateCounts::RepeatAreas), 2);
    const std::wstring kept = tag->getTextDeleted();
    // The template is now taken from the first copy, so its value tag still names P-1001. That
    // does no harm to the next expansion, where each new copy puts in its own object.
    EXPECT_EQ(utf8(kept).rfind("N: <KARNREF A=\"A-Name\" C=\"EN\" O=\"P-1001\"", 0), 0u) << utf8(kept);
    // The kept template is stored in the element as the DELT attribute, so it stays with the
    // document. Once copies exist again the attribute has to be gone, as the last check requires.
    EXPECT_NE(elementsOf(frame).find("DELT="), std::string::npos) << elementsOf(frame);

    // Still empty: nothing changes.
    update(item);
    EXPECT_EQ(storyOf(frame), "Items\\r{}\\rEnd\\r");

    listProducts({"P-1004", "P-1005"});
    update(item);
    EXPECT_EQ(copiesOf(item).objects, (std::vector<std::string>{"P-1004", "P-1005"}));
    EXPECT_EQ(storyOf(frame), "Items\\r{{N: {Merino hiking socks}}\\r{N: {Scree gaiters}}}\\rEnd\\r");
    EXPECT_EQ(elementsOf(frame).find("DELT="), std::string::npos) << elementsOf(frame);
}

TEST_F(dtpRepeatRefHostTest, TemplatePlacedOverAnEmptyListComesBackWithObjects) {
    listProducts({});
    const UIDRef frame = placeRepeat();
    HostFrame item(frame);

    const std::unique_ptr<dtpRef> tag = item.processFirstTag();

    ASSERT_TRUE(tag);
    EXPECT_EQ(storyOf(frame), "Items\\r{}\\rEnd\\r");
    // No copy was ever made here, so the template is kept just as it was typed, without any object
    // in its value tag.
    EXPECT_EQ(utf8(tag->getTextDeleted()), kCopyTemplate);

    // Without the repeat-area update the kept template stays where it is.
    listProducts({"P-1002"});
    // The list has an object again, but a plain pass does not bring the template back; only the
    // repeat-area update that follows does.
    item.processFirstTag();
    EXPECT_EQ(storyOf(frame), "Items\\r{}\\rEnd\\r");

    update(item);
    // A single copy has no separator, neither before nor after it.
    EXPECT_EQ(storyOf(frame), "Items\\r{{N: {Summit Lite trail shoe}}}\\rEnd\\r");
    EXPECT_EQ(copiesOf(item).objects, (std::vector<std::string>{"P-1002"}));
}

TEST_F(dtpRepeatRefHostTest, WithoutRepeatAreaUpdateOnlyTheNestedTagsAreProcessed) {
    listProducts({"P-1001", "P-1002"});
    const UIDRef frame = placeRepeat();
    HostFrame item(frame);
    item.processFirstTag();

    listProducts({"P-1002"});
    item.processFirstTag();
    // P-1001 has left the list but keeps its copy, since this pass does not match copies to the
    // list.
    EXPECT_EQ(copiesOf(item).objects, (std::vector<std::string>{"P-1001", "P-1002"}));

    // Here the repeat-area flag is set, but suppressing the attribute resolve goes before it: the
    // copies are again left alone.
    item.setActionFlags(dtpPageItemText::kSuppressAttributeResolve | dtpPageItemText::kRepeatAreaUpdate);
    item.processFirstTag();
    EXPECT_EQ(copiesOf(item).objects, (std::vector<std::string>{"P-1001", "P-1002"}));
}

// The reads of the tags inside the repeat go below the repeat's list read, without objects
// of their own: one request, answered for every object of the list.
TEST_F(dtpRepeatRefHostTest, NestedReadsGoBelowTheListWithoutTheirObjects) {
    listProducts({"P-1001", "P-1002"});
    const UIDRef frame = placeRepeat();
    HostFrame item(frame);
    item.processFirstTag();

    dtpQueryHolder holder;
    std::unique_ptr<dtpKARNTextIterator> iterator = item.onFirstTag();
    bool leftOut = false;
    std::unique_ptr<dtpRef> tag = item.getRefHandler(iterator, leftOut, nullptr);
    ASSERT_TRUE(tag);
    // Only collects what the repeat needs to read; nothing is sent until the requests are passed
    // to prefetchData() below.
    tag->addDBQueryTo(holder, iterator, &item, false);

    const std::vector<dtpObjectDetailRequest> requests = holder.getQueryRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].objectRef, dtpKARNObjectRef(L"CL-FOOT", L"Classification"));
    const dtpObjectDetailSelector* root = requests[0].setGetObjectDetails();
    ASSERT_EQ(root->children.size(), 1u);
    const dtpObjectDetailSelector& products = root->children.begin()->second;
    // The list hangs under the range as a child selector keyed by its node filter, and the
    // attributes wanted for the products hang below that.
    EXPECT_EQ(root->children.begin()->first.nodeFilter, L"Products");
    // Two copies ask for the same attribute, but there is one selector: it stands for all products
    // of the list and does not grow with the number of copies.
    ASSERT_EQ(products.attribSelectors.size(), 1u);
    EXPECT_EQ(products.attribSelectors.begin()->id, L"A-Name");

    // Placing the frame has already sent requests, so they are dropped to leave only what the
    // prefetch sends.
    server->requests().clear();
    dtpObjectRetrievalInterface::it()->prefetchData(requests, true);
    const std::vector<karnsim::CapturedRequest> sent = server->requests().forOperation("getObjectList");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find("<nodeFilterID>Products</nodeFilterID>"), std::string::npos) << sent[0].body;
    EXPECT_NE(sent[0].body.find("A-Name"), std::string::npos) << sent[0].body;
    // Both product identifiers begin with P-100, so finding none of it shows that the request
    // carries no product, only the range and its filter.
    EXPECT_EQ(sent[0].body.find("P-100"), std::string::npos) << sent[0].body;
}

TEST_F(dtpRepeatRefHostTest, WalksReportTheObjectsOfTheCopies) {
    listProducts({"P-1001", "P-1003"});
    const UIDRef frame = placeRepeat();
    HostFrame item(frame);
    item.processFirstTag();
    const std::set<dtpKARNObjectRef> copies{dtpKARNObjectRef(L"P-1001", L"Product"),
                                            dtpKARNObjectRef(L"P-1003", L"Product")};

    std::unique_ptr<dtpKARNTextIterator> iterator = item.onFirstTag();
    bool leftOut = false;
    std::unique_ptr<dtpRef> tag = item.getRefHandler(iterator, leftOut, nullptr);
    ASSERT_TRUE(tag);
    std::set<dtpKARNObjectRef> placed;
    tag->addPlacedObjects(placed, iterator, &item);
    EXPECT_EQ(placed, copies);

    dtpFrameUpdateDataManipulator manipulator(dtpContextID(L"EN"), L"");
    dtpQueryHolder holder;
    // The second walk starts with a fresh iterator and tag, so it does not depend on where the
    // first one left them.
    iterator = item.onFirstTag();
    tag = item.getRefHandler(iterator, leftOut, nullptr);
    // Read before the walk, so the recorded range is compared with where the repeat stood when the
    // walk began.
    const long location = static_cast<long>(iterator->getLocation());
    const long end = static_cast<long>(iterator->getEndLocation());
    tag->getUpdateData(manipulator, holder, iterator, &item, location, false);

    // The record is filed under the range whose list is read, together with the context, the
    // workspace and the list's source, and not under the products. These appear in the record
    // itself, as the placed objects.
    const dtpFrameUpdateData::ObjectData key(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"),
                                             dtpKARNObjectRef(L"CL-FOOT", L"Classification"), L"",
                                             dtpAttribID::Factory::createChildrenSource(L"Products").sourceRef);
    const auto found = manipulator.fData.fObjectMap.find(key);
    ASSERT_NE(found, manipulator.fData.fObjectMap.end());
    ASSERT_EQ(found->second.size(), 1u);
    const dtpFrameUpdateData::UpdateData& record = found->second.front();
    EXPECT_EQ(record.fType, dtpFrameUpdateData::RepeatAreaUpdate);
    EXPECT_EQ(record.fPlacedObjects, copies);
    EXPECT_EQ(record.fRangeStart, location);
    EXPECT_EQ(record.fRangeEnd, end);
}

// A repeat typed without content has no template: it becomes an empty element and keeps
// the text around it.
TEST_F(dtpRepeatRefHostTest, SelfClosingRepeatBecomesAnEmptyElement) {
    // The opening text has no bracket of its own, so "/>" closes it at once. With no template
    // there is nothing to repeat, and the range's five products make no copies.
    const UIDRef frame = frameWith("A" + utf8(kRepeatOpen) + "/>B");
    HostFrame item(frame);

    const std::unique_ptr<dtpRef> tag = item.processFirstTag();

    ASSERT_TRUE(tag);
    EXPECT_EQ(storyOf(frame), "A{}B\\r");
}

}  // namespace dtprepeatrefhosttest
