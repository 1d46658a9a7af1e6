// The sample price list updated while karn-sim answers one call of the update with a fault:
// whatever the fault and whichever call it hits (a call that fills a client cache on both of its
// asks), on a document whose tags are still typed and on one already filled, the update answers false, one alert names the failure, the command
// sequence is dropped so that the saved document's bytes are those of before, and the undo
// history holds no step. A slow answer within the time-out still updates fully.

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpObjectWriteDetail.h"
#include "generic/dbInterface/dtpObjectWriteInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNCommandSequence.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/indesign/uiCode/ServerFaultKinds.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/SampleServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace documentupdatefaulttest {

namespace {

namespace fs = std::filesystem;
using karnsim::Fault;
using karnsim::SoapVersion;

struct FaultKind {
    const char* name;
    Fault fault;
};

// A reply that reads as XML but is cut off in the middle of the answer.
const char* const kTruncatedReply =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
    "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body><ns:getObjectListResponse "
    "xmlns:ns=\"urn:ObjectRetrievalWS\"><result><value><objectID>P-10";
// A well-formed answer, but to another operation.
const char* const kOtherOperationReply =
    "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
    "<c:getContextListResponse xmlns:c=\"urn:ContextWS\"/></e:Body></e:Envelope>";

const FaultKind kKinds[] = {
    {"Soap11Fault", Fault::soapFault(SoapVersion::Soap11, "SOAP-ENV:Server", "Database offline")},
    {"Soap12Fault", Fault::soapFault(SoapVersion::Soap12, "env:Receiver", "Database offline")},
    {"Status401", Fault::httpStatus(401)},
    {"Status404", Fault::httpStatus(404)},
    {"Status500", Fault::httpStatus(500)},
    {"Status503", Fault::httpStatus(503)},
    {"DroppedConnection", Fault::dropConnection()},
    {"CutOffConnection", Fault::cutShort(kTruncatedReply)},
    {"TruncatedReply", Fault::rawBody(kTruncatedReply)},
    {"EmptyReply", Fault::rawBody("")},
    {"GarbageReply", Fault::rawBody("\x01\x02 not a reply \xff", 200, "application/octet-stream")},
    {"OtherOperationReply", Fault::rawBody(kOtherOperationReply)},
    {"MalformedReply", Fault::rawBody("<SOAP-ENV:Envelope><unclosed>")},
    {"HeldConnection", Fault::hold()},
};

struct FaultCase {
    const FaultKind* kind;
    // The number of the call in the update, from 1.
    int call;
    bool filled;
};

// The calls of the update: on the document of typed tags the attribute transformations and the
// prefetch getObjectList (its values are of one part each, which need no separator from the
// conversion table); on the filled one the prefetch alone.
constexpr int kUnfilledCalls = 2;
constexpr int kFilledCalls = 1;
// The call that fills a client cache (the transformations): one refused is asked again at once, so
// that a fault of that call fails the update only on both asks.
bool fillsACache(int call, bool filled) {
    return !filled && call == 1;
}

std::vector<FaultCase> allCases() {
    std::vector<FaultCase> cases;
    for (const FaultKind& kind : kKinds) {
        for (int call = 1; call <= kUnfilledCalls; ++call) cases.push_back(FaultCase{&kind, call, false});
        for (int call = 1; call <= kFilledCalls; ++call) cases.push_back(FaultCase{&kind, call, true});
    }
    return cases;
}

std::string caseName(const testing::TestParamInfo<FaultCase>& info) {
    return std::string(info.param.kind->name) + "AtCall" + std::to_string(info.param.call) +
           (info.param.filled ? "Filled" : "Unfilled");
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DocumentUpdateFault : public logictest::LogicDocumentFixture {
protected:
    DocumentUpdateFault() {
        // Long enough for any answer of a loaded machine: only a stall may end at a time-out.
        setTimeOut(60);
        dtpUpdateCounts::it()->reset();
        file = home / "price-list";
        fs::copy_file(fs::path(KARN_SIM_SAMPLE_CATALOGUE) / "layouts" / "price-list", file);
    }
    ~DocumentUpdateFault() override {
        if (document) document->close(false);
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        dtpUpdateCounts::it()->reset();
    }

    static void setTimeOut(int seconds) {
        dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder(false));
        data.soapTimeout = seconds;
        data.curlTimeout = seconds;
        dtpKARNUtils::setKARNAppDataHolder(data);
    }
    // A held or cut-off answer is a stall: it ends only at the time-out, which is made short for
    // it. Any call that outlasts it under load fails as the stalled one does, so the outcome is
    // the same.
    static void shortTimeOutForAStall(const Fault& fault) {
        if (fault.kind == karnsim::FaultKind::Hold || fault.kind == karnsim::FaultKind::CutShort) setTimeOut(1);
    }

    void open() {
        document = dtpPageFactory::openDocument(dtpKARNStringUtils::fromUTF8(file.string()), true);
        ASSERT_NE(document, nullptr);
    }
    const Database* database() const {
        return dynamic_cast<const inKARNDocumentHelper*>(document->getDocumentHelper())
            ->getDocumentUIDRef()
            .GetDataBase();
    }

    // The update as the user's action runs it: in a command sequence that is dropped when the
    // update fails.
    bool updateInSequence() {
        const std::unique_ptr<dtpKARNCommandSequence> sequence =
            dtpPageFactory::createCommandSequence("Update price list", true);
        const bool updated = document->update(dtpUpdateOptions(true, true, true, -1, -1));
        if (updated && sequence) sequence->normalEnd();
        return updated;
    }

    // The document opened afresh: filled by one clean update and saved first when asked.
    void prepare(bool filled) {
        open();
        if (!filled) return;
        ASSERT_TRUE(updateInSequence());
        document->getDocumentHelper()->saveDocument();
        document->close(false);
        document.reset();
        open();
    }

    std::size_t requestCount() const { return server->requests().all().size(); }

    logictest::SampleServer server;
    fs::path file;
    std::unique_ptr<dtpDocument> document;
};

class DocumentUpdateFaultTable : public DocumentUpdateFault, public testing::WithParamInterface<FaultCase> {};

TEST_P(DocumentUpdateFaultTable, TheUpdateFailsAndChangesNothing) {
    const FaultCase& c = GetParam();
    prepare(c.filled);
    document->getDocumentHelper()->saveDocument();
    const std::string before = bytesOf(file);
    session->GetUserInteraction().ClearRecords();

    shortTimeOutForAStall(c.kind->fault);
    server->faults().add(karnsim::FaultTarget::nthRequest(c.call), c.kind->fault, fillsACache(c.call, c.filled) ? 2 : 1);
    EXPECT_FALSE(updateInSequence());

    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts().front().kind, AlertKind::Error) << alerts().front().message;
    EXPECT_EQ(uitest::alertFaults(alerts(), 0, false), "");
    EXPECT_FALSE(session->GetCommandProcessor().CanUndo(database()));
    document->getDocumentHelper()->saveDocument();
    EXPECT_TRUE(bytesOf(file) == before) << "the saved document changed";
}

