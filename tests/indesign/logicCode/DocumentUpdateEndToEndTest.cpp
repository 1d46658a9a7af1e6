// A whole document updated from karn-sim through the real adapters: tagged frames over several
// products are read with one getObjectList, a value changed on the server rewrites exactly its
// range and counts one update, an update with nothing to change reports "0", and a change of
// version brings the version's prices.

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpFrameUpdateDataManipulator.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "host/cmd/CmdUtils.h"
#include "host/text/FontStyles.h"
#include "host/text/IComposeScanner.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/TextIDs.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/SampleServer.h"
#include "tests/indesign/logicCode/StoryElements.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace documentupdateendtoendtest {

namespace {

namespace fs = std::filesystem;
using ::testing::EndsWith;
using ::testing::HasSubstr;

// A tag as a designer types it into a frame.
std::string typedTag(const std::string& product, const std::string& attribute, const std::string& transformation = "")
{
    return "<KARNREF A=\"" + attribute + "\" C=\"EN\" O=\"" + product + "\" OT=\"Product\"" +
           (transformation.empty() ? "" : " TN=\"" + transformation + "\"") + " W=\"Main\"/>";
}

// A product's frame: its name, short description and price in euros, each a typed tag.
std::string productText(const std::string& product)
{
    return typedTag(product, "A-Name") + "\rAbout: " + typedTag(product, "A-ShortDesc") +
           "\rPrice: " + typedTag(product, "A-Price", "TR-EUR");
}

class DocumentUpdateEndToEnd : public logictest::LogicDocumentFixture {
protected:
    DocumentUpdateEndToEnd()
    {
        builder.PageSize(400, 600).Pages(2).Build();
        dtpUpdateCounts::it()->reset();
    }
    ~DocumentUpdateEndToEnd() override { dtpUpdateCounts::it()->reset(); }

    // Frames for the products, two to a page.
    void productFrames(const std::vector<std::string>& products)
    {
        for (size_t i = 0; i < products.size(); ++i) {
            const double top = 20 + static_cast<double>(i % 2) * 200;
            frames.push_back(text.TextFrame(static_cast<int32_t>(i / 2), PMRect(20, top, 380, top + 180),
                                            productText(products[i])));
            ASSERT_EQ(text.GetLastError(), "");
        }
    }

    std::vector<std::string> frameTexts() const
    {
        std::vector<std::string> texts;
        for (const UIDRef& frame : frames) texts.push_back(docfixture::FrameText(frame));
        return texts;
    }

    size_t objectListCalls() const { return server->requests().forOperation("getObjectList").size(); }

    struct Outcome {
        bool result = false;
        size_t objectListCalls = 0;
        int textUpdates = 0;
        std::string report;  // the alert that reports the counts: a title line, then a line per count
    };

    // One whole-document update of every attribute, asset and table.
    Outcome update(int versionChange = 0)
    {
        session->GetUserInteraction().ClearRecords();
        dtpUpdateOptions options(true, true, true, -1, -1);
        options.fVersionChange = versionChange;
        const size_t before = objectListCalls();
        dtpDocument document(new inKARNDocumentHelper(builder.GetDocument()));
        Outcome outcome;
        outcome.result = document.update(options);
        outcome.objectListCalls = objectListCalls() - before;
        outcome.textUpdates = dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Text);
        if (!alerts().empty()) outcome.report = alerts().back().message;
        return outcome;
    }

    void changeOnServer(const std::string& product, const std::string& attribute, const std::string& text)
    {
        ASSERT_TRUE(server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            for (karnsim::AttributeValue& value : catalogue.findObject(product)->values) {
                if (value.attribute == attribute && !value.version) value.texts = {text};
            }
        }));
    }

    logictest::SampleServer server;
    std::vector<UIDRef> frames;
};

