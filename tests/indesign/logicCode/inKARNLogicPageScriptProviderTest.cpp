// Scripts working on one page: its place data, a server object placed from the corner of the
// page's margins, and a place request given as XML, located from that corner or on the
// pasteboard.

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "host/doc/IPageList.h"
#include "indesign/logicCode/IinKARNLogicPlaceDataHolder.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "tests/generic/LoggedOutput.h"
#include "host/cmd/CommandProcessor.h"
#include "host/doc/testsupport/PageDump.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/session/Application.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "tests/indesign/logicCode/PageScriptFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tests/indesign/logicCode/ScriptEventFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace inkarnlogicpagescriptprovidertest {

namespace {

class PageScriptTest : public pagescripttest::PageScriptFixture {
protected:
    UIDRef firstPage() const {
        InterfacePtr<IPageList> pages(destination, IID_IPAGELIST);
        return pages ? UIDRef(destination.GetDataBase(), pages->GetNthPageUID(0)) : UIDRef();
    }
    // The corner of the first page's margins, in pasteboard coordinates.
    dtpLocation marginCorner() const {
        double top = 0, left = 0, right = 0, bottom = 0;
        EXPECT_TRUE(document->getDocumentHelper()->getPageDimensions(top, left, right, bottom, 0));
        return dtpLocation{left, top};
    }
    static dtpKARNPlaceDataHolder placeDataOf(const UIDRef& page) {
        InterfacePtr<IinKARNLogicPlaceDataHolder> data(page, IID_IINKARNLOGICPLACEDATAHOLDER);
        return data ? data->getData() : dtpKARNPlaceDataHolder();
    }
    // The placement of the shoe's name at the location, as the XML scripts give.
    dtpXMLElement nameAt(const dtpLocation& location) const {
        dtpPlaceData place(request);
        place.appendItem(placeactiontest::kShoe, dtpAttribID(L"A-Name"), dtpPlaceData::ATTRIBUTE_TEXT);
        place.destLocation = location;
        return place.toXMLElement();
    }
    static std::string textOf(const dtpXMLElement& element) {
        return dtpKARNStringUtils::toUTF8(element.toString(dtpXMLElement::Hierarchy));
    }
    // The version a page's placement names, refused by the server on both asks, is not placed as none
    // (which shows the base edition's values): no frame is made, the undo history stays, the answer is
    // the one of a placement that placed nothing and the refusal is told once naming the operation.
    // Refused once, it is asked again and the placement goes through, telling no error.
    void expectNothingPlacedUnderARefusedVersion(const std::string& script, const std::string& nothingPlaced) {
        const std::vector<AlertRecord>& alerts = session->GetUserInteraction().GetAlerts();
        const karnsim::FaultTarget mapping = karnsim::FaultTarget::operationNamed("getMapping");
        const std::size_t frames = frameCorners().size();
        const std::size_t depth = undoDepth();
        dtpDBInterface::it()->notify();
        server.server->faults().add(mapping, karnsim::Fault::httpStatus(503), 2);
        const pagescripttest::ScriptRun refused = run(script);
        ASSERT_EQ(refused.code, kSuccess) << refused.error;
        EXPECT_EQ(refused.result, nothingPlaced);
        EXPECT_EQ(frameCorners().size(), frames);
        EXPECT_EQ(undoDepth(), depth);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_NE(alerts[0].message.find("(getMapping at " + server.server->url() + ")"), std::string::npos)
            << alerts[0].message;

        dtpDBInterface::it()->notify();
        server.server->faults().add(mapping, karnsim::Fault::dropConnection(), 1);
        const pagescripttest::ScriptRun placed = run(script);
        ASSERT_EQ(placed.code, kSuccess) << placed.error;
        EXPECT_GT(frameCorners().size(), frames) << placed.result;
        for (std::size_t a = 1; a < alerts.size(); ++a) EXPECT_NE(alerts[a].kind, AlertKind::Error) << alerts[a].message;
    }
    // The top-left corners of the document's page items.
    std::vector<std::pair<double, double>> frameCorners() {
        std::vector<std::pair<double, double>> corners;
        const dtpPageItemFilter filter = dtpPageItemFilter::withFlags(true, true, true, false, false, false, true,
                                                                      false, false, false);
        const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, document.get());
        while (items && items->hasNext()) {
            std::unique_ptr<dtpPageItem> item = items->get();
            double left = 0, top = 0, right = 0, bottom = 0;
            if (item && item->getLocation(left, top, right, bottom, false, true)) corners.emplace_back(left, top);
        }
        return corners;
    }
};

