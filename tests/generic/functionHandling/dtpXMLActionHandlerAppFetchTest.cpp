// Fetching a server document by its REST content path, opening it in a host running as a
// server and saving it to the server again.

#include "tests/generic/functionHandling/XMLActionAppFixture.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "host/doc/IPresentationList.h"
#include "host/doc/LayoutHelper.h"
#include "host/session/Application.h"
#include "host/session/Session.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tools/karn-sim/CatalogueModel.h"

#include <gtest/gtest.h>

#include <string>

namespace dtpxmlactionhandlerappfetchtest {

namespace {

using logictest::readFile;
namespace fs = xmlactiontest::fs;

// Drives the fetch action against a simulated server and checks what it leaves behind in the
// simulator's catalogue and request list, in the host's documents folder and in the session's
// front document. Each test sends its request through fetch, which returns the action's reply as
// text, and then compares that reply with those places. State carries over between fetches of one
// test: an opened document stays open until it is closed, and its file name stays taken. Tests
// that expect nothing to change therefore take their snapshots after the setup fetch and before
// the call under test.
class dtpXMLActionHandlerAppFetchTest : public xmlactiontest::XMLActionAppFixture {
protected:
    // The first test's expectation of zero presentations depends on this mode.
    dtpXMLActionHandlerAppFetchTest() : XMLActionAppFixture(logictest::HostOptions{.serverMode = true}) {}

    // The id is used twice, as the attribute and inside the content path, so contentRequests can
    // find the request by id alone. Values are inserted without XML escaping, so pass none that
    // hold quotes, ampersands or angle brackets.
    static std::string fetch(const std::string& id, const std::string& name,
                             const std::string& workspace = "Main") {
        return act("<fetchAndUploadDocument documentID=\"" + id + "\" documentName=\"" + name +
                   "\" contextID=\"EN\" workspaceID=\"" + workspace + "\" requestURL=\"/restapi/objects/" + id +
                   "/content\"/>");
    }
    std::string revision(const std::string& id) const {
        return sim().state().catalogue.read([&](const karnsim::Catalogue& catalogue) {
            const karnsim::CatalogueObject* object = catalogue.findObject(id);
            // Two different fallbacks keep a mistyped id from passing as an object that was never
            // saved: "none" means the object exists without a revision.
            return object != nullptr ? object->currentRevision.value_or("none") : std::string("<no object>");
        });
    }
    // The path is given without a query, yet it finds requests whose target carries one, such as
    // "?workspace=...&context=EN".
    std::vector<karnsim::CapturedRequest> contentRequests(const std::string& id) const {
        return sim().requests().forPath("/restapi/objects/" + id + "/content");
    }
    // The front document the action left open; the null reference when none is open.
    UIDRef openedDocument() const {
        Database* front = session->GetApplication().GetFrontDocument();
        return front != nullptr ? UIDRef(front, front->GetRootUID()) : UIDRef::gNull;
    }
    static dtpKARNDocDataHolder docData(const UIDRef& document) {
        return inKARNDocumentHelper(document).getKARNDocData();
    }
    // Asked anew on each call, so a test can compare the folder before and after a settings
    // change.
    fs::path documentsFolder() const { return dtpKARNStringUtils::toUTF8(dtpKARNUtils::getDocumentsFolder()); }
};

TEST_F(dtpXMLActionHandlerAppFetchTest, FetchesOpensWithoutWindowMarksAndSavesTheDocumentToTheServer) {
    // The starting point for the last check: going from "none" to "1" shows that this one fetch
    // also saved the document.
    ASSERT_EQ(revision("DOC-PRICELIST"), "none");

    // The space in the workspace name makes the escaping visible: it must arrive as
    // "My%20Workspace".
    EXPECT_EQ(fetch("DOC-PRICELIST", "price-list.indd", "My Workspace"), "OK");

    const std::vector<karnsim::CapturedRequest> fetched = contentRequests("DOC-PRICELIST");
    // Must stop the test on failure, because front() on an empty vector is undefined.
    ASSERT_EQ(fetched.size(), 1U);
    EXPECT_EQ(fetched.front().target,
              "/restapi/objects/DOC-PRICELIST/content?workspace=My%20Workspace&context=EN");
    EXPECT_TRUE(fs::exists(documentsFolder() / "price-list.indd"));

    const UIDRef document = openedDocument();
    ASSERT_FALSE(document.IsNull());
    InterfacePtr<IPresentationList> windows(document, IID_IPRESENTATIONLIST);
    ASSERT_TRUE(windows);
    EXPECT_EQ(windows->GetPresentationCount(), 0) << "a server opens documents without a window";
    EXPECT_EQ(docData(document).object,
              dtpKARNObjectRef::Factory::createAssetObjectRef(L"DOC-PRICELIST",
                                                              dtpKARNObjectRef::Factory::DTPDocument));
    EXPECT_EQ(revision("DOC-PRICELIST"), "1");
}

TEST_F(dtpXMLActionHandlerAppFetchTest, ADocumentMarkedWithAnotherIdIsLoggedAndTakenOver) {
    ASSERT_TRUE(sim().state().catalogue.modify([](karnsim::Catalogue& catalogue) {
        karnsim::CatalogueObject copy = *catalogue.findObject("DOC-PRICELIST");
        copy.id = "DOC-COPY";
        catalogue.addObject(copy);
    }));
    // The price list carries its own id once it has been through the action.
    ASSERT_EQ(fetch("DOC-PRICELIST", "price-list.indd"), "OK");
    // Closed so that the front document examined at the end can only come from the second fetch.
    ASSERT_TRUE(LayoutHelper::CloseDocument(openedDocument()) == kSuccess);
    // The first fetch saved the price list with its own id inside. Giving those bytes to DOC-COPY
    // yields content marked DOC-PRICELIST under another id, which is the mismatch the log line
    // reports.
    ASSERT_TRUE(sim().state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
        catalogue.findObject("DOC-COPY")->content = catalogue.findObject("DOC-PRICELIST")->content;
    }));