TEST_F(DocumentUpdateEndToEnd, OneFetchFillsEveryFrameAndAServerChangeRewritesExactlyItsRange)
{
    productFrames({"P-1001", "P-1002", "P-1003", "P-1004"});

    const Outcome first = update();
    EXPECT_TRUE(first.result);
    EXPECT_EQ(first.objectListCalls, 1u);
    EXPECT_EQ(first.textUpdates, 12);
    const std::vector<std::string> filled = frameTexts();
    ASSERT_EQ(filled.size(), 4u);
    EXPECT_EQ(filled[1], "{Summit Lite trail shoe}\\rAbout: {Light trail shoe for fast hikes}\\rPrice: {129.00}\\r");
    EXPECT_EQ(filled[3], "{Merino hiking socks}\\rAbout: {Cushioned merino wool socks}\\rPrice: {19.90}\\r");

    changeOnServer("P-1002", "A-ShortDesc", "Fast and light on any trail");
    const Outcome second = update();
    EXPECT_TRUE(second.result);
    EXPECT_EQ(second.objectListCalls, 1u);
    EXPECT_EQ(second.textUpdates, 1);
    std::vector<std::string> expected = filled;
    expected[1] = "{Summit Lite trail shoe}\\rAbout: {Fast and light on any trail}\\rPrice: {129.00}\\r";
    EXPECT_EQ(frameTexts(), expected);
    EXPECT_THAT(second.report, EndsWith("1\n"));

    const Outcome third = update();
    EXPECT_TRUE(third.result);
    EXPECT_EQ(third.objectListCalls, 1u);
    EXPECT_EQ(third.textUpdates, 0);
    EXPECT_THAT(third.report, EndsWith("\nNothing had changed on the server, so nothing was updated.\n"));
    EXPECT_EQ(frameTexts(), expected);
}

TEST_F(DocumentUpdateEndToEnd, AChangeOfVersionTurnsThePricesIntoTheVersions)
{
    productFrames({"P-1001", "P-1003", "P-1006"});
    ASSERT_TRUE(update().result);
    const std::vector<std::string> euro = frameTexts();
    ASSERT_EQ(euro.size(), 3u);
    EXPECT_NE(euro[0].find("Price: {189.00}"), std::string::npos) << euro[0];

    for (const UIDRef& frame : frames) {
        inKARNPageItemHelper helper(frame);
        dtpKARNPageItemDataHolder data = helper.getKARNPageItemData();
        data.setVersionInformation(L"V-UK", dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), dtpContextID());
        helper.setKARNPageItemData(data);
    }
    const Outcome uk = update(1);
    EXPECT_TRUE(uk.result);
    EXPECT_EQ(uk.objectListCalls, 1u);
    const std::vector<std::string> pounds = frameTexts();
    EXPECT_EQ(pounds[0], "{Ridge GTX hiking boot}\\rAbout: {Waterproof leather boot for rough trails}\\rPrice: {159.00}\\r");
    EXPECT_EQ(pounds[1], "{Canyon approach shoe}\\rAbout: {Sticky rubber for scrambles}\\rPrice: {125.00}\\r");
    // A product without a UK price keeps its own.
    EXPECT_EQ(pounds[2], euro[2]);
    // Every tag takes the version, so each counts as updated.
    EXPECT_EQ(uk.textUpdates, 9);
    for (const UIDRef& frame : frames) {
        EXPECT_THAT(logictest::elementsOf(text.Story(frame)), HasSubstr("VO=V-UK")) << docfixture::FrameText(frame);
    }
    const auto requests = server->requests().forOperation("getObjectList");
    ASSERT_FALSE(requests.empty());
    EXPECT_THAT(requests.back().body, HasSubstr("<versionObjectID>V-UK</versionObjectID>"));
}

TEST_F(DocumentUpdateEndToEnd, TheSamplePriceListPlacesItsTypedTagsAndKeepsItsPlacedOnes)
{
    const fs::path copy = home / "price-list";
    fs::copy_file(fs::path(KARN_SIM_SAMPLE_CATALOGUE) / "layouts" / "price-list", copy);
    const std::unique_ptr<dtpDocument> document =
        dtpPageFactory::openDocument(dtpKARNStringUtils::fromUTF8(copy.string()), true);
    ASSERT_NE(document, nullptr);
    const dtpUpdateOptions options(true, true, true, -1, -1);
    for (const int expected : {25, 0}) {
        const size_t before = objectListCalls();
        EXPECT_TRUE(document->update(options));
        EXPECT_EQ(objectListCalls() - before, 1u);
        // Five typed tags in each of five product frames; the overview's elements already show
        // the server's values.
        EXPECT_EQ(dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Text), expected);
    }
    document->close(false);
}