TEST_F(PageScriptTest, PlaceDataIsReadAndWrittenAsOneUndoStep) {
    const UIDRef page = firstPage();
    dtpKARNPlaceDataHolder fresh(dtpPlaceData(), 12, 7);
    const std::string text = dtpKARNStringUtils::toUTF8(fresh.toString());
    const std::size_t depth = undoDepth();
    const pagescripttest::ScriptRun written = run("var p = page(0); p.placeData = '" + text + "'; p.placeData;");
    ASSERT_EQ(written.code, kSuccess) << written.error;
    EXPECT_EQ(written.result, text);
    EXPECT_EQ(placeDataOf(page).toString(), fresh.toString());
    EXPECT_EQ(undoDepth(), depth + 1);
    ASSERT_TRUE(undo());
    EXPECT_EQ(placeDataOf(page).toString(), dtpKARNPlaceDataHolder().toString());
}

// Without the page's interface neither a read nor a write gets through.
TEST_F(PageScriptTest, APageWithoutPlaceDataFailsBothWays) {
    const UIDRef page = firstPage();
    db()->GetObject(page.GetUID())->HideInterface(IID_IINKARNLOGICPLACEDATAHOLDER);
    const std::string read = loggedWhile([&] {
        const pagescripttest::ScriptRun got = run("page(0).placeData;");
        EXPECT_EQ(got.code, kFailure);
        EXPECT_EQ(got.error, "Error: placeData failed with error 0xA7A00");
    });
    EXPECT_NE(read.find("itemData"), std::string::npos) << read;
    const pagescripttest::ScriptRun put =
        run("page(0).placeData = '" + dtpKARNStringUtils::toUTF8(dtpKARNPlaceDataHolder(dtpPlaceData(), 1, 1).toString()) + "';");
    EXPECT_EQ(put.code, kFailure);
    EXPECT_EQ(put.error, "Error: placeData failed with error 0xA7A00");
}

// The offsets count from the corner of the page's margins; the answer is the destination's
// height on the pasteboard after the placement. The sample's shoe has no items in the base
// edition's template: nothing is placed, the destination stays at the corner, and no frame is
// left behind.
TEST_F(PageScriptTest, AnObjectPlacedAtNoOffsetStartsAtTheMarginCorner) {
    const dtpLocation corner = marginCorner();
    const std::size_t frames = frameCorners().size();
    const pagescripttest::ScriptRun placed =
        run("page(0).placeObject('EN', 'Main', 'P-1002', 'Product', false, false, '', false, 0, 0, 'V-BASE');");
    ASSERT_EQ(placed.code, kSuccess) << placed.error;
    EXPECT_DOUBLE_EQ(std::stod(placed.result), corner.y);
    EXPECT_EQ(frameCorners().size(), frames);
}

TEST_F(PageScriptTest, AnObjectPlacementWithoutContextFailsBetweenBothServerLogLines) {
    const std::string before = dump();
    const std::string logged = loggedWhile([&] {
        const pagescripttest::ScriptRun placed =
            run("page(0).placeObject(undefined, 'Main', 'P-1002', 'Product', false, false, '', false, 0, 0, 'V-BASE');");
        EXPECT_EQ(placed.code, kFailure);
        EXPECT_EQ(placed.error, "Error: placeObject failed with error 0xA7A01");
    });
    const std::size_t enter = logged.find("Enter place object");
    const std::size_t done = logged.find("Done place object");
    ASSERT_NE(enter, std::string::npos) << logged;
    ASSERT_NE(done, std::string::npos) << logged;
    EXPECT_LT(enter, done);
    EXPECT_EQ(dump(), before);
}

