// Saving the paginated document: each page range a run cut off becomes a document named from
// its first page number and its section, written into that section; with the write-back
// setting the documents are files only; a handler adding to an earlier run saves nothing.

#include "generic/dtpKARNLogicEvent.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/AutoPageRunFixture.h"
#include "tests/indesign/logicCode/LogicEventObserver.h"

#include <gtest/gtest.h>

namespace dtpautoplacehandler2savetest {

namespace {

using autopagetest::ProbeHandler;
using SectionData = dtpAutoPlaceHandler2::SectionData;
namespace fs = std::filesystem;

class AutoPageSaveTest : public autopagetest::AutoPageRunFixture {
protected:
    AutoPageSaveTest() {
        modify([](karnsim::Catalogue& c) {
            karnsim::CatalogueObject sale;
            sale.id = "SEC-SALE";
            sale.type = "PublicationSection";
            sale.name = "Sale: last pairs";
            EXPECT_TRUE(c.addObject(sale));
            c.findObject("PUB-2024")->children.push_back({"SEC-SALE"});
        });
        destination = freshDestination();
    }

    // Five pages numbered from 1, saved, as a run leaves its destination.
    std::unique_ptr<dtpDocument> freshDestination() {
        const UIDRef document = buildPages(5);
        const std::string name = "Paginated-" + std::to_string(++made) + ".indd";
        EXPECT_EQ(LayoutHelper::SaveDocumentAs(document, IDFile((home / name).string())), kSuccess);
        return std::make_unique<dtpDocument>(new inKARNDocumentHelper(document));
    }

    static SectionData section(const std::wstring& name, const std::wstring& docSectionID) {
        SectionData data;
        data.fEmpty = false;
        data.fName = name;
        data.fDocSectionID = docSectionID;
        return data;
    }
    // Cuts after pages 2 and 4 of the five, the pages of the ranges in three sections.
    void cutIntoThreeRanges(ProbeHandler& handler) {
        handler.fSaveDocPositions = {2, 4, 5};
        handler.fSectionsByPage = {section(L"Footwear and clothing", L"SEC-FOOT"),
                                   section(L"Footwear and clothing", L"SEC-FOOT"),
                                   section(L"Camping and backpacks", L"SEC-CAMP"),
                                   section(L"Camping and backpacks", L"SEC-CAMP"),
                                   section(L"Sale: last pairs", L"SEC-SALE")};
    }
    // The page count of a saved document file, closed again.
    static int pagesOfFile(const fs::path& file) {
        const std::unique_ptr<dtpDocument> opened = dtpPageFactory::openDocument(file.wstring(), true);
        if (!opened || !opened->getDocumentHelper()) return -1;
        const int pages = opened->getDocumentHelper()->getNumPages();
        opened->close(false);
        return pages;
    }

