/*
 * Checks how plan notes travel between a simulated server and a document. The fixture puts three
 * planned pages and the document that holds them into the server's catalogue and ties the
 * destination to that document. The import tests then call importNotes and look at the layer
 * ActualNotes, and a changed status is read back through the document helper. The last test takes
 * another route: it hands a planned page straight to the handler, which mounts the notes on a
 * layer the caller names.
 */
#include "tests/generic/placeHandling/FlatPlanFixture.h"

#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "tools/karn-sim/Server.h"

#include <gmock/gmock.h>

namespace dtpflatplanhandlernotestest {

using namespace flatplantest;

namespace {

// On the wire a plan note is mode 3.
constexpr int kServerPlanNote = 3;

// Notes made here share one rectangle, so tests tell them apart by id or text. The status test
// expects its left 10 and top 20 in the reported change.
karnsim::PageCell noteCell(const std::string& id, const std::string& text, bool done) {
    karnsim::PageCell note;
    note.l = 10;
    note.t = 20;
    note.r = 60;
    note.b = 80;
    note.mode = kServerPlanNote;
    note.cellId = id;
    note.text = text;
    note.noteStatus = done;
    return note;
}

karnsim::CatalogueObject plannedPageObject(const std::string& id, const std::string& name,
                                           std::vector<karnsim::PageCell> cells) {
    karnsim::CatalogueObject page;
    page.id = id;
    page.type = "Planned Page";
    page.name = name;
    karnsim::PagePlan plan;
    plan.versionObjectIDs = {"V-BASE"};
    plan.cells = std::move(cells);
    page.pagePlan = plan;
    return page;
}

}  // namespace

// The actual document DOC-NOTES holds the planned pages "1 Boots" (an open and a done note),
// "2 Socks" (no cells) and "Page 9" (a note, but no number).
class dtpFlatPlanHandlerNotesTest : public FlatPlanFixture {
protected:
    // The destination must exist before its data holder is changed below. The checks are EXPECT
    // because ASSERT returns from the function, which a constructor does not allow.
    dtpFlatPlanHandlerNotesTest() {
        buildDestination();
        EXPECT_TRUE(server.server->state().catalogue.modify([](karnsim::Catalogue& c) {
            EXPECT_TRUE(c.addObject(plannedPageObject(
                "PN-1", "1 Boots", {noteCell("N1", "Check the prices", false), noteCell("N2", "Photo done", true)})));
            EXPECT_TRUE(c.addObject(plannedPageObject("PN-2", "2 Socks", {})));
            EXPECT_TRUE(c.addObject(plannedPageObject("PN-9", "Page 9", {noteCell("N9", "Lost", false)})));
            karnsim::CatalogueObject document;
            document.id = "DOC-NOTES";
            document.type = "DTPDocument";
            document.name = "Notes.indd";
            document.children = {{"PN-1", {}}, {"PN-2", {}}, {"PN-9", {}}};
            EXPECT_TRUE(c.addObject(document));
        }));
        dtpKARNDocDataHolder data(destination->getDocDataHolder());
        data.object = dtpKARNObjectRef(L"DOC-NOTES", L"DTPDocument");
        destination->setDocDataHolder(data);
    }
    // A note's text is kept as the object id of its place record. The order is that of the items
    // on the layer, hence the unordered matchers where two notes are expected.
    std::vector<std::wstring> noteTexts() const {
        std::vector<std::wstring> notes;
        for (const auto& item : itemsOnLayer(L"ActualNotes")) notes.push_back(item->getPlaceDataHolder().object.objectID);
        return notes;
    }
};

TEST_F(dtpFlatPlanHandlerNotesTest, ImportedNotesGoOnTheirPagesAndAPageWithoutNumberIsAlerted) {
    // N2 is done and so left out, and N9 has no target because its page's name does not start with
    // a number. That leaves N1 and a single alert; the page without cells raises none.
    setExcludeDoneNotes(true);
    destination->importNotes();
    EXPECT_THAT(noteTexts(), ::testing::ElementsAre(L"Check the prices"));
    EXPECT_EQ(alertsWith("The planned page could not be mounted or unmounted."), 1u);
}

TEST_F(dtpFlatPlanHandlerNotesTest, DoneNotesAreImportedUnlessExcluded) {
    setExcludeDoneNotes(false);
    destination->importNotes();
    EXPECT_THAT(noteTexts(), ::testing::UnorderedElementsAre(L"Check the prices", L"Photo done"));
}

// The notes a first import put on the pages are found again: a second import replaces them,
// and a note whose status the user changed is written back with it.
TEST_F(dtpFlatPlanHandlerNotesTest, ASecondImportReplacesTheNotesAndAChangedStatusGoesBack) {
    setExcludeDoneNotes(false);
    destination->importNotes();
    destination->importNotes();
    // If the second import added to the first, four texts would be found here.
    EXPECT_THAT(noteTexts(), ::testing::UnorderedElementsAre(L"Check the prices", L"Photo done"));

    std::size_t marked = 0;
    for (const auto& item : itemsOnLayer(L"ActualNotes")) {
        dtpKARNPageItemDataHolder data = item->getKARNPageItemData();
        if (data.noteID != L"N1") continue;
        data.statusRecord = 4;  // the user marked it done
        item->setKARNPageItemData(data);
        ++marked;
    }
    ASSERT_EQ(marked, 1u);
    // N2 is done too, but was so when imported, so N1 alone counts as changed.
    const std::vector<dtpObjectWriteDetail::NoteSetting> changes = destination->getDocumentHelper()->getNoteChanges(0);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].noteID, L"N1");
    EXPECT_TRUE(changes[0].status);
    EXPECT_DOUBLE_EQ(changes[0].left, 10);
    EXPECT_DOUBLE_EQ(changes[0].top, 20);
}

// In a plan detail a note is mode 2, not the 3 used on the wire; the marker is mode 1.
TEST_F(dtpFlatPlanHandlerNotesTest, APlannedPagesNotesAreMountedWithoutItsOtherCells) {
    dtpPagePlan::CellArea marker = cell(10, 100, 60, 150, 1, L"C1");
    marker.text = L"Hero";
    dtpPagePlan::CellArea note = cell(100, 10, 150, 60, 2, L"N1");
    note.text = L"Check the prices";
    const dtpObjectDetail page = plannedPage(L"2 Boots", {L"V-BASE"}, {marker, note});
    EXPECT_TRUE(handler->mountPlannedPageNotes(page, L"Plan notes"));
    const auto notes = itemsOnLayer(L"Plan notes");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(destinationItems().size(), 1u);
    dtpLocation corner;
    ASSERT_TRUE(destination->getDocumentHelper()->getPageNCoordinates(2, corner));
    // Cell positions are millimetres from the page corner, the document's are points: 100 * 72 /
    // 25.4 is about 283.46.
    EXPECT_NEAR(boundsOf(*notes.front()).Left(), corner.x + 100 * 72 / 25.4, 1e-3);
    EXPECT_EQ(notes.front()->getKARNPageItemData().statusRecord, 1);

    // Without a leading number there is no target page, so the call fails and adds no item.
    EXPECT_FALSE(handler->mountPlannedPageNotes(plannedPage(L"Page 2", {L"V-BASE"}, {note}), L"Plan notes"));
    EXPECT_EQ(destinationItems().size(), 1u);
}

}  // namespace dtpflatplanhandlernotestest