    fetch("DOC-COPY", "copy.indd");

    EXPECT_NE(readFile(logFile()).find("document has an id but doesn't match doc DOC-PRICELIST, provided DOC-COPY"),
              std::string::npos);
    ASSERT_FALSE(openedDocument().IsNull());
    EXPECT_EQ(docData(openedDocument()).object.objectID, L"DOC-COPY");
}

TEST_F(dtpXMLActionHandlerAppFetchTest, ASecondDocumentUnderTheNameOfAnOpenOneIsRefusedAndWritesNothing) {
    ASSERT_EQ(fetch("DOC-PRICELIST", "work.indd"), "OK");
    const UIDRef priceList = openedDocument();
    ASSERT_FALSE(priceList.IsNull());
    const std::string localBefore = readFile(documentsFolder() / "work.indd");
    const auto stored = [&](const std::string& id) {
        return sim().state().catalogue.read([&](const karnsim::Catalogue& catalogue) {
            const karnsim::CatalogueObject* object = catalogue.findObject(id);
            return object != nullptr ? object->content : karnsim::Bytes();
        });
    };
    // Taken after the first fetch, since that fetch itself stores a new price list as revision 1.
    const karnsim::Bytes templateBefore = stored("TPL-P1002");
    const karnsim::Bytes priceListBefore = stored("DOC-PRICELIST");
    const std::string templateRevision = revision("TPL-P1002");

    // The ids differ and only the file name is the same, so it is the name that causes the
    // refusal.
    EXPECT_EQ(fetch("TPL-P1002", "work.indd"), "Document >work.indd< is open already; fetch it under another name");

    EXPECT_TRUE(contentRequests("TPL-P1002").empty()) << "nothing is fetched for a name in use";
    EXPECT_EQ(readFile(documentsFolder() / "work.indd"), localBefore) << "the open document's file is untouched";
    EXPECT_EQ(stored("TPL-P1002"), templateBefore) << "the template on the server still holds itself";
    EXPECT_EQ(revision("TPL-P1002"), templateRevision);
    EXPECT_EQ(stored("DOC-PRICELIST"), priceListBefore);
    EXPECT_EQ(revision("DOC-PRICELIST"), "1");
    EXPECT_EQ(openedDocument(), priceList);
    EXPECT_EQ(docData(priceList).object.objectID, L"DOC-PRICELIST");

    // Under a name of its own the template is fetched and saved as itself.
    EXPECT_EQ(fetch("TPL-P1002", "template.indd"), "OK");
    EXPECT_EQ(docData(openedDocument()).object.objectID, L"TPL-P1002");
}

TEST_F(dtpXMLActionHandlerAppFetchTest, NamesThatAreNoPlainFileNameAndEmptyFetchesAreRefused) {
    // "x..indd" has no separator and is still refused, as is a backslash on platforms where it is
    // an ordinary character.
    for (const std::string name : {"", ".", "..", "../price-list.indd", "a/b.indd", "a\\b.indd", "x..indd"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fetch("DOC-PRICELIST", name), "Invalid document name >" + name + "<");
    }
    // Seven refused names and no request: the name is checked before the server is asked.
    EXPECT_TRUE(contentRequests("DOC-PRICELIST").empty()) << "nothing is fetched for a bad name";

    // DOC-FOOTSPREAD has no content.
    EXPECT_EQ(fetch("DOC-FOOTSPREAD", "spread.indd"), "Failed to fetch document with id >DOC-FOOTSPREAD<");
    EXPECT_FALSE(fs::exists(documentsFolder() / "spread.indd"));
    EXPECT_TRUE(openedDocument().IsNull());
}

// A process folder named while the host runs moves no folder: the document goes to the
// documents folder the host started with. A link planted there that leads out is refused, and
// the file it leads to stays as it was.
TEST_F(dtpXMLActionHandlerAppFetchTest, TheDocumentStaysInTheDocumentsFolderTheHostStartedWith) {
    const fs::path started = documentsFolder();
    const fs::path other = home / "other-process";
    const fs::path outside = home / "outside.txt";
    logictest::writeFile(outside, "outside");
    // Shares its name with the document fetched below, so a host that followed the new process
    // folder would overwrite "theirs".
    logictest::writeFile(other / "tmp" / "x.indd", "theirs");
    dtpKARNAppDataHolder moved(dtpKARNUtils::getKARNAppDataHolder(false));
    moved.setProcessFolder(dtpKARNStringUtils::fromUTF8(other.string() + "/"));
    dtpKARNUtils::setKARNAppDataHolder(moved);

    EXPECT_EQ(documentsFolder(), started);
    EXPECT_EQ(fetch("DOC-PRICELIST", "x.indd"), "OK");
    EXPECT_EQ(readFile(other / "tmp" / "x.indd"), "theirs");
    EXPECT_TRUE(fs::exists(started / "x.indd"));

    fs::create_symlink(outside, started / "leak.indd");
    const std::string reply = fetch("DOC-PRICELIST", "leak.indd");
    // rfind with position 0 tests only the start of the reply, leaving the text after the id open.
    EXPECT_EQ(reply.rfind("Failed to store document with id >DOC-PRICELIST<", 0), 0u) << reply;
    // Read through the target's own path, so a write that followed the link would show here.
    EXPECT_EQ(readFile(outside), "outside");
}

}  // namespace

}  // namespace dtpxmlactionhandlerappfetchtest