// A description written in server markup arrives as formatted text, not as its markup: the
// request names the retrieval format, the server answers in it, and the value is imported as
// tagged text.
TEST_F(DocumentUpdateEndToEnd, ServerMarkupArrivesAsTextNotAsItsTags)
{
    frames.push_back(text.TextFrame(0, PMRect(20, 20, 380, 200), typedTag("P-1002", "A-Description")));
    ASSERT_EQ(text.GetLastError(), "");
    ASSERT_TRUE(update().result);
    EXPECT_EQ(docfixture::FrameText(frames.front()), "{Mesh upper, rock plate and a cushioned midsole.}\\r");
    const std::vector<karnsim::CapturedRequest> reads = server->requests().forOperation("getObjectList");
    ASSERT_FALSE(reads.empty());
    EXPECT_THAT(reads.back().body, HasSubstr("format=\"InDesign\""));

    // The server's italics arrive as the italic face of their run, and only there.
    const UIDRef story = text.Story(frames.front());
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    ASSERT_TRUE(model);
    const size_t italic = model->GetText(0, model->TotalLength()).find(U"rock plate");
    ASSERT_NE(italic, std::u32string::npos);
    InterfacePtr<IComposeScanner> scanner(story, IID_ICOMPOSESCANNER);
    ASSERT_TRUE(scanner);
    auto face = [&](size_t at) {
        return scanner->GetAttribute(static_cast<TextIndex>(at), static_cast<TextIndex>(at) + 1, kTextAttrFontStyleBoss);
    };
    EXPECT_EQ(face(italic - 1), std::nullopt);
    EXPECT_EQ(face(italic), FontStyles::Code(U"Italic"));
    EXPECT_EQ(face(italic + 9), FontStyles::Code(U"Italic"));
    EXPECT_EQ(face(italic + 10), std::nullopt);
    // Compared for write-back, the italic run is the server's markup again, and the comma the
    // page shows too: nothing differs.
    dtpDocument document(new inKARNDocumentHelper(builder.GetDocument()));
    EXPECT_EQ(dtpFrameUpdateDataManipulator::it()->perform(document, L"<checkDBUpdate writeback=\"1\"/>"),
              L"<checkDBUpdate writeback=\"1\" >\n</checkDBUpdate>");
}

// A story threaded through two frames, the second showing another product than the first:
// when that product cannot be read (the server faults the call that fetches it), the update
// fails and both frames keep their text, though the first frame's product changed meanwhile.
TEST_F(DocumentUpdateEndToEnd, AThreadedStoryWhoseSecondFramesObjectFailsToLoadKeepsBothFramesText)
{
    // The first frame holds three filled lines: one product.
    frames.push_back(text.TextFrame(0, PMRect(20, 20, 380, 64), productText("P-1001") + "\r" + productText("P-1002")));
    frames.push_back(text.TextFrame(0, PMRect(20, 200, 380, 400), ""));
    ASSERT_TRUE(text.Thread(frames)) << text.GetLastError();
    ASSERT_TRUE(update().result);
    const std::vector<std::string> filled = frameTexts();
    ASSERT_THAT(filled[0], HasSubstr("{Ridge GTX hiking boot}"));
    ASSERT_THAT(filled[1], HasSubstr("{Summit Lite trail shoe}"));

    changeOnServer("P-1001", "A-Name", "Ridge GTX boot");
    server->faults().add(karnsim::FaultTarget::operationNamed("getObjectList"), karnsim::Fault::httpStatus(503), 1);
    const Outcome failed = update();
    EXPECT_FALSE(failed.result);
    EXPECT_EQ(alerts().size(), 1u);
    EXPECT_EQ(frameTexts(), filled);

    // The server answering again, the change arrives.
    ASSERT_TRUE(update().result);
    EXPECT_THAT(frameTexts()[0], HasSubstr("{Ridge GTX boot}"));
    EXPECT_EQ(frameTexts()[1], filled[1]);
}

