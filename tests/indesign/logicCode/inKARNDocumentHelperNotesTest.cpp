// The placements of one page: the note frames of plan-note placements, their settings and
// their deletion by layer, and the objects placed on a page.

#include "generic/dtpKARNPageItemDataHolder.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/PlaceTagsFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace inkarndocumenthelpernotestest {

using ::testing::HasSubstr;

namespace {

// The first four numbers come back as left, top, right and bottom of a note setting, which is why
// the expected texts begin with "1,2,3,4".
const dtpCell kNoteCell(1, 2, 3, 4, L"n");

// Frame data with just a status and a note ID set; the other fields keep their defaults.
dtpKARNPageItemDataHolder noteData(int status, const std::wstring& id) {
    dtpKARNPageItemDataHolder data;
    data.statusRecord = status;
    data.noteID = id;
    return data;
}

// placeNotes() must run first in a test: it fills the four frame references that the checks use.
class inKARNDocumentHelperNotesTest : public logictest::PlaceTagsFixture {
protected:
    // A note story through a frame on page 1 (status 3) and one on page 2 (status 4), on the
    // layer "Notes"; a note frame with another status on page 1; a product placement whose
    // frame has status 3.
    void placeNotes() {
        n1 = named("n1", text.TextFrame(0, PMRect(20, 20, 220, 60), "First note runs on and on and on", 1, PMRect(),
                                        "Notes"));
        n2 = named("n2", builder.TextFrame(1, PMRect(20, 20, 220, 60), 1, PMRect(), "Notes"));
        // Threading gives n1 and n2 one story across two pages. The placement marked on n1 alone
        // therefore also counts for page 2.
        ASSERT_TRUE(text.Thread({n1, n2})) << text.GetLastError();
        ASSERT_FALSE(text.Tag(text.Story(n1), 0, 3, "KARNREF").IsNull());
        other = named("other", text.TextFrame(0, PMRect(20, 100, 220, 140), "Other note", 1, PMRect(), "Notes"));
        ASSERT_FALSE(text.Tag(text.Story(other), 0, 3, "KARNREF").IsNull());
        product1 = named("product", text.TextFrame(0, PMRect(20, 200, 220, 240), "Product"));
        ASSERT_FALSE(text.Tag(text.Story(product1), 0, 3, "KARNREF").IsNull());
        // The data belongs to the frame and not to the story, so the two frames of one note can
        // carry different statuses and IDs.
        ASSERT_EQ(setPageItemData(noteData(3, L"N1"), listOf({n1})), kSuccess);
        ASSERT_EQ(setPageItemData(noteData(4, L"N2"), listOf({n2})), kSuccess);
        ASSERT_EQ(setPageItemData(noteData(5, L"N3"), listOf({other})), kSuccess);
        // The product frame has a status that would qualify. Its absence from the note changes
        // must then come from the kind of object placed.
        ASSERT_EQ(setPageItemData(noteData(3, L"P"), listOf({product1})), kSuccess);
        mark(request(dtpKARNObjectRef::Factory::createPlanNoteObjectRef(L"note1"), L"PLAN", kNoteCell), {n1});
        mark(request(dtpKARNObjectRef::Factory::createPlanNoteObjectRef(L"note2"), L"PLAN", kNoteCell), {other});
        mark(request(product(L"P1"), L"PLAN", kNoteCell), {product1});
    }

    // Writes the settings as one text to compare, for example "1,2,3,4 N1 open;". The coordinates
    // are cut to whole numbers, and " text" is added when a setting brings new text.
    static std::string settingsOf(const std::vector<dtpObjectWriteDetail::NoteSetting>& settings) {
        std::string out;
        for (const auto& s : settings)
            out += std::to_string(static_cast<int>(s.left)) + "," + std::to_string(static_cast<int>(s.top)) + "," +
                   std::to_string(static_cast<int>(s.right)) + "," + std::to_string(static_cast<int>(s.bottom)) + " " +
                   dtpKARNStringUtils::toUTF8(s.noteID) + (s.status ? " done" : " open") +
                   (s.newText.empty() ? "" : " text") + ";";
        return out;
    }

    // The references outlive the frames they name, so after a deletion they are asked with
    // ExistsInDB.
    UIDRef n1, n2, other, product1;
};

}  // namespace

