// The roads that make and save documents, each while karn-sim answers one of its calls with a
// fault: a document made from the planned page PG-2, the classification CL-FOOT paginated onto
// it as one module by the page's placement, and the document from the plan saved under the
// section SEC-FOOT. Whichever call the fault hits, the road either (a) reports the failure and
// changes nothing (no document left open, the document's pages and data as they were, the
// server's documents as they were and no file that no document names; when the connection fails
// on the document's write, the document's data names the object written and nothing else
// changes), or (b) succeeds with the full result. The kinds of fault take turns over the calls, so that every kind meets calls of
// every road.

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpXMLElement.h"
#include "generic/placeHandling/dtpFlatPlanHandler.h"
#include "host/export/ExportClasses.h"
#include "host/session/Application.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNLogicScriptUtils.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tests/indesign/uiCode/ServerFaultKinds.h"
#include "tools/karn-demo/PaginationCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace documentmakefaulttest {

namespace {

namespace fs = std::filesystem;
using karnsim::Fault;
using karnsim::SoapVersion;

struct FaultKind {
    const char* name;
    Fault fault;
    // The request may have reached the server: only the connection failed.
    bool transport;
};

// A well-formed answer, but to another operation.
const char* const kOtherOperationReply =
    "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
    "<c:getContextListResponse xmlns:c=\"urn:ContextWS\"/></e:Body></e:Envelope>";

// The server says no, the connection goes, the answer is none of the call's.
const FaultKind kKinds[] = {
    {"Soap11Fault", Fault::soapFault(SoapVersion::Soap11, "SOAP-ENV:Server", "Database offline"), false},
    {"DroppedConnection", Fault::dropConnection(), true},
    {"OtherOperationReply", Fault::rawBody(kOtherOperationReply), false},
    {"Status503", Fault::httpStatus(503), false},
};
constexpr int kKindCount = static_cast<int>(std::size(kKinds));

enum class Road { PlanDocument, Pagination, Save };

const char* nameOf(Road road) {
    switch (road) {
    case Road::PlanDocument: return "PlanDocument";
    case Road::Pagination: return "Pagination";
    case Road::Save: return "Save";
    }
    return "";
}

// The calls each road makes after its preparation, counted by TheTableCoversEveryCallOfEachRoad.
constexpr int kPlanDocumentCalls = 3;
constexpr int kPaginationCalls = 32;
constexpr int kSaveCalls = 7;

int callsOf(Road road) {
    switch (road) {
    case Road::PlanDocument: return kPlanDocumentCalls;
    case Road::Pagination: return kPaginationCalls;
    case Road::Save: return kSaveCalls;
    }
    return 0;
}

// The calls that meet a fault: every call of a document from the plan and of the save; of the
// pagination the first of each kind in its first steps (the version, the module, the paths to
// its template and sections, its list, its settings and the transformations) and a few of the
// reads of its products, which are all alike. (Its values are of one part each: no conversion
// table is read for a separator.)
std::vector<int> faultedCalls(Road road) {
    if (road == Road::Pagination) return {1, 2, 3, 5, 7, 8, 14, 17, 19, 20, 26, 32};
    std::vector<int> calls;
    for (int call = 1; call <= callsOf(road); ++call) calls.push_back(call);
    return calls;
}

struct FaultCase {
    Road road;
    // The number of the call in the road, from 1.
    int call;
    const FaultKind* kind;
};

std::vector<FaultCase> allCases() {
    std::vector<FaultCase> cases;
    int turn = 0;
    for (const Road road : {Road::PlanDocument, Road::Pagination, Road::Save}) {
        for (const int call : faultedCalls(road)) cases.push_back({road, call, &kKinds[turn++ % kKindCount]});
    }
    return cases;
}

std::string caseName(const testing::TestParamInfo<FaultCase>& info) {
    return std::string(nameOf(info.param.road)) + "Call" + std::to_string(info.param.call) + info.param.kind->name;
}

std::vector<std::wstring> footwear() { return {L"P-1001", L"P-1002", L"P-1003", L"P-1004", L"P-1005"}; }

class DocumentMakeFault : public logictest::LogicDataFixture {
protected:
    DocumentMakeFault() {
        RegisterExportClasses(session->GetObjectModel());
        fs::create_directories(dtpKARNStringUtils::toUTF8(dtpKARNUtils::getDocumentsFolder()));
        // No fault of the table is a stall: the time-out is long enough for any answer of a
        // loaded machine, so that the fault-free preparation never fails on one.
        dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder(false));
        data.soapTimeout = 60;
        data.curlTimeout = 60;
        dtpKARNUtils::setKARNAppDataHolder(data);
    }
    ~DocumentMakeFault() override {
        if (document) document->close(false);
    }