// A request in pasteboard coordinates is placed where it says; one without the flag counts from
// the margin corner. Either answer carries the flag set and the location reached, so that it
// can be given back as it is.
TEST_F(PageScriptTest, TheXMLActionPlacesFromTheMarginCornerOrOnThePasteboard) {
    const dtpLocation corner = marginCorner();
    const struct {
        const char* name;
        const char* flag;
        dtpLocation given;
        dtpLocation expected;
    } cases[] = {
        {"from the margin corner", nullptr, {20, 30}, {corner.x + 20, corner.y + 30}},
        {"flag off", "0", {20, 300}, {corner.x + 20, corner.y + 300}},
        {"on the pasteboard", "1", {corner.x + 150, corner.y + 500}, {corner.x + 150, corner.y + 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dtpXMLElement element = nameAt(c.given);
        if (c.flag != nullptr) element.attributes[L"isPasteboardLocation"] = dtpKARNStringUtils::fromUTF8(c.flag);
        const pagescripttest::ScriptRun placed = run("page(0).xmlAction('" + textOf(element) + "');");
        ASSERT_EQ(placed.code, kSuccess) << placed.error;
        const auto corners = frameCorners();
        EXPECT_NE(std::find(corners.begin(), corners.end(), std::make_pair(c.expected.x, c.expected.y)), corners.end());
        dtpXMLElement answer;
        answer.parseHierarchy(dtpKARNStringUtils::fromUTF8(placed.result));
        EXPECT_EQ(answer.name, L"placedata") << placed.result;
        EXPECT_EQ(answer.getAttrValue(L"isPasteboardLocation"), L"1") << placed.result;
        EXPECT_TRUE(answer.children.empty()) << placed.result;
        dtpPlaceData again(answer);
        EXPECT_DOUBLE_EQ(again.destLocation.x, c.expected.x);
    }
}

// The versions of the "multiversionid" children join the request once each, in the order of
// their texts, so the last of them is the one the answer names, whatever order they came in.
TEST_F(PageScriptTest, ChildVersionsJoinTheRequestOnceInTheOrderOfTheirTexts) {
    dtpXMLElement element = nameAt({20, 30});
    element.attributes.erase(L"versionid");
    for (const wchar_t* version : {L"V-UK", L"V-BASE", L"V-BASE"}) {
        dtpXMLElement child;
        child.setElement(L"multiversionid", true);
        child.setAttrValue(L"versionid", std::wstring(version));
        element.addChild(child);
    }
    const pagescripttest::ScriptRun placed = run("page(0).xmlAction('" + textOf(element) + "');");
    ASSERT_EQ(placed.code, kSuccess) << placed.error;
    dtpXMLElement answer;
    answer.parseHierarchy(dtpKARNStringUtils::fromUTF8(placed.result));
    EXPECT_EQ(answer.getAttrValue(L"versionid"), L"V-UK") << placed.result;
}

TEST_F(PageScriptTest, AnXMLPlacementWhoseVersionTheServerDidNotAnswerForPlacesNothing) {
    dtpXMLElement element = nameAt({20, 30});
    element.attributes[L"versionid"] = L"V-UK";
    expectNothingPlacedUnderARefusedVersion("page(0).xmlAction('" + textOf(element) + "');", "");
}

TEST_F(PageScriptTest, AnObjectWhoseVersionTheServerDidNotAnswerForPlacesNothing) {
    expectNothingPlacedUnderARefusedVersion(
        "page(0).placeObject('EN', 'Main', 'P-1002', 'Product', false, false, 'TPL-MODULES', true, 100, 100, 'V-UK');",
        std::to_string(static_cast<long>(marginCorner().y + 100)));
}

TEST_F(PageScriptTest, AFailedXMLPlacementAnswersNothingAndLeavesThePageAsItWas) {
    const std::size_t frames = frameCorners().size();
    // A request without items places nothing.
    const pagescripttest::ScriptRun placed = run("page(0).xmlAction('<placedata x=\"20\" y=\"30\" />');");
    ASSERT_EQ(placed.code, kSuccess) << placed.error;
    EXPECT_EQ(placed.result, "");
    EXPECT_EQ(frameCorners().size(), frames) << "no frame of the log's errors";
}

}  // namespace

}  // namespace inkarnlogicpagescriptprovidertest