TEST_F(inKARNDocumentHelperNotesTest, EachPageReportsTheNoteFramesOfItsOwnWithStatusThreeOrFour) {
    placeNotes();
    // getNoteChanges counts pages from 0, while clearNotesFromPageLayer and getPlacedItems count
    // from 1. Status 3 is reported as open and status 4 as done; N3 on the same page has status 5
    // and is left out.
    EXPECT_EQ(settingsOf(helper->getNoteChanges(0)), "1,2,3,4 N1 open;");
    EXPECT_EQ(settingsOf(helper->getNoteChanges(1)), "1,2,3,4 N2 done;");
    EXPECT_EQ(settingsOf(helper->getNoteChanges(2)), "") << "a page without notes";
    EXPECT_EQ(settingsOf(helper->getNoteChanges(7)), "") << "no such page";
}

TEST_F(inKARNDocumentHelperNotesTest, OnlyTheNoteFramesOfThePageOnTheNamedLayerAreDeleted) {
    placeNotes();
    ASSERT_EQ(inKARNPageItemHelper::getLayerName(n1), L"Notes");
    // The matching name has to come last, since it deletes n2. The ones before it show that case
    // and a trailing space make a difference.
    const struct {
        std::wstring layer;
        bool deleted;
    } cases[] = {{L"notes", false}, {L"Notes ", false}, {L"Layer 1", false}, {L"Notes", true}};
    for (const auto& c : cases) {
        helper->clearNotesFromPageLayer(2, c.layer);
        // n1 shares its story with n2, yet deleting the frame on page 2 leaves the one on page 1.
        EXPECT_TRUE(n1.ExistsInDB()) << "another page";
        EXPECT_EQ(!n2.ExistsInDB(), c.deleted) << dtpKARNStringUtils::toUTF8(c.layer);
        EXPECT_TRUE(product1.ExistsInDB()) << "not a note placement";
    }
    helper->clearNotesFromPageLayer(1, L"Notes");
    EXPECT_FALSE(n1.ExistsInDB());
    EXPECT_FALSE(other.ExistsInDB()) << "whatever its status";
    EXPECT_TRUE(product1.ExistsInDB());
}

TEST_F(inKARNDocumentHelperNotesTest, ThePlacedObjectsOfAPageAreReportedOnceEach) {
    placeNotes();
    const UIDRef again = named("again", builder.Rectangle(0, PMRect(300, 20, 400, 60)));
    const UIDRef twice = named("twice", builder.Rectangle(0, PMRect(300, 100, 400, 140)));
    const UIDRef grouped = named("grouped", builder.Rectangle(0, PMRect(300, 200, 400, 240)));
    // The marked rectangle now sits inside a group, so the search must look into groups to report
    // "G".
    builder.Group({grouped});
    const UIDRef elsewhere = named("elsewhere", builder.Rectangle(2, PMRect(300, 20, 400, 60)));
    // With product1 this makes three frames for P1 on page 1, under two plans. The object is still
    // reported once.
    mark(request(product(L"P1"), L"PLAN2", kNoteCell), {again, twice});
    mark(request(product(L"G"), L"PLAN2", kNoteCell), {grouped});
    mark(request(product(L"E")), {elsewhere});

    // Joins the object IDs in the order in which they are returned, so the expected texts check
    // order and repetition too.
    const auto ids = [&](int pageNumber) {
        std::string out;
        for (const dtpKARNObjectRef& object : helper->getPlacedItems(pageNumber))
            out += dtpKARNStringUtils::toUTF8(object.objectID) + ";";
        return out;
    };
    EXPECT_EQ(ids(1), "G;P1;note1;note2;");
    EXPECT_EQ(ids(2), "note1;") << "the note story runs through the page";
    EXPECT_EQ(ids(3), "E;");
    EXPECT_EQ(ids(9), "");
}

TEST_F(inKARNDocumentHelperNotesTest, AMissingStructureGivesNoNotesAndNoObjects) {
    placeNotes();
    HostObject* root = db()->GetObject(document.GetUID());
    ASSERT_NE(root, nullptr);
    root->HideInterface(IID_IIDXMLELEMENT);
    const std::string logged = loggedWhile([&] {
        EXPECT_TRUE(helper->getNoteChanges(0).empty());
        EXPECT_TRUE(helper->getPlacedItems(1).empty());
        helper->clearNotesFromPageLayer(1, L"");
    });
    // The same call gives N1 again once the interface is back, so the failed calls have left the
    // notes and their data intact.
    root->RevealInterface(IID_IIDXMLELEMENT);
    EXPECT_THAT(logged, HasSubstr("rootXMLElement"));
    EXPECT_TRUE(n1.ExistsInDB());
    EXPECT_EQ(settingsOf(helper->getNoteChanges(0)), "1,2,3,4 N1 open;");
}

}  // namespace inkarndocumenthelpernotestest