    karnsim::Server& sim() const { return *server.server; }
    std::size_t requestCount() const { return sim().requests().all().size(); }
    void faultAt(int call, const Fault& fault) {
        sim().faults().add(karnsim::FaultTarget::nthRequest(call), fault, 1);
    }

    // The document made from PG-2, as the user's command makes it; null when none was made.
    std::unique_ptr<dtpDocument> fromPlan() {
        const dtpContextID context(L"EN");
        const dtpWorkspaceID workspace(L"Main");
        dtpDocumentHelper* made = dtpFlatPlanHandler::createDocFromPlan(plannedPage, context, workspace, L".indd");
        return made != nullptr ? std::make_unique<dtpDocument>(made) : nullptr;
    }
    void readPlannedPage(const std::wstring& plan = L"PG-2") {
        const dtpContextID context(L"EN");
        const dtpWorkspaceID workspace(L"Main");
        const dtpObjectDetailRequest read(workspace, context, dtpKARNObjectRef(plan, L"Planned Page"), context, L"",
                                          L"");
        plannedPage = dtpObjectRetrievalInterface::it()->getObjectDetail(read, true);
        ASSERT_TRUE(dtpDBInterface::it()->isOK(plannedPage));
    }

    const UIDRef& documentRef() const {
        return dynamic_cast<const inKARNDocumentHelper*>(document->getDocumentHelper())->getDocumentUIDRef();
    }

    // CL-FOOT from the corner of the first page's margins, as the page's placement asks for it.
    dtpPlaceData classificationRequest() const {
        dtpXMLElement root;
        root.parseHierarchy(
            L"<placedata x=\"0\" y=\"0\" versionid=\"V-BASE\"><objectplace>"
            L"<objectref O=\"CL-FOOT\" OT=\"Classification\"/></objectplace></placedata>");
        dtpPlaceData request(root);
        double top = 0, left = 0, right = 0, bottom = 0;
        EXPECT_TRUE(document->getDocumentHelper()->getPageDimensions(top, left, right, bottom, 0));
        request.destLocation.x += left;
        request.destLocation.y += top;
        request.setVersionDetail(dtpVersionInterface::it()->getVersionDetail(L"V-BASE"));
        return request;
    }
    bool paginate(dtpPlaceData request) {
        InterfacePtr<IinKARNLogicDocCmd> facade(documentRef(), IID_IINKARNLOGICDOCCMD);
        EXPECT_TRUE(facade);
        return facade && facade->place(request);
    }

    bool save() {
        return document->saveToKARNDB(dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA,
                                      dtpKARNObjectRef(L"SEC-FOOT", L"Publication Section"), dtpContextID(L"EN"),
                                      std::vector<dtpPagePlanState>(), std::wstring(), true);
    }

    // The road's preparation, without faults: the save takes the document from the plan as it
    // was made.
    void prepare(Road road) {
        readPlannedPage();
        if (road == Road::PlanDocument) return;
        document = fromPlan();
        ASSERT_NE(document, nullptr);
        if (road == Road::Pagination) request = classificationRequest();
    }