namespace inkarnlogicpagescriptprovidertest {

namespace {

// A request the XML reader cannot read places nothing, like any failed placement, and the log
// says why.
TEST_F(PageScriptTest, AMalformedRequestPlacesNothingAndLogsTheReadersReason) {
    const std::size_t frames = frameCorners().size();
    pagescripttest::ScriptRun placed;
    const std::string logged = loggedWhile([&] {
        placed = run("page(0).xmlAction('<placedata x=\"20\" y=\"30\"><objectplace></placedata>');");
    });
    ASSERT_EQ(placed.code, kSuccess) << placed.error;
    EXPECT_EQ(placed.result, "");
    EXPECT_EQ(frameCorners().size(), frames) << "no frame of the log's errors";
    EXPECT_NE(logged.find("not well-formed XML: line 1"), std::string::npos) << logged;
}

}  // namespace

}  // namespace inkarnlogicpagescriptprovidertest

namespace inkarnlogicpagescriptprovidertest {

namespace {

// Pages of documents the script makes, plain or mounted from the sample's page plans, with the
// plug-in loaded whole and karn-sim serving the sample catalogue.
class PagePlacementOnPlansTest : public logictest::ScriptEventFixture {
protected:
    // The log written as the host writes it, so that its last error is kept.
    PagePlacementOnPlansTest() { log().initialise(); }

    pagescripttest::ScriptRun run(const std::string& script) {
        InterfacePtr<IScriptUtils> utils(dynamic_cast<IScriptUtils*>(session->QueryUtils(IID_ISCRIPTUTILS)));
        return pagescripttest::runScriptFile(utils.get(), home / "place.jsx", script);
    }
    // Every item of every page and layer, with its text and the plug-in's data on it.
    static std::string pagesOf(const Database* db) {
        docfixture::DumpOptions options = docfixture::WithFrameText();
        options.boundData = [](const UIDRef& item) {
            const std::unique_ptr<dtpPageItem> pageItem = inKARNLogicUtils::createPageItem(item);
            return pageItem ? dtpKARNStringUtils::toUTF8(pageItem->getKARNPageItemData().toString()) : std::string();
        };
        return docfixture::DumpDocument(db, options);
    }
    CommandProcessor& processor() { return session->GetCommandProcessor(); }