// The "checkDBUpdate" reply of a document whose placed values all equal the server's.
TEST_F(DocumentUpdateEndToEnd, TheCheckReportOfAnUpToDateDocumentIsTwoLines)
{
    productFrames({"P-1001", "P-1002"});
    ASSERT_TRUE(update().result);
    dtpDocument document(new inKARNDocumentHelper(builder.GetDocument()));
    dtpFrameUpdateDataManipulator* report = dtpFrameUpdateDataManipulator::it();
    EXPECT_EQ(report->perform(document, L"<checkDBUpdate />"), L"<checkDBUpdate >\n</checkDBUpdate>");
    EXPECT_EQ(report->perform(document, L"<checkDBUpdate writeback=\"1\" outputFullTable=\"1\"/>"),
              L"<checkDBUpdate writeback=\"1\" >\n</checkDBUpdate>");
    // Only "1" is true; text that is not an element reads as no flags at all.
    for (const wchar_t* action : {L"<checkDBUpdate writeback=\"true\"/>", L"checkDBUpdate writeback=1"}) {
        EXPECT_EQ(report->perform(document, action), L"<checkDBUpdate >\n</checkDBUpdate>") << action;
    }
}

// A value changed on the server after the update: the "checkDBUpdate" reply names exactly that
// record, under its product, with what the document shows and what the server holds, and
// comparing changes nothing in the document.
TEST_F(DocumentUpdateEndToEnd, TheCheckReportOfAChangedDocumentNamesTheChangedValueOnly)
{
    productFrames({"P-1001", "P-1002"});
    ASSERT_TRUE(update().result);
    const std::vector<std::string> filled = frameTexts();
    changeOnServer("P-1001", "A-ShortDesc", "Changed on the server");
    dtpDocument document(new inKARNDocumentHelper(builder.GetDocument()));

    const std::wstring reply = dtpFrameUpdateDataManipulator::it()->perform(document, L"<checkDBUpdate />");

    EXPECT_THAT(reply, HasSubstr(std::wstring(L"<ObjectData objectID=\"P-1001\" objectType=\"Product\" >\n<Attr "
                                              L"attribID=\"A-ShortDesc\" dataValue=\"Waterproof leather boot for "
                                              L"rough trails\" dbValue=\"Changed on the server\"")));
    EXPECT_EQ(reply.find(L"P-1002"), std::wstring::npos) << "the shoe is up to date";
    EXPECT_EQ(reply.find(L"A-Name"), std::wstring::npos);
    EXPECT_EQ(reply.find(L"A-Price"), std::wstring::npos);
    EXPECT_EQ(frameTexts(), filled);
}

