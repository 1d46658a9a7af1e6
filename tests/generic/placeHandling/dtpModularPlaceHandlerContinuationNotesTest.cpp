// Continuation notes of a modular placement, with karn-sim serving the sample catalogue: a
// facing destination and a facing notes document whose second spread carries, in every column
// of both pages, a note before the split (near the column's end) and one after it (at the
// column's top); its first spread, a single right page, carries a note of its own. Each note
// says where it was designed, so that the copies on the destination can be told apart.

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpTemplateItem.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/ModularPlaceFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dtpmodularplacehandlercontinuationnotestest {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace placetest;

namespace {

constexpr double kColumnBottom = 764;
constexpr auto kBefore = dtpKARNPageItemDataHolder::PRODUCT_CONTINUATION_BEFORE_SPLIT;
constexpr auto kAfter = dtpKARNPageItemDataHolder::PRODUCT_CONTINUATION_AFTER_SPLIT;

// The column's left edge on a page of 600 with margins of 36, three columns and gutters of 12.
double columnLeft(int column) { return 36 + column * 180.0; }

class dtpModularPlaceHandlerContinuationNotesTest : public ModularPlaceFixture {
protected:
    dtpModularPlaceHandlerContinuationNotesTest() : notesTexts(notesBuilder) {
        notesBuilder.PageSize(600, 800).Margins(36, 36, 36, 36).Columns(3, 12).Facing().Pages(3);
        notesBuilder.Layer("Text").Layer("Images").Layer("Prices EUR");
        builder.Facing();
    }
    ~dtpModularPlaceHandlerContinuationNotesTest() override { dtpPlaceHandler::deleteItemList(items); }

    // The documents, the notes document with its notes, and the request placing the tent at
    // the top of the destination's first page (a right page) with the notes of the spread at
    // the position.
    void buildWithNotes(int spreadNo = 2, int position = 1) {
        buildDocuments();
        notesBuilder.Build();
        // Page 0 is the first spread's only (right) page; pages 1 and 2 are the second spread.
        note(0, 0, kBefore, "first spread");
        for (int page = 1; page <= 2; ++page) {
            for (int column = 0; column < 3; ++column) {
                const std::string where = std::to_string(page) + "/" + std::to_string(column);
                note(page, column, kBefore, "before " + where);
                note(page, column, kAfter, "after " + where);
            }
        }
        for (int page = 1; page <= 2; ++page) {
            note(page, 0, kBefore, "images", "Images");
            note(page, 0, kBefore, "prices", "Prices EUR");
        }
        notesDocument = std::make_unique<inKARNDocumentHelper>(notesBuilder.GetDocument());
        placeAt(kTent, 0, 0);
        request.useContinuationNotes(notesDocument.get(), spreadNo, dtpMount::ContinuationNotesPosition(position));
    }
    // A note of the type in the column of the notes page: before the split 40 points above the
    // column's end, after it at the column's top.
    void note(int page, int column, dtpKARNPageItemDataHolder::FrameType type, const std::string& label,
              const std::string& layer = "Text") {
        const double top = type == kBefore ? kColumnBottom - 64 : 36;
        const PMRect box(columnLeft(column), top, columnLeft(column) + 168, top + 24);
        const UIDRef frame = notesTexts.TextFrame(page, box, label + " <KARNREF A=\"A-Name\"/>", 1, PMRect(), layer);
        bind(frame, [type](dtpKARNPageItemDataHolder& data) { data.frameType = type; });
    }
    // The tent's name and its long description, which runs on into the second column.
    void describedTent() {
        describeTent(40);
        templateText(0, PMRect(36, 36, 204, 60), "<KARNREF A=\"A-Name\"/>", "Text");
        templateText(0, PMRect(36, 70, 204, 100), "<KARNREF A=\"A-Description\"/>", "Text", splittableAndFitted);
    }

    // The destination's note frames on the layer (those whose text names a design place).
    std::vector<UIDRef> notesOn(const std::wstring& layer) const {
        std::vector<UIDRef> notes;
        for (const UIDRef& frame : framesOn(layer))
            if (isNote(frame)) notes.push_back(frame);
        return notes;
    }
    static bool isNote(const UIDRef& frame) {
        const std::string text = docfixture::FrameText(frame);
        for (const char* label : {"before ", "after ", "first spread", "images", "prices"})
            if (text.find(label) != std::string::npos) return true;
        return false;
    }
    // The labels of the notes, each followed by the filled name.
    static std::set<std::string> labelsOf(const std::vector<dtpTemplateItem*>& notes) {
        std::set<std::string> labels;
        for (const dtpTemplateItem* note : notes) {
            std::string text = docfixture::FrameText(note->getPageItem()->getPageItemHelper()->getFrameUIDRef());
            const std::size_t name = text.find(" {Nomad 2 tent}");
            labels.insert(name == std::string::npos ? "unfilled: " + text : text.substr(0, name));
        }
        return labels;
    }
    // An item of the destination page on the layer, as the placement's item list.
    void itemOn(const std::string& layer, int32_t page = 0) {
        const UIDRef frame = builder.Rectangle(page, PMRect(40, 100, 200, 140), layer);
        std::unique_ptr<dtpPageItem> pageItem = inKARNLogicUtils::createPageItem(frame);
        items.push_back(new dtpTemplateItem(pageItem, nullptr));
    }

    docfixture::DocumentBuilder notesBuilder;
    docfixture::TextBuilder notesTexts;
    std::unique_ptr<dtpDocumentHelper> notesDocument;
    std::vector<dtpTemplateItem*> items;
};

}  // namespace

// The description is cut at the end of the first column: the note designed for that column
// moves down to the column's end and the content stops at its top; the second column starts
// with its own note and the remainder goes on below it. No other note is copied.
TEST_F(dtpModularPlaceHandlerContinuationNotesTest, ADescriptionSplitAcrossColumnsCarriesTheNotesOfBothColumns) {
    buildWithNotes();
    describedTent();

    bool placed = false;
    const std::string logged = loggedWhile([&] { placed = handler().place(); });

    EXPECT_TRUE(placed) << logged;
    const std::vector<UIDRef> notes = notesOn(L"Text");
    ASSERT_EQ(notes.size(), 2u) << logged;
    const PMRect after = boundsOf(notes[0]);
    const PMRect before = boundsOf(notes[1]);
    EXPECT_THAT(docfixture::FrameText(notes[0]), HasSubstr("after 2/1 {Nomad 2 tent}"));
    EXPECT_THAT(docfixture::FrameText(notes[1]), HasSubstr("before 2/0 {Nomad 2 tent}"));
    EXPECT_NEAR(after.Left(), columnLeft(1), 0.001);
    EXPECT_NEAR(after.Top(), 36, 0.001);
    EXPECT_NEAR(before.Left(), columnLeft(0), 0.001);
    EXPECT_GT(before.Top(), kColumnBottom - 64 + 14.4) << "moved down from where it was designed";
    EXPECT_LE(before.Bottom(), kColumnBottom + 0.001);

    std::vector<PMRect> content;
    for (const UIDRef& frame : framesOn(L"Text"))
        if (!isNote(frame)) content.push_back(boundsOf(frame));
    ASSERT_EQ(content.size(), 3u) << "the name and the description's two parts" << logged;
    std::sort(content.begin(), content.end(),
              [](const PMRect& a, const PMRect& b) { return std::pair(a.Left(), a.Top()) < std::pair(b.Left(), b.Top()); });
    EXPECT_NEAR(content[1].Bottom(), before.Top(), 0.001) << "the first part ends at the note's top";
    EXPECT_NEAR(content[2].Left(), columnLeft(1), 0.001);
    EXPECT_NEAR(content[2].Top(), after.Bottom(), 0.001) << "the remainder starts below the note";
    EXPECT_THAT(logged, HasSubstr("Copied 1 continuation notes (pFrameType=8)"));
    EXPECT_THAT(logged, HasSubstr("Copied 1 continuation notes (pFrameType=9)"));
}

// Only notes of the frame type, on the spread, in the column with the current column's index,
// on a page of the current page's side and on a layer an item uses are copied, filled with the
// object's data; a notes layer the versions use as a document layer is copied onto itself.
TEST_F(dtpModularPlaceHandlerContinuationNotesTest, NotesAreTakenFromTheSameColumnSideAndLayers) {
    buildWithNotes();
    placeAt(kTent, 1, 0);
    ASSERT_TRUE(pageModel(1).leftPage);
    ASSERT_TRUE(handler().initPlaceColumnData());
    const struct {
        const char* what;
        int spreadNo;
        unsigned long column;
        dtpKARNPageItemDataHolder::FrameType type;
        std::vector<std::string> itemLayers;
        std::set<std::string> labels;
    } cases[] = {
        {"before the split, first column", 2, 0, kBefore, {"Text"}, {"before 1/0"}},
        {"after the split, third column", 2, 2, kAfter, {"Text"}, {"after 1/2"}},
        {"a layer an item uses", 2, 0, kBefore, {"Text", "Images"}, {"before 1/0", "images"}},
        {"a document layer of the versions", 2, 0, kBefore, {"Prices EUR"}, {"prices"}},
        {"no item on the notes' layer", 2, 1, kBefore, {"Images"}, {}},
        {"a right page's notes are not a left page's", 1, 0, kBefore, {"Text"}, {}},
        {"not a note type", 2, 0, dtpKARNPageItemDataHolder::TEXT_LOCATION, {"Text"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dtpPlaceHandler::deleteItemList(items);
        for (const std::string& layer : c.itemLayers) itemOn(layer, 1);
        request.continuationNotesSpreadNo = c.spreadNo;
        handler().setCurrentColumn(c.column);
        std::vector<dtpTemplateItem*> notes;

        handler().addContinuationNotes(c.type, notes, items);

        EXPECT_EQ(labelsOf(notes), c.labels);
        for (const dtpTemplateItem* note : notes) {
            const std::wstring layer = note->getPageItem()->getLayerName();
            EXPECT_TRUE(layer == L"Prices EUR" ? c.labels.count("prices") != 0 : layer != L"Prices EUR");
        }
        EXPECT_TRUE(dtpObjectRetrievalInterface::it()->setClearCacheOnPrefetch(true))
            << "the cache is cleared on prefetch again afterwards";
        dtpPlaceHandler::deleteItemList(notes);
    }
}

// On a right page the notes of the right pages count; the spread number 1 is the first spread.
TEST_F(dtpModularPlaceHandlerContinuationNotesTest, ARightPageTakesTheNotesOfRightPages) {
    buildWithNotes();
    ASSERT_FALSE(pageModel(0).leftPage);
    ASSERT_TRUE(handler().initPlaceColumnData());
    itemOn("Text");
    const struct {
        int spreadNo;
        unsigned long column;
        dtpKARNPageItemDataHolder::FrameType type;
        std::set<std::string> labels;
    } cases[] = {
        {2, 1, kAfter, {"after 2/1"}},
        {1, 0, kBefore, {"first spread"}},
        {1, 1, kBefore, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spreadNo * 10 + static_cast<int>(c.column));
        request.continuationNotesSpreadNo = c.spreadNo;
        handler().setCurrentColumn(c.column);
        std::vector<dtpTemplateItem*> notes;
        handler().addContinuationNotes(c.type, notes, items);
        EXPECT_EQ(labelsOf(notes), c.labels);
        dtpPlaceHandler::deleteItemList(notes);
    }
}

// Without a notes document, or without items, nothing is copied.
TEST_F(dtpModularPlaceHandlerContinuationNotesTest, NothingIsCopiedWithoutNotesDocumentOrItems) {
    buildWithNotes();
    ASSERT_TRUE(handler().initPlaceColumnData());
    std::vector<dtpTemplateItem*> notes;
    handler().addContinuationNotes(kBefore, notes, items);
    EXPECT_TRUE(notes.empty()) << "no items";
    itemOn("Text");
    request.continuationNotesDocument = nullptr;
    handler().addContinuationNotes(kBefore, notes, items);
    EXPECT_TRUE(notes.empty()) << "no notes document";
    EXPECT_TRUE(notesOn(L"Text").empty());
}

// The price is placed whole in the first column and only the description continues: the note
// on the prices' layer is removed again, the one on the description's layer stays.
TEST_F(dtpModularPlaceHandlerContinuationNotesTest, ANoteIsRemovedWhereNothingOfItsLayerContinues) {
    buildWithNotes();
    describedTent();
    templateText(0, PMRect(36, 62, 204, 68), "<KARNREF A=\"A-Price\" TN=\"TR-EUR\"/>", "Prices");

    bool placed = false;
    const std::string logged = loggedWhile([&] { placed = handler().place(); });

    EXPECT_TRUE(placed) << logged;
    EXPECT_THAT(logged, HasSubstr("Copied 2 continuation notes (pFrameType=8)"));
    EXPECT_TRUE(notesOn(L"Prices EUR").empty());
    EXPECT_EQ(framesOn(L"Prices EUR").size(), 1u) << "the price itself stays";
    const std::vector<UIDRef> notes = notesOn(L"Text");
    ASSERT_EQ(notes.size(), 2u) << logged;
    EXPECT_THAT(docfixture::FrameText(notes[1]), HasSubstr("before 2/0"));
}

// A cut that nothing continues from needs no note: an unsplittable frame taller than the
// column taken whole at its top, or one that moves on whole from lower down.
TEST_F(dtpModularPlaceHandlerContinuationNotesTest, NotesAreRemovedWhenNothingContinues) {
    const struct {
        const char* what;
        double startBelowTop;
    } cases[] = {
        {"taken whole at the column top", 0},
        {"moved on whole", 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        buildWithNotes();
        templateText(0, PMRect(36, 36, 204, c.startBelowTop == 0 ? 900 : 436), "<KARNREF A=\"A-Weight\"/>", "Text");
        request.destLocation.y += c.startBelowTop;

        bool placed = false;
        const std::string logged = loggedWhile([&] { placed = handler().place(); });

        EXPECT_TRUE(placed) << logged;
        EXPECT_THAT(logged, HasSubstr("Copied 1 continuation notes (pFrameType=8)"));
        EXPECT_THAT(logged, HasSubstr("Deleting 1 unnecessary continuation notes"));
        EXPECT_THAT(logged, Not(HasSubstr("pFrameType=9")));
        EXPECT_TRUE(notesOn(L"Text").empty());
        EXPECT_EQ(framesOn(L"Text").size(), 1u);
        modular.reset();
    }
}

}  // namespace dtpmodularplacehandlercontinuationnotestest