INSTANTIATE_TEST_SUITE_P(EachFaultAtEachCall, DocumentUpdateFaultTable, testing::ValuesIn(allCases()), caseName);

// A value written back to the server while the server answers the write with a fault: the
// write answers no success, the server keeps its value, and the filled document, updated
// again, stays byte for byte as it was. A held answer is left out: a server that holds a write
// may still carry it out after the client gave up, which no client can undo.
class WriteBackFaultTable : public DocumentUpdateFault, public testing::WithParamInterface<const FaultKind*> {
protected:
    std::string shortDescriptionOnServer() const {
        return server->state().catalogue.read([](const karnsim::Catalogue& catalogue) {
            for (const karnsim::AttributeValue& value : catalogue.findObject("P-1002")->values) {
                if (value.attribute == "A-ShortDesc" && !value.version && !value.texts.empty()) return value.texts.front();
            }
            return std::string();
        });
    }
};

TEST_P(WriteBackFaultTable, TheWriteFailsAndTheServerAndTheDocumentKeepTheirValues) {
    prepare(true);
    document->getDocumentHelper()->saveDocument();
    const std::string before = bytesOf(file);
    const std::string served = shortDescriptionOnServer();
    ASSERT_FALSE(served.empty());

    shortTimeOutForAStall(GetParam()->fault);
    server->faults().add(karnsim::FaultTarget::operationNamed("write"), GetParam()->fault, 1);
    dtpObjectWriteDetail write(L"");
    write.context = dtpContextID(L"EN");
    write.workspace = dtpWorkspaceID(L"Main");
    write.object = dtpKARNObjectRef(L"P-1002", L"Product");
    dtpObjectWriteDetail::Attrib shortDescription;
    shortDescription.attribID = dtpAttribID(L"A-ShortDesc");
    shortDescription.values = {L"Written while the server failed"};
    write.attributes = {shortDescription};
    EXPECT_FALSE(dtpDBInterface::it()->isOK(dtpObjectWriteInterface::writeObject(write)));
    ASSERT_EQ(server->requests().forOperation("write").size(), 1u);
    EXPECT_EQ(shortDescriptionOnServer(), served);

    setTimeOut(60);
    EXPECT_TRUE(updateInSequence());
    EXPECT_EQ(dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Text), 0);
    document->getDocumentHelper()->saveDocument();
    EXPECT_TRUE(bytesOf(file) == before) << "the saved document changed";
}