// Tables placed by an update: the "checkDBUpdate" reply of the updated document lists none of
// them; after a cell of one product's table changed on the server it lists that table alone,
// with what the document shows and what the server now holds.
TEST_F(DocumentUpdateEndToEnd, TheCheckReportNamesATableChangedOnTheServerAndNoUnchangedOne)
{
    for (const std::string& product : {std::string("P-1001"), std::string("P-1012")}) {
        const std::string table = product == "P-1001" ? "A-Sizes" : "A-Pack";
        const double left = frames.empty() ? 20 : 210;
        frames.push_back(text.TextFrame(1, PMRect(left, 20, left + 170, 580),
                                        "<KARNTABLE C=\"EN\" O=\"" + product + "\" OT=\"Product\" TT=\"" + table +
                                            "\" W=\"Main\"/>"));
        ASSERT_EQ(text.GetLastError(), "");
    }
    ASSERT_TRUE(update().result);
    ASSERT_EQ(dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Tables), 2);
    dtpDocument document(new inKARNDocumentHelper(builder.GetDocument()));
    dtpFrameUpdateDataManipulator* report = dtpFrameUpdateDataManipulator::it();
    const auto tableRecords = [](const std::wstring& reply) {
        std::vector<std::wstring> tables;
        for (size_t at = reply.find(L"<Table "); at != std::wstring::npos; at = reply.find(L"<Table ", at + 1)) {
            const size_t id = reply.find(L"tableID=\"", at) + 9;
            tables.push_back(reply.substr(id, reply.find(L'"', id) - id));
        }
        return tables;
    };
    EXPECT_TRUE(tableRecords(report->perform(document, L"<checkDBUpdate outputFullTable=\"1\"/>")).empty());

    ASSERT_TRUE(server->state().catalogue.modify([](karnsim::Catalogue& catalogue) {
        for (karnsim::Table& table : catalogue.findObject("P-1001")->tables) {
            if (table.id == "A-Sizes" && table.rows.size() > 1 && !table.rows[1].cells.empty()) {
                table.rows[1].cells[0].content = "Changed on the server";
            }
        }
    }));
    dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    const std::vector<std::string> shown = frameTexts();
    const std::wstring reply = report->perform(document, L"<checkDBUpdate outputFullTable=\"1\"/>");
    EXPECT_EQ(tableRecords(reply), std::vector<std::wstring>{L"A-Sizes"}) << "the tent's table is up to date";
    const size_t placed = reply.find(L"<PlacedValue tableValue=\"");
    const size_t served = reply.find(L"<DatabaseValue tableValue=\"");
    ASSERT_NE(placed, std::wstring::npos);
    ASSERT_NE(served, std::wstring::npos) << "the server's table is given";
    EXPECT_EQ(reply.find(L"Changed on the server"), reply.find(L"Changed on the server", served))
        << "only in the server's table";
    EXPECT_NE(reply.find(L"Changed on the server", served), std::wstring::npos);
    EXPECT_EQ(frameTexts(), shown) << "comparing changes nothing";
}

// A comparison with the server whose fetch fails lists nothing as changed (a write-back would
// otherwise send every placed value back over the server's), says that it could not compare,
// and the checkDBUpdate action then has no reply.
TEST_F(DocumentUpdateEndToEnd, AComparisonWhoseFetchFailsListsNothingAndSaysSo)
{
    productFrames({"P-1001", "P-1002"});
    ASSERT_TRUE(update().result);
    // A value changed on the server, to update, and edited on the page, to write back: a page
    // that still shows what was placed holds nothing to write back.
    changeOnServer("P-1001", "A-ShortDesc", "Changed on the server");
    InterfacePtr<ITextModel> model(text.Story(frames.front()), IID_ITEXTMODEL);
    InterfacePtr<ITextModelCmds> commands(model, IID_ITEXTMODELCMDS);
    ASSERT_TRUE(model && commands);
    const size_t rough = model->GetText(0, model->TotalLength()).find(U"rough trails");
    ASSERT_NE(rough, std::u32string::npos);
    InterfacePtr<ICommand> edit(commands->InsertCmd(static_cast<TextIndex>(rough), u"very "));
    ASSERT_EQ(CmdUtils::ProcessCommand(edit), kSuccess);
    dtpDocument document(new inKARNDocumentHelper(builder.GetDocument()));
    for (const bool final : {true, false}) {
        server->faults().add(karnsim::FaultTarget::operationNamed("getObjectList"), karnsim::Fault::httpStatus(503), 1);
        bool compared = true;
        EXPECT_TRUE(document.getUpdateData(final, &compared).empty()) << final;
        EXPECT_FALSE(compared) << final;
        EXPECT_FALSE(document.getUpdateData(final, &compared).empty()) << final;
        EXPECT_TRUE(compared) << final;
    }
    dtpFrameUpdateDataManipulator* report = dtpFrameUpdateDataManipulator::it();
    server->faults().add(karnsim::FaultTarget::operationNamed("getObjectList"), karnsim::Fault::httpStatus(503), 1);
    EXPECT_EQ(report->perform(document, L"<checkDBUpdate writeback=\"1\"/>"), L"");
    EXPECT_THAT(report->perform(document, L"<checkDBUpdate writeback=\"1\"/>"), HasSubstr(std::wstring(L"P-1001")));
}

}  // namespace

}  // namespace documentupdateendtoendtest