    // The pages and items with the plug-in's data of each item and of the document.
    static std::string pagesOf(const dtpDocument& made) {
        const UIDRef& ref = dynamic_cast<const inKARNDocumentHelper*>(made.getDocumentHelper())->getDocumentUIDRef();
        docfixture::DumpOptions options = docfixture::WithFrameText();
        options.boundData = [](const UIDRef& item) {
            return dtpKARNStringUtils::toUTF8(pageItemData(item).toString() + L" " + placeData(item).toString());
        };
        return docfixture::DumpDocument(ref.GetDataBase(), options) +
               dtpKARNStringUtils::toUTF8(docData(ref).toString());
    }

    // What the document shows and holds: its pages and items, and its saved bytes.
    std::string documentState() const {
        document->getDocumentHelper()->saveDocument();
        const std::vector<unsigned char> bytes = document->getDocumentHelper()->getDocumentData();
        return pagesOf(*document) + "\n" + std::to_string(bytes.size()) + ":" + std::string(bytes.begin(), bytes.end());
    }

    // The server's objects: each with its children, values and content.
    std::string serverObjects() const {
        std::ostringstream out;
        sim().state().catalogue.read([&](const karnsim::Catalogue& catalogue) {
            for (const karnsim::CatalogueObject& object : catalogue.objects()) {
                out << object.id << " " << object.type << " " << object.children.size() << " "
                    << object.values.size() << " " << object.assets.size() << " " << object.file << " "
                    << object.content.size() << " " << object.version << "\n";
            }
            return 0;
        });
        return out.str();
    }
    // The server's stored files.
    std::vector<std::string> serverFiles() const { return sim().state().files.paths(); }

    std::size_t openDocuments() const { return session->GetApplication().GetDocuments().size(); }

    logictest::SampleServerSession server;
    dtpObjectDetail plannedPage;
    std::unique_ptr<dtpDocument> document;
    dtpPlaceData request;
};

class DocumentMakeFaultTable : public DocumentMakeFault, public testing::WithParamInterface<FaultCase> {};