    logictest::SampleServerSession server;
};

// A placement that places nothing leaves the page as it was, on a plain page and on pages
// mounted from plans alike: every item on every layer, the undo history and the step that can
// be redone. It is told in words, with no line meant for a developer.
TEST_F(PagePlacementOnPlansTest, APlacementThatPlacesNothingLeavesThePageAsItWasAndIsToldInWords) {
    const struct {
        const char* name;
        const char* document;  // the script's expression for the document
        const char* holds;     // what its first page shows before
    } pages[] = {
        {"a plain page", "app.activeDocument", "Layer 1: "},
        {"PG-3", "app.karnLogic.createDocumentFromPlan('EN', 'Main', 'PG-3', 'Planned Page')", "Text: text"},
        {"PG-1 in V-BASE", "app.karnLogic.createDocumentFromPlan('EN', 'Main', 'PG-1', 'Planned Page', 'V-BASE')",
         "Text: text"},
    };
    const struct {
        const char* name;
        const char* call;  // on the document's first page p
        const char* told;  // how the alert begins
    } requests[] = {
        {"a product without a template",
         "p.xmlAction('<placedata x=\"0\" y=\"0\" versionid=\"V-BASE\"><objectplace><objectref O=\"P-1003\" "
         "OT=\"Product\"/></objectplace></placedata>')",
         "The template was not found, so nothing was placed."},
        {"a template that is not there",
         "p.placeObject('EN', 'Main', 'P-1003', 'Product', false, false, 'no-such-template', true, 0, 0, 'V-BASE')",
         "The template was not found, so nothing was placed."},
        {"into the page's first frame, a product without a template",
         "p.allPageItems[0].xmlAction('<placedata x=\"0\" y=\"0\" versionid=\"V-BASE\"><objectplace><objectref "
         "O=\"P-1003\" OT=\"Product\"/></objectplace></placedata>')",
         "The template was not found, so nothing was placed."},
        {"an object of a type the server does not have",
         "p.xmlAction('<placedata x=\"0\" y=\"0\" versionid=\"V-BASE\"><objectplace><objectref O=\"P-1003\" "
         "OT=\"NoSuchType\"/></objectplace></placedata>')",
         "The KARN server did not give the object\nP-1003 (NoSuchType): the server has P-1003 as a Product"},
        // A template is found for a classification: the type is still checked before placing.
        {"an object with a template, of a type the server does not have",
         "p.xmlAction('<placedata x=\"0\" y=\"0\" versionid=\"V-BASE\"><objectplace><objectref O=\"CL-FOOT\" "
         "OT=\"NoSuchType\"/></objectplace></placedata>')",
         "The KARN server did not give the object\nCL-FOOT (NoSuchType): the server has CL-FOOT as a Classification"},
        {"an object with a template, named under another type the server has",
         "p.xmlAction('<placedata x=\"0\" y=\"0\" versionid=\"V-BASE\"><objectplace><objectref O=\"CL-FOOT\" "
         "OT=\"Product\"/></objectplace></placedata>')",
         "The KARN server did not give the object\nCL-FOOT (Product): the server has CL-FOOT as a Classification"},
        {"a template that is there, for an object named under another type",
         "p.placeObject('EN', 'Main', 'P-1002', 'Classification', false, false, 'TPL-MODULES', true, 0, 0, 'V-BASE')",
         "The KARN server did not give the object\nP-1002 (Classification): the server has P-1002 as a Product"},
        {"a request naming nothing", "p.xmlAction('<placedata x=\"20\" y=\"30\"/>')",
         "The placement request names nothing to place, so nothing was placed."},
        {"a request that is not XML", "p.xmlAction('<placedata x=\"20\"><objectplace></placedata>')",
         "The placement request is not well-formed XML: line 1"},
    };
    builder.Pages(2).Build();
    frame(0, 100);
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        dtpLog::it().lastError.clear();
        const pagescripttest::ScriptRun made = run(std::string("var d = ") + page.document + "; d.id");
        ASSERT_EQ(made.code, kSuccess) << made.error;
        // A mount whose layers no version maps is whole: no error stands as the last one, which
        // the host adds to the words of a script method's failure.
        EXPECT_EQ(dtpKARNStringUtils::toUTF8(dtpLog::it().lastError), "");
        Database* db = session->GetApplication().GetDocuments().back();
        ASSERT_NE(db, nullptr);
        for (const auto& request : requests) {
            SCOPED_TRACE(request.name);
            // A step that can be redone: the page's place data written and taken back.
            ASSERT_EQ(run("var p = app.activeDocument.pages[0]; p.placeData = '<KARNPLACE X=\"1\"/>'; 1").code, kSuccess);
            ASSERT_TRUE(processor().Undo(db));
            ASSERT_TRUE(processor().CanRedo(db));
            const std::string before = pagesOf(db);
            EXPECT_NE(before.find(page.holds), std::string::npos) << before;
            const std::size_t depth = processor().GetUndoDepth(db);
            const PMString redo = processor().GetRedoName(db);
            session->ClearRecords();
            const pagescripttest::ScriptRun placed =
                run(std::string("var p = app.activeDocument.pages[0]; String(") + request.call + ")");
            EXPECT_EQ(placed.code, kSuccess) << placed.error;
            EXPECT_EQ(pagesOf(db), before);
            EXPECT_EQ(processor().GetUndoDepth(db), depth);
            EXPECT_TRUE(processor().CanRedo(db));
            EXPECT_EQ(processor().GetRedoName(db).GetUTF8String(), redo.GetUTF8String());
            // A frame the plug-in never filled takes no product: the item's answer says so.
            if (alerts().empty() && placed.result == "failed") continue;
            ASSERT_EQ(alerts().size(), 1u) << "told once";
            EXPECT_EQ(alerts()[0].message.rfind(request.told, 0), 0u) << alerts()[0].message;
            // The words alone: a detail on a line of its own where the row has one, no other line.
            EXPECT_EQ(std::count(alerts()[0].message.begin(), alerts()[0].message.end(), '\n'),
                      std::count(request.told, request.told + std::strlen(request.told), '\n'))
                << alerts()[0].message;
        }
    }
}

}  // namespace

}  // namespace inkarnlogicpagescriptprovidertest