    int made = 0;
    std::unique_ptr<dtpDocument> destination;
};

TEST_F(AutoPageSaveTest, ThreeRangesBecomeThreeDocumentsEachWrittenIntoItsSection) {
    ProbeHandler handler(params("<autopage2 V=\"V-BASE\"/>"), false, destination.get(), 4);
    cutIntoThreeRanges(handler);
    handler.handleSaveDocToDB();

    const std::vector<karnsim::CapturedRequest> writes = sent("documentWrite");
    ASSERT_EQ(writes.size(), 3u);
    const char* const sections[] = {"SEC-FOOT", "SEC-CAMP", "SEC-SALE"};
    const char* const names[] = {"1-Footwear and clothing", "3-Camping and backpacks", "5-Sale_ last pairs"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(writes[i].body.find(sections[i]), std::string::npos) << i;
        EXPECT_NE(writes[i].body.find(names[i]), std::string::npos) << i;
    }
    // The last range is what is left of the destination itself, numbered on from the others.
    dtpDocumentHelper* rest = destination->getDocumentHelper();
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->getNumPages(), 1);
    EXPECT_EQ(rest->getPageNumber(0), 5);
    EXPECT_EQ(handler.fPageIndex, 0);
    EXPECT_TRUE(handler.fSaveDocPositions.empty());
    EXPECT_EQ(handler.fSectionsByPage.size(), 1u);
}

TEST_F(AutoPageSaveTest, WithWriteBackSuppressedTheRangesAreFilesOnly) {
    suppressWriteBack();
    ProbeHandler handler(params("<autopage2 V=\"V-BASE\"/>"), false, destination.get(), 4);
    cutIntoThreeRanges(handler);
    handler.handleSaveDocToDB();

    EXPECT_TRUE(sent("documentWrite").empty());
    EXPECT_EQ(pagesOfFile(documentsFolder() / "1-Footwear and clothing"), 2);
    EXPECT_EQ(pagesOfFile(documentsFolder() / "3-Camping and backpacks"), 2);
    EXPECT_EQ(pagesOfFile(documentsFolder() / "5-Sale_ last pairs"), 1);
    const std::string trace = logictest::readFile(traceFile());
    EXPECT_NE(trace.find("suppressed write of 1-Footwear and clothing"), std::string::npos) << trace;
    EXPECT_NE(trace.find("suppressed write of 5-Sale_ last pairs"), std::string::npos) << trace;
}

// A run that knows the section of fewer pages than it cut off still takes each saved range off
// the destination and moves the later cuts up by the pages taken.
TEST_F(AutoPageSaveTest, RangesWithoutKnownSectionsAreStillCutWhereTheRunCutThem) {
    suppressWriteBack();
    ProbeHandler handler(params("<autopage2 V=\"V-BASE\"/>"), false, destination.get(), 4);
    handler.fSaveDocPositions = {2, 4, 5};
    handler.handleSaveDocToDB();

    EXPECT_EQ(pagesOfFile(documentsFolder() / "1-EmptySection"), 2);
    EXPECT_EQ(pagesOfFile(documentsFolder() / "3-EmptySection"), 2);
    EXPECT_EQ(pagesOfFile(documentsFolder() / "5-EmptySection"), 1);
    EXPECT_EQ(handler.fPageIndex, 0);
}

// A reflow writes its first range back into the actual document and the next into its section,
// and the parameters then name that document and its first page for the following run.
TEST_F(AutoPageSaveTest, AReflowWritesTheFirstRangeIntoTheActualDocument) {
    ProbeHandler handler(actualRun(" reflowBoundaryPage=\"2\""), false, nullptr, 0);
    ASSERT_NE(handler.fDestDoc.getDocumentHelper(), nullptr);
    handler.fSaveDocPositions = {2, 4};
    handler.fSectionsByPage = {section(L"Footwear and clothing", L"SEC-FOOT"),
                               section(L"Footwear and clothing", L"SEC-FOOT"),
                               section(L"Camping and backpacks", L"SEC-CAMP"),
                               section(L"Camping and backpacks", L"SEC-CAMP")};
    handler.handleSaveDocToDB();

    const std::vector<karnsim::CapturedRequest> writes = sent("documentWrite");
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_NE(writes[0].body.find("DOC-FOOT-BUILT"), std::string::npos);
    EXPECT_NE(writes[1].body.find("SEC-CAMP"), std::string::npos);
    EXPECT_EQ(writes[1].body.find("DOC-FOOT-BUILT"), std::string::npos) << "a new document of the section";
    EXPECT_EQ(handler.fParams.fFirstPage, 3);
    EXPECT_FALSE(handler.fParams.fActualDocID.empty());
    EXPECT_NE(handler.fParams.fActualDocID, L"DOC-FOOT-BUILT");
}

// Where a plain run cuts its document at the end: after the page on which the last mounted
// object ends, when the document before it has the minimum pages and nothing mounted follows;
// always at the end, unless the last cut already lies on the last page.
TEST_F(AutoPageSaveTest, APlainRunCutsAfterTheLastUnsplitPageAndAtTheEnd) {
    suppressWriteBack();
    struct Case {
        const char* name;
        std::list<long> positions;
        bool mountedOnFirstTwoPages;
        const char* firstPage;
        std::vector<std::pair<std::string, int>> files;
    };
    const Case cases[] = {
        {"cut on the last page", {4}, false, "firstPage=\"5\"", {{"1-EmptySection", 4}}},
        {"no cut", {}, false, "firstPage=\"6\"", {{"1-EmptySection", 5}}},
        {"mounted on two pages", {}, true, "firstPage=\"6\"", {{"1-EmptySection", 2}, {"3-EmptySection", 3}}},
    };
    for (const Case& c : cases) {
        for (const auto& [name, pages] : c.files) fs::remove(documentsFolder() / name);
        std::unique_ptr<dtpDocument> document = freshDestination();
        ProbeHandler handler(params("<autopage2 V=\"V-BASE\"/>"), false, document.get(), 0);
        handler.fSaveDocPositions = c.positions;
        if (c.mountedOnFirstTwoPages) {
            handler.fMountRecord.fPages[0][40].push_back({L"SEC-FOOT", 0, 40, 700, false});
            handler.fMountRecord.fPages[1][40].push_back({L"SEC-FOOT", 1, 40, 300, false});
            handler.fPageIndex = 1;
        }
        // The start of the run is taken from the record, not from the empty pages.
        handler.fParams.fFlowFromPageTop = true;
        const std::wstring result = handler.perform();
        EXPECT_NE(result.find(dtpKARNStringUtils::fromUTF8(c.firstPage)), std::wstring::npos)
            << c.name << "\n" << dtpKARNStringUtils::toUTF8(result);
        for (const auto& [name, pages] : c.files) {
            EXPECT_EQ(pagesOfFile(documentsFolder() / name), pages) << c.name << " " << name;
        }
    }
}

TEST_F(AutoPageSaveTest, ARangeWithoutASectionToStoreIntoIsReportedAndNotWritten) {
    ProbeHandler handler(params("<autopage2 V=\"V-BASE\"/>"), false, destination.get(), 4);
    handler.fSaveDocPositions = {5};
    handler.fSectionsByPage = {section(L"Footwear and clothing", L"")};
    const std::string log = loggedWhile([&] { handler.handleSaveDocToDB(); });
    EXPECT_NE(log.find("Autopage - cannot save doc to db, no section to store into"), std::string::npos) << log;
    EXPECT_TRUE(sent("documentWrite").empty());
    EXPECT_NE(destination->getDocumentHelper(), nullptr) << "the destination is left to the run to close";
}

TEST_F(AutoPageSaveTest, ADestinationWithoutHelperIsReportedForEveryRange) {
    ProbeHandler handler(params("<autopage2 V=\"V-BASE\"/>"), false, nullptr, 4);
    handler.fSaveDocPositions = {2, 4};
    const std::string log = loggedWhile([&] { handler.handleSaveDocToDB(); });
    std::size_t reports = 0;
    for (std::size_t at = log.find("Problem saving document - no document helper"); at != std::string::npos;
         at = log.find("Problem saving document - no document helper", at + 1)) {
        ++reports;
    }
    EXPECT_EQ(reports, 2u) << log;
    EXPECT_TRUE(handler.fSaveDocPositions.empty());
}

TEST_F(AutoPageSaveTest, ARunThatLostItsDestinationAnswersWithoutSaving) {
    ProbeHandler handler(params("<autopage2 V=\"V-BASE\" firstPage=\"3\"/>"), false, nullptr, 0);
    std::wstring result;
    const std::string log = loggedWhile([&] { result = handler.perform(); });
    EXPECT_NE(log.find("Dest document is invalid after autopage"), std::string::npos) << log;
    EXPECT_NE(result.find(L"firstPage=\"3\""), std::wstring::npos);
    EXPECT_TRUE(sent("documentWrite").empty());
}

TEST_F(AutoPageSaveTest, AHandlerAddingToARunLeavesTheDocumentOpenUncutAndUnsaved) {
    std::vector<std::wstring> finished;
    const logictest::EventObserver observer([&] {
        if (dtpKARNLogicEvent::it()->getEvent() == dtpKARNLogicEvent::AfterAutopageEvent) {
            finished.push_back(dtpKARNLogicEvent::it()->getValue(dtpKARNLogicEvent::PAGEID));
        }
    });
    ProbeHandler handler(params("<autopage2 V=\"V-BASE\"/>"), true, destination.get(), 3);
    handler.fSaveDocPositions = {2};
    const std::wstring result = handler.perform();

    EXPECT_EQ(finished, std::vector<std::wstring>{L"3"});
    ASSERT_NE(destination->getDocumentHelper(), nullptr);
    EXPECT_EQ(destination->getDocumentHelper()->getNumPages(), 5);
    EXPECT_EQ(handler.fSaveDocPositions, std::list<long>{2});
    EXPECT_EQ(handler.fPageNumber, 4);
    EXPECT_TRUE(sent("documentWrite").empty());
    EXPECT_FALSE(fs::exists(documentsFolder() / "1-EmptySection"));
    EXPECT_NE(result.find(L"firstPage=\"1\""), std::wstring::npos);
}

}  // namespace

}  // namespace dtpautoplacehandler2savetest