std::vector<const FaultKind*> writeFaults() {
    std::vector<const FaultKind*> kinds;
    for (const FaultKind& kind : kKinds) {
        if (kind.fault.kind != karnsim::FaultKind::Hold) kinds.push_back(&kind);
    }
    return kinds;
}

INSTANTIATE_TEST_SUITE_P(EachFaultAtTheWrite, WriteBackFaultTable, testing::ValuesIn(writeFaults()),
                         [](const testing::TestParamInfo<const FaultKind*>& info) { return std::string(info.param->name); });

// The table above must reach every call the update makes.
TEST_F(DocumentUpdateFault, TheTableCoversEveryCallOfTheUpdate) {
    for (const bool filled : {false, true}) {
        prepare(filled);
        const std::size_t before = requestCount();
        EXPECT_TRUE(updateInSequence());
        EXPECT_EQ(requestCount() - before, static_cast<std::size_t>(filled ? kFilledCalls : kUnfilledCalls));
        document->close(false);
        document.reset();
    }
}

// A call that fills a cache refused once is asked again at once and answered: the update goes
// through in full and tells nothing, as without the fault.
TEST_F(DocumentUpdateFault, ACacheReadRefusedOnceIsAskedAgainAndTheUpdateGoesThroughInFull) {
    for (const int call : {1, 3}) {
        for (const FaultKind* kind : {&kKinds[4], &kKinds[6]}) {
            SCOPED_TRACE(std::string(kind->name) + " at call " + std::to_string(call));
            dtpDBInterface::it()->clearCache();
            dtpUpdateCounts::it()->reset();
            prepare(false);
            session->GetUserInteraction().ClearRecords();
            server->faults().add(karnsim::FaultTarget::nthRequest(call), kind->fault, 1);
            EXPECT_TRUE(updateInSequence());
            EXPECT_EQ(uitest::alertFaults(alerts(), 0, true), "");
            EXPECT_EQ(dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Text), 25);
            server->requests().clear();
            document->close(false);
            document.reset();
            fs::remove(file);
            fs::copy_file(fs::path(KARN_SIM_SAMPLE_CATALOGUE) / "layouts" / "price-list", file);
        }
    }
}

TEST_F(DocumentUpdateFault, ASlowAnswerWithinTheTimeOutStillUpdatesFully) {
    prepare(false);
    server->faults().add(karnsim::FaultTarget::nthRequest(1), Fault::delayBy(std::chrono::milliseconds(200)), 1);
    EXPECT_TRUE(updateInSequence());
    EXPECT_EQ(dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Text), 25);
}

}  // namespace

}  // namespace documentupdatefaulttest