namespace inkarnlogicpagescriptprovidertest {
namespace {

// The server stops answering at requests of a placement spread over it: the page is placed whole
// or stays as it was, with its undo history, and a template the server did not send is never
// told as a template that was not found.
TEST_F(PagePlacementOnPlansTest, AServerThatStopsAnsweringNeverLeavesHalfAPlacementOrAMissingTemplate) {
    builder.Pages(2).Build();
    frame(0, 100);
    ASSERT_EQ(run("var d = app.karnLogic.createDocumentFromPlan('EN', 'Main', 'PG-2', 'Planned Page'); d.id").code,
              kSuccess);
    Database* db = session->GetApplication().GetDocuments().back();
    const std::string place =
        "String(app.activeDocument.pages[0].xmlAction('<placedata x=\"0\" y=\"0\" versionid=\"V-BASE\">"
        "<objectplace><objectref O=\"CL-FOOT\" OT=\"Classification\"/></objectplace></placedata>'))";
    const std::string notFound = "The template was not found";
    const std::size_t depth = processor().GetUndoDepth(db);
    const std::string before = pagesOf(db);
    // Answered throughout, to count its requests.
    std::size_t requests = server.server->requests().all().size();
    ASSERT_NE(run(place).result, "");
    requests = server.server->requests().all().size() - requests;
    ASSERT_TRUE(processor().Undo(db));
    ASSERT_EQ(pagesOf(db), before);
    // Every eighth position, to keep the test cheap: each is a placement the server stops in.
    for (std::size_t answered = 0; answered < requests; answered += 8) {
        SCOPED_TRACE(std::to_string(answered) + " of " + std::to_string(requests) + " requests answered");
        session->ClearRecords();
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        karnsim::FaultTarget rest;
        rest.skip = static_cast<int>(answered);
        server.server->faults().add(rest, karnsim::Fault::httpStatus(500), -1);
        const pagescripttest::ScriptRun placed = run(place);
        server.server->faults().clear();
        EXPECT_EQ(placed.code, kSuccess) << placed.error;
        if (placed.result.empty()) {
            EXPECT_EQ(pagesOf(db), before);
            EXPECT_EQ(processor().GetUndoDepth(db), depth);
        } else {
            ASSERT_TRUE(processor().Undo(db));
        }
        for (const auto& alert : alerts()) EXPECT_EQ(alert.message.find(notFound), std::string::npos) << alert.message;
    }
}

}  // namespace
}  // namespace inkarnlogicpagescriptprovidertest