TEST_P(DocumentMakeFaultTable, TheRoadFailsAndChangesNothingOrSucceedsInFull) {
    const FaultCase& c = GetParam();
    prepare(c.road);
    if (HasFatalFailure()) return;
    const std::string objectsBefore = serverObjects();
    const std::vector<std::string> filesBefore = serverFiles();
    const std::size_t documentsBefore = openDocuments();
    const std::string before = document ? documentState() : std::string();
    const dtpKARNDocDataHolder dataBefore = document ? docData(documentRef()) : dtpKARNDocDataHolder();
    session->GetUserInteraction().ClearRecords();

    // A call beyond the road's end would meet no fault and pass as a fault-free run.
    ASSERT_LE(c.call, callsOf(c.road));
    const std::size_t faulted = requestCount() + static_cast<std::size_t>(c.call) - 1;
    faultAt(c.call, c.kind->fault);
    // What the road told, as a script's method tells it (createDocumentFromPlan, placeObject,
    // saveToKARN): once, in words, and nothing for a run that went through in full.
    const auto asAScriptMethod = [](auto&& road) {
        const inKARNLogicScriptUtils::MethodFailures told;
        return road();
    };
    // A run went through whole when its result is in full and the refused request was asked
    // again (and answered, or the road would have failed): a refused request that no reader asked
    // again stands, and is told.
    const auto askedAgain = [&] {
        const std::vector<karnsim::CapturedRequest> asked = sim().requests().all();
        if (faulted >= asked.size()) return true;
        const auto name = [](const karnsim::CapturedRequest& request) {
            return request.operation.empty() ? request.path : request.operation;
        };
        for (std::size_t later = faulted + 1; later < asked.size(); ++later)
            if (name(asked[later]) == name(asked[faulted]) && asked[later].body == asked[faulted].body) return true;
        return false;
    };
    const auto toldOnceInWords = [&](bool done) {
        const bool whole = done && askedAgain();
        std::string told;
        for (const AlertRecord& alert : alerts()) told += alert.message + "\n";
        std::string asked;
        for (const karnsim::CapturedRequest& request : sim().requests().all())
            asked += (request.operation.empty() ? request.path : request.operation) + "\n";
        EXPECT_EQ(uitest::alertFaults(alerts(), 0, whole), "") << "told:\n" << told << "asked:\n" << asked;
    };
    switch (c.road) {
    case Road::PlanDocument: {
        std::unique_ptr<dtpDocument> made = asAScriptMethod([&] { return fromPlan(); });
        toldOnceInWords(made != nullptr);
        RecordProperty("outcome", made == nullptr ? "a" : "b");
        if (made == nullptr) {
            EXPECT_FALSE(alerts().empty()) << "the failure is reported";
            EXPECT_EQ(openDocuments(), documentsBefore) << "no document is left open";
        } else {
            // In full: the same page, with the same data, as without the fault.
            document = std::move(made);
            const std::string faulted = pagesOf(*document);
            document->close(true);
            document = fromPlan();
            ASSERT_NE(document, nullptr);
            EXPECT_EQ(faulted, pagesOf(*document)) << "(b) made, but not in full";
        }
        break;
    }
    case Road::Pagination: {
        const bool placed = asAScriptMethod([&] { return paginate(request); });
        toldOnceInWords(placed);
        RecordProperty("outcome", placed ? "b" : "a");
        if (!placed) {
            EXPECT_FALSE(alerts().empty()) << "the failure is reported";
            EXPECT_TRUE(documentState() == before) << "the document changed";
        } else {
            const PaginationCheck check = PaginationCheck::of(*document, footwear());
            EXPECT_TRUE(check.holds()) << "(b) placed but not in full: " << check.faultList() << check.pageList();
        }
        break;
    }
    case Road::Save: {
        const bool saved = asAScriptMethod([&] { return save(); });
        toldOnceInWords(saved);
        RecordProperty("outcome", saved ? "b" : "a");
        if (!saved) {
            EXPECT_FALSE(alerts().empty()) << "the failure is reported";
            ASSERT_GT(requestCount(), faulted);
            const karnsim::CapturedRequest write = sim().requests().all()[faulted];
            const dtpKARNDocDataHolder dataAfter = docData(documentRef());
            if (c.kind->transport && write.operation == "documentWrite") {
                // The server may store the write whose answer was lost: the document keeps naming
                // the object written, so that the retry writes that one and never a second. That
                // is all it may keep.
                ASSERT_FALSE(dataAfter.object.objectID.empty());
                EXPECT_NE(write.body.find(dtpKARNStringUtils::toUTF8(dataAfter.object.objectID)), std::string::npos)
                    << "the document names another object than the one written";
                dtpKARNDocDataHolder kept = dataBefore;
                kept.object = dataAfter.object;
                kept.parentObject = dtpKARNObjectRef(L"SEC-FOOT", L"Publication Section");
                kept.context = dtpContextID(L"EN");
                kept.workspace = dtpWorkspaceID(L"Main");
                kept.dataLevel = dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA;
                EXPECT_TRUE(dataAfter == kept) << "the document's data changed beyond the object written";
                ASSERT_EQ(setDocData(dataBefore, listOf({documentRef()})), kSuccess);
                EXPECT_TRUE(documentState() == before) << "the document changed beyond its data";
                ASSERT_EQ(setDocData(dataAfter, listOf({documentRef()})), kSuccess);
            } else {
                EXPECT_TRUE(documentState() == before) << "the document changed";
                EXPECT_TRUE(dataAfter == dataBefore) << "the document's data changed";
            }
            EXPECT_EQ(serverObjects(), objectsBefore) << "the server's objects changed";
            // Every upload is kept under a path of its own until a write uses it, so an upload
            // whose write failed stays beside the one the retry sends: after the retry the server
            // holds the file the document was stored from and at most that one more.
            const std::size_t filesAfterFailure = serverFiles().size();
            EXPECT_LE(filesAfterFailure, filesBefore.size() + 1);
            sim().faults().clear();
            EXPECT_TRUE(save());
            EXPECT_GE(serverFiles().size(), filesBefore.size() + 1) << "the retry stored no file";
            EXPECT_EQ(serverFiles().size(), filesAfterFailure + 1) << "the retry stored more than its own file";
        } else {
            // Saved: the server holds the new document and the one file it was stored from.
            EXPECT_NE(serverObjects(), objectsBefore) << "(b) saved, but the server holds nothing new";
            EXPECT_EQ(serverFiles().size(), filesBefore.size() + 1);
        }
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(EachCallOfEachRoad, DocumentMakeFaultTable, testing::ValuesIn(allCases()), caseName);

// PG-3's cell picks its product up from last year's page once the document's page is made:
// a fault in any call, also in those after the page was made, leaves no document open.
TEST_F(DocumentMakeFault, ADocumentFromAPlanWhoseCallFailsAfterItsPageWasMadeIsClosed) {
    readPlannedPage(L"PG-3");
    if (HasFatalFailure()) return;
    const std::size_t documentsBefore = openDocuments();
    const std::size_t before = requestCount();
    document = fromPlan();
    ASSERT_NE(document, nullptr);
    const std::string complete = pagesOf(*document);
    document->close(true);
    document.reset();
    const int calls = static_cast<int>(requestCount() - before);
    ASSERT_GT(calls, kPlanDocumentCalls) << "the cell's calls come after the plan's own";

    for (int call = 1; call <= calls; ++call) {
        const FaultKind& kind = kKinds[call % kKindCount];
        SCOPED_TRACE("call " + std::to_string(call) + " " + kind.name);
        session->GetUserInteraction().ClearRecords();
        faultAt(call, kind.fault);
        std::unique_ptr<dtpDocument> made = fromPlan();
        sim().faults().clear();
        if (made == nullptr) {
            // Besides the question whether to overwrite the document made before.
            EXPECT_TRUE(std::any_of(alerts().begin(), alerts().end(),
                                    [](const AlertRecord& alert) { return alert.kind != AlertKind::Modal; }))
                << "the failure is reported";
            EXPECT_EQ(openDocuments(), documentsBefore) << "no document is left open";
        } else {
            EXPECT_EQ(pagesOf(*made), complete) << "made, but not in full";
            made->close(true);
        }
    }
}

// The table above must reach every call each road makes.
TEST_F(DocumentMakeFault, TheTableCoversEveryCallOfEachRoad) {
    for (const Road road : {Road::PlanDocument, Road::Pagination, Road::Save}) {
        SCOPED_TRACE(nameOf(road));
        if (document) document->close(false);
        document.reset();
        prepare(road);
        if (HasFatalFailure()) return;
        const std::size_t before = requestCount();
        switch (road) {
        case Road::PlanDocument:
            document = fromPlan();
            EXPECT_NE(document, nullptr);
            break;
        case Road::Pagination: {
            EXPECT_TRUE(paginate(request));
            const PaginationCheck check = PaginationCheck::of(*document, footwear());
            EXPECT_TRUE(check.holds()) << check.faultList() << check.pageList();
            break;
        }
        case Road::Save: EXPECT_TRUE(save()); break;
        }
        std::string calls;
        for (std::size_t index = before; index < requestCount(); ++index) {
            calls += sim().requests().all()[index].operation + " ";
        }
        EXPECT_EQ(requestCount() - before, static_cast<std::size_t>(callsOf(road))) << calls;
    }
}

}  // namespace

}  // namespace documentmakefaulttest
