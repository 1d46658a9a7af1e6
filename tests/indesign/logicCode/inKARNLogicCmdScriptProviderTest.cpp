// The application's scripting object of the logic plug-in, driven by scripts the host's runner
// runs and by direct calls of its provider, against karn-sim serving the sample catalogue:
// login, server documents in their five options, the preferences file, single preferences,
// documents from page plans and application-level XML actions.

#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpPagePlan.h"
#include "generic/dbInterface/dtpPerformance.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpCachedDocHelper.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentCache.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpUserDetail.h"
#include "host/cmd/CommandProcessor.h"
#include "host/db/Database.h"
#include "host/script/IScriptProvider.h"
#include "host/script/IScriptRunner.h"
#include "host/script/ScriptEngineUtils.h"
#include "host/script/ScriptObject.h"
#include "host/script/ScriptRequestData.h"
#include "host/session/Application.h"
#include "host/session/IScriptUtils.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicCmdScriptProvider.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNLogicScriptUtils.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/RecordSpellings.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tests/indesign/logicCode/ScriptEventFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace inkarnlogiccmdscriptprovidertest {

namespace {

namespace fs = std::filesystem;

// What one run of a script gave: its code, its result as text, the message of its error.
struct AppScriptRun {
    // Starts as a failure, so a run that found no runner for its file cannot be taken for a
    // success.
    ErrorCode code = kFailure;
    std::string result;
    std::string error;
};

// Offers two roads to the same provider. run writes a script to a file and lets the host's runner
// execute it, which shows what a script author sees: a result as text or an error message. call
// builds the request by hand and reaches HandleMethod directly, which shows the exact error code
// and the returned document, and allows parameters to be left out one by one.
class AppScriptObject : public logictest::ScriptEventFixture {
protected:
    // The documents folder has to exist before a server document is opened, as its file is written
    // there.
    explicit AppScriptObject(bool serverMode = false) : ScriptEventFixture(serverMode) {
        fs::create_directories(home / "Documents");
    }
    // The cache is static, so documents a test opened would otherwise still be listed in it when
    // the next test begins.
    ~AppScriptObject() override { dtpCachedDoc::shutdownCache(); }

    // Each run overwrites the same file, so a test may run several scripts one after another.
    // State that outlasts a run is the host's and the plug-in's, not the script's.
    AppScriptRun run(const std::string& script) {
        const fs::path file = home / "run.jsx";
        logictest::writeFile(file, script);
        InterfacePtr<IScriptRunner> runner(scriptUtils()->QueryScriptRunner(IDFile(file.string())));
        AppScriptRun out;
        // The untouched defaults go back: kFailure with an empty result and an empty error.
        if (runner == nullptr) return out;
        RunScriptParams params(runner);
        // The runner's own error alert is switched off, so that the tests can count alerts and
        // find those of the plug-in alone.
        params.SetShowErrorAlert(false);
        out.code = runner->RunFile(IDFile(file.string()), params);
        out.result = params.GetResult().GetUTF8String();
        out.error = params.GetErrorMessage().GetUTF8String();
        return out;
    }

    InterfacePtr<IScriptUtils> scriptUtils() const {
        return InterfacePtr<IScriptUtils>(dynamic_cast<IScriptUtils*>(session->QueryUtils(IID_ISCRIPTUTILS)));
    }
    IScriptProvider* provider() const {
        InterfacePtr<IScriptUtils> utils = scriptUtils();
        // The cast is to a reference, so utilities of another type raise std::bad_cast here
        // instead of yielding a null provider later.
        return dynamic_cast<ScriptEngineUtils&>(*utils).GetProvider(kinKARNLogicCmdScriptProviderImpl);
    }
    // The application's object of the plug-in, standing for the workspace as scripts get it.
    InterfacePtr<IScript> appObject(std::vector<UIDRef> objects = {}) const {
        // An empty list is replaced by the workspace, the usual target. Tests that need a request
        // for several objects pass their own list.
        if (objects.empty()) objects.push_back(session->GetWorkspaceRef());
        return InterfacePtr<IScript>(ScriptObjects::Make(FourCharCode("iSLc"), std::move(objects)));
    }

    static ScriptData text(const std::string& value) {
        ScriptData data;
        data.SetPMString(PMString(value, false));
        return data;
    }
    static ScriptData number(double value) {
        ScriptData data;
        data.SetReal(value);
        return data;
    }

    // Calls the method with the parameters; the method result, and the returned document in
    // the out parameter when the method returned one.
    ErrorCode call(ScriptID method, const std::vector<std::pair<ScriptID, ScriptData>>& parameters,
                   UIDRef* document = nullptr) {
        ScriptRequestData request(IScriptRequestData::Access::Method);
        for (const auto& [id, value] : parameters) request.AddParameter(id, value);
        InterfacePtr<IScript> target = appObject();
        const ErrorCode code = provider()->HandleMethod(method, &request, target);
        // The out parameter is emptied before the return value is looked at, so a document left in
        // the variable by an earlier call cannot pass for the answer to this one. The value is
        // looked up under the method's own ID.
        if (document != nullptr) {
            IScript* returned = nullptr;
            *document = UIDRef();
            if (request.GetReturnValue(method).GetObject(returned) == kSuccess && returned != nullptr) {
                // A document is reported only when the returned object stands for exactly one;
                // with none or several the reference stays null. The object is released once its
                // list has been copied, which ends the reference GetObject gave.
                const std::vector<UIDRef> objects = returned->GetObjectList();
                if (objects.size() == 1) *document = objects.front();
                returned->Release();
            }
        }
        return code;
    }
    // Context EN and workspace Main are set for every caller; what varies is the object, its type
    // and the option. The tests use the options 0 to 4 as valid ones, and a script passing 5 is
    // refused.
    ErrorCode openServerDocument(const std::string& id, const std::string& type, int option, UIDRef* document) {
        return call(FourCharCode("iSod"),
                    {{FourCharCode("iScD"), text("EN")}, {FourCharCode("iSwD"), text("Main")}, {FourCharCode("iSoD"), text(id)}, {FourCharCode("iSot"), text(type)},
                     {FourCharCode("iSdo"), number(option)}},
                    document);
    }

    std::vector<Database*> openDocuments() const { return session->GetApplication().GetDocuments(); }
    // Reads through a new adapter on the document itself, not through the cache, so it also works
    // for copies that the cache does not hold.
    static dtpKARNDocDataHolder docData(const UIDRef& document) {
        const dtpDocument over(new inKARNDocumentHelper(document));
        return over.getDocDataHolder();
    }
    // Finds the entry by comparing databases, since adapters made for one document are different
    // objects each time. The pointer leads into the cache's own entries: use it before the cache
    // is shut down or changed. Null means that the cache does not know the document.
    static const DocumentCache::CachedDocument* cacheEntryOf(const UIDRef& document) {
        for (const DocumentCache::CachedDocument& entry : DocumentCache::it().entries()) {
            // The cache's adapter makes a new document adapter for each asking.
            const std::unique_ptr<dtpDocumentHelper> adapter(entry.helper != nullptr ? entry.helper->getDocumentHelper()
                                                                                     : nullptr);
            const auto* helper = dynamic_cast<const inKARNDocumentHelper*>(adapter.get());
            if (helper != nullptr && helper->getDocumentUIDRef().GetDataBase() == document.GetDataBase())
                return &entry;
        }
        return nullptr;
    }

    std::string url() const { return server.server->url(); }

    logictest::SampleServerSession server;
};

// ---- Login.

TEST_F(AppScriptObject, ALoginWithoutProxyFieldsAnswersTrueAndPassesNoProxy) {
    // The held user is dropped first, so a user found afterwards must come from this login.
    dtpDBInterface::it()->userDetail.reset();
    const AppScriptRun login = run("app.karnLogic.login('" + url() + "', 'editor', 'karn-demo')");
    EXPECT_EQ(login.code, kSuccess) << login.error;
    EXPECT_EQ(login.result, "true");
    ASSERT_NE(dtpDBInterface::it()->userDetail, nullptr);
    const dtpUserDetail& held = *dtpDBInterface::it()->userDetail;
    EXPECT_EQ(held.userName, L"editor");
    EXPECT_TRUE(held.proxyHost.empty());
    EXPECT_EQ(held.proxyPort, 0);
    EXPECT_TRUE(held.proxyUser.empty());
    EXPECT_TRUE(held.proxyPassword.empty()) << "the encoding of the empty proxy password";
    // Looks through every captured request, because the empty proxy fields of the held user alone
    // would not show what went over the wire.
    for (const karnsim::CapturedRequest& request : server.server->requests().all())
        EXPECT_TRUE(request.header("Proxy-Authorization").empty());
}

TEST_F(AppScriptObject, ALoginWithProxyFieldsGoesThroughTheProxyWithItsCredentials) {
    dtpDBInterface::it()->userDetail.reset();
    // karn-sim stands in for the proxy as well, so the proxied request arrives there.
    const std::string port = url().substr(url().rfind(':') + 1);
    // The port goes into the script as a bare number, the other six arguments as quoted strings.
    // It is what follows the last colon of the server's URL, so a URL ending in ":8080" gives
    // 8080.
    const AppScriptRun login = run("app.karnLogic.login('" + url() + "', 'editor', 'karn-demo', '127.0.0.1', " +
                                   port + ", 'proxy-user', 'proxy-secret')");
    EXPECT_EQ(login.code, kSuccess) << login.error;
    const std::vector<karnsim::CapturedRequest> requests = server.server->requests().all();
    ASSERT_FALSE(requests.empty());
    // Basic authentication sends user and password joined by a colon, in Base64, so the expected
    // header is built from that joined text.
    const std::string credentials = "proxy-user:proxy-secret";
    EXPECT_EQ(requests.front().header("Proxy-Authorization"),
              "Basic " + dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(credentials.data()),
                                                credentials.size()));
    // A client that talks to a proxy puts the whole URL into the request line, where a direct
    // request has the path alone. rfind with position 0 tests the start of the text, so this tells
    // the two apart.
    EXPECT_EQ(requests.front().target.rfind("http://", 0), 0u) << requests.front().target;
}

// Without its port the proxy is sought on port 0, where nothing answers: karn-sim hears nothing.
TEST_F(AppScriptObject, AProxyServerWithoutItsPortIsSoughtOnPortZero) {
    dtpDBInterface::it()->userDetail.reset();
    UIDRef none;
    // Called directly so that the proxy server can be given while its port is left out. The method
    // still reports success, because a login that fails is an answer in its own right.
    const ErrorCode code = call(FourCharCode("iSdc"),
                                {{FourCharCode("iSsr"), text(url())}, {FourCharCode("iSus"), text("editor")},
                                 {FourCharCode("iSpw"), text("karn-demo")}, {FourCharCode("iSps"), text("127.0.0.1")}},
                                &none);
    EXPECT_EQ(code, kSuccess) << "a failed login is the answer, not a failure of the method";
    EXPECT_EQ(dtpDBInterface::it()->userDetail, nullptr) << "the login failed: nothing is held";
    // No request at all also shows that the login did not fall back to a direct connection, which
    // would have reached karn-sim at the given URL.
    EXPECT_EQ(server.server->requests().size(), 0u);
}

TEST_F(AppScriptObject, AWrongPasswordAnswersFalseAndTheScriptGoesOn) {
    dtpDBInterface::it()->userDetail.reset();
    // The value of the script's last expression becomes the result. "answer false" therefore
    // proves two things: login returned the boolean false, and the script ran on past it.
    const AppScriptRun login =
        run("var ok = app.karnLogic.login('" + url() + "', 'editor', 'wrong-secret'); 'answer ' + ok");
    EXPECT_EQ(login.code, kSuccess) << login.error;
    EXPECT_EQ(login.result, "answer false");
}

TEST_F(AppScriptObject, NoPasswordReachesTheLog) {
    dtpDBInterface::it()->userDetail.reset();
    const std::string logged =
        loggedWhile([&] { run("app.karnLogic.login('" + url() + "', 'editor', 'karn-demo', '127.0.0.1', 1, 'u', 'proxy-secret')"); });
    // Guards the two checks that follow: a log that recorded nothing would hold no password either
    // and would let them pass.
    EXPECT_NE(logged.find("script method ID"), std::string::npos) << "the method was traced";
    EXPECT_EQ(logged.find("karn-demo"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("proxy-secret"), std::string::npos) << logged;
}

TEST_F(AppScriptObject, ALoginWithoutItsPasswordFailsTheScriptWithTheParameterError) {
    const AppScriptRun login = run("app.karnLogic.login('" + url() + "', 'editor')");
    // The run's code is the host's general failure. Which error the method gave can be read only
    // from the message, here 0xA7A01 for the absent password.
    EXPECT_EQ(login.code, kFailure);
    EXPECT_EQ(login.error, "Error: login failed with error 0xA7A01");
}

// ---- Server documents. The publication template TPL-PUB is stored with a data level of its own.

TEST_F(AppScriptObject, TheServerDocumentOpensScriptManagedInBothModes) {
    // Both options must leave the same state behind: the document open in the host, a
    // script-managed entry in the cache with no reference counted, and the data level as it was
    // stored.
    for (const int option : {0, 4}) {
        SCOPED_TRACE(option);
        UIDRef document;
        ASSERT_EQ(openServerDocument("TPL-PUB", "DTPDocument", option, &document), kSuccess);
        ASSERT_NE(document.GetDataBase(), nullptr);
        EXPECT_TRUE(session->GetApplication().IsOpen(document.GetDataBase()));
        const DocumentCache::CachedDocument* entry = cacheEntryOf(document);
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->scriptManaged);
        EXPECT_EQ(entry->refCount, 0) << "the program's view of the document is gone";
        EXPECT_EQ(docData(document).object.objectID, L"TPL-PUB");
        EXPECT_NE(docData(document).dataLevel, dtpKARNDocDataHolder::NO_DATA) << "its data level is kept";
        // Empties the cache between the rounds, so the second option has to open the document
        // itself instead of finding the first round's entry.
        dtpCachedDoc::shutdownCache();
    }
}

// The server's document is written into the documents folder before it opens: a link planted
// there in its place that leads out is neither written through nor opened.
TEST_F(AppScriptObject, AServerDocumentLinkedOutOfTheDocumentsFolderIsNeitherWrittenNorOpened) {
    UIDRef document;
    // This first, ordinary opening shows which file name the document is written under, so that
    // the link can later be put in exactly that place. Shutting the cache down afterwards forces
    // the second opening to go through the file again.
    ASSERT_EQ(openServerDocument("TPL-PUB", "DTPDocument", 4, &document), kSuccess);
    dtpCachedDoc::shutdownCache();
    std::vector<fs::path> written;
    for (const auto& entry : fs::directory_iterator(home / "Documents")) written.push_back(entry.path());
    ASSERT_EQ(written.size(), 1u);
    // openDocuments returns a copy of the list, so closing documents inside the loop does not
    // disturb the iteration.
    for (Database* open : openDocuments()) session->GetApplication().CloseDocument(open);

    const fs::path outside = home / "outside.txt";
    logictest::writeFile(outside, "outside");
    // A symbolic link cannot be created over an existing file, so the document's file has to go
    // first.
    fs::remove(written.front());
    fs::create_symlink(outside, written.front());
    EXPECT_NE(openServerDocument("TPL-PUB", "DTPDocument", 4, &document), kSuccess);
    // The text behind the link is compared as well as the return code, because a write through the
    // link followed by a failed opening would also give an error.
    EXPECT_EQ(logictest::readFile(outside), "outside");
    EXPECT_TRUE(openDocuments().empty());
}

TEST_F(AppScriptObject, ThePlansPublicationTemplateOpensWithItsDataLevelReset) {
    UIDRef document;
    // Option 1 is asked with the planned page, yet the document that opens is the template
    // TPL-PUB. Its data level is NO_DATA here, whereas options 0 and 4 keep the stored one. Unlike
    // the copies made by option 2, it is entered in the cache.
    ASSERT_EQ(openServerDocument("PG-1", "Planned Page", 1, &document), kSuccess);
    ASSERT_NE(document.GetDataBase(), nullptr);
    EXPECT_EQ(docData(document).object.objectID, L"TPL-PUB");
    EXPECT_EQ(docData(document).dataLevel, dtpKARNDocDataHolder::NO_DATA);
    const DocumentCache::CachedDocument* entry = cacheEntryOf(document);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->scriptManaged);
}

TEST_F(AppScriptObject, CopiesOfThePublicationTemplateAreSeparateDocumentsTheCacheDoesNotKnow) {
    UIDRef first;
    UIDRef second;
    ASSERT_EQ(openServerDocument("PG-1", "Planned Page", 2, &first), kSuccess);
    // Counted after the first copy, so the comparison covers just what the second request adds:
    // one more document.
    const std::size_t afterFirst = openDocuments().size();
    ASSERT_EQ(openServerDocument("PG-1", "Planned Page", 2, &second), kSuccess);
    ASSERT_NE(first.GetDataBase(), nullptr);
    ASSERT_NE(second.GetDataBase(), nullptr);
    // The same request made twice must not lead to the same database; otherwise a script changing
    // one copy would change the other.
    EXPECT_NE(first.GetDataBase(), second.GetDataBase());
    EXPECT_EQ(openDocuments().size(), afterFirst + 1);
    for (const UIDRef& copy : {first, second}) {
        EXPECT_EQ(cacheEntryOf(copy), nullptr);
        EXPECT_EQ(docData(copy).dataLevel, dtpKARNDocDataHolder::NO_DATA);
        EXPECT_EQ(docData(copy).object.objectID, L"TPL-PUB");
    }
}

TEST_F(AppScriptObject, TheVersionsPublicationTemplateOpensAsACopy) {
    UIDRef copy;
    // Option 3 starts from a publication section instead of a planned page and comes to the same
    // template. The result has the marks of a copy: no cache entry, the template's object
    // reference and a reset data level.
    ASSERT_EQ(openServerDocument("SEC-FOOT", "PublicationSection", 3, &copy), kSuccess);
    ASSERT_NE(copy.GetDataBase(), nullptr);
    EXPECT_EQ(cacheEntryOf(copy), nullptr);
    EXPECT_EQ(docData(copy).object.objectID, L"TPL-PUB");
    EXPECT_EQ(docData(copy).dataLevel, dtpKARNDocDataHolder::NO_DATA);
}

TEST_F(AppScriptObject, AnInvalidOptionOpensNothingAndEndsTheScript) {
    const std::size_t before = openDocuments().size();
    std::string logged;
    AppScriptRun opened;
    // The script runs inside loggedWhile, so its error and the trace come from one and the same
    // run. The closing trace "Done open db doc" is expected although nothing was opened.
    logged = loggedWhile([&] { opened = run("app.karnLogic.openServerDocument('EN', 'Main', 'DOC-PRICELIST', 'DTPDocument', 5)"); });
    EXPECT_EQ(opened.error, "Error: openServerDocument failed with error 0xA7A03");
    EXPECT_EQ(openDocuments().size(), before);
    EXPECT_NE(logged.find("handleEvent_OpenDBDoc) invalid docOption 5"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Done open db doc"), std::string::npos) << logged;
}

TEST_F(AppScriptObject, AServerObjectWithoutADocumentGivesNothingDone) {
    UIDRef document;
    // An object the server does not have is reported with a code of its own, kinKARNScriptNotDone,
    // and a null document. The closing trace is written on this path too.
    std::string logged = loggedWhile(
        [&] { EXPECT_EQ(openServerDocument("NO-SUCH", "DTPDocument", 0, &document), kinKARNScriptNotDone); });
    EXPECT_EQ(document.GetDataBase(), nullptr);
    EXPECT_NE(logged.find("Done open db doc"), std::string::npos) << logged;
}

TEST_F(AppScriptObject, TheOpenedDocumentIsTheScriptsDocumentObject) {
    const AppScriptRun opened =
        run("var d = app.karnLogic.openServerDocument('EN', 'Main', 'DOC-PRICELIST', 'DTPDocument', 0);"
            "d.name + ' ' + (d.id == app.documents[app.documents.length - 1].id)");
    EXPECT_EQ(opened.code, kSuccess) << opened.error;
    // The document's name may contain blanks, so only the part after the last blank is compared.
    // For a result such as "a b.indd true" that part is "true".
    EXPECT_EQ(opened.result.substr(opened.result.rfind(' ') + 1), "true") << opened.result;
}

// ---- Preferences.

class AppScriptPreferences : public AppScriptObject {
protected:
    // Copies the current holder, changes the copy and stores it through the utilities. This does
    // not pass through the provider's methods, so a test can set values here that a script would
    // be refused, such as another process folder.
    void store(const std::function<void(dtpKARNAppDataHolder&)>& change) {
        dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder(false));
        change(data);
        dtpKARNUtils::setKARNAppDataHolder(data);
    }
    // Hands out a reference to the current holder, not a copy. A test that wants to compare before
    // and after has to copy it first.
    static const dtpKARNAppDataHolder& stored() { return dtpKARNUtils::getKARNAppDataHolder(false); }
    // The holder's text with the process folder given, after blank lines and with one
    // attribute a line, nothing else between them.
    static std::string preferencesFile(const fs::path& processFolder, const std::string& more) {
        return "\n\n<KARNAPPDATA\nPF=\"" + processFolder.string() + "\"\nCS=\"7\"" + more + "\n/>\n";
    }
    ErrorCode load(const std::string& file) { return call(FourCharCode("iSlp"), {{FourCharCode("iSfn"), text(file)}}); }
};

TEST_F(AppScriptPreferences, TheLocalConfigLoadsOverSeveralLinesAfterBlankLines) {
    // The old server makes the difference visible: were the file not read, the script would get
    // this one back. 'Local_HOME_config' is answered from config.xml in the process folder.
    store([](dtpKARNAppDataHolder& data) { data.server = L"http://old.example"; });
    logictest::writeFile(processFolder() / "config.xml", preferencesFile(processFolder(), "\nS=\"http://new.example\""));
    const AppScriptRun loaded = run("app.karnLogic.loadPreferences('Local_HOME_config');"
                                    "app.karnLogic.getPreference('S') + ' ' + app.karnLogic.getPreference('CS')");
    EXPECT_EQ(loaded.code, kSuccess) << loaded.error;
    EXPECT_EQ(loaded.result, "http://new.example 7");
}

TEST_F(AppScriptPreferences, AFileWithoutTheServerKeyResetsTheServer) {
    store([](dtpKARNAppDataHolder& data) { data.server = L"http://old.example"; });
    const fs::path file = processFolder() / "prefs.xml";
    logictest::writeFile(file, preferencesFile(processFolder(), ""));
    ASSERT_EQ(load(file.string()), kSuccess);
    // A load replaces the holder as a whole and does not merge into it: a key absent from the file
    // goes back to the value of a newly made holder, although another one was stored. The cache
    // size of 7 shows that the file was indeed read.
    EXPECT_EQ(stored().server, dtpKARNAppDataHolder().server);
    EXPECT_EQ(stored().cacheSize, 7);
}

TEST_F(AppScriptPreferences, AnUnreadableFileFailsAndKeepsThePreferences) {
    store([](dtpKARNAppDataHolder& data) { data.server = L"http://old.example"; });
    // The path is that of a file nobody wrote. Script callers see the failure code, the user sees
    // one alert with the path between > and <, and the stored server stays.
    EXPECT_EQ(load((processFolder() / "missing.xml").string()), kinKARNScriptFailure);
    EXPECT_EQ(stored().server, L"http://old.example");
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_NE(alerts()[0].message.find(">" + (processFolder() / "missing.xml").string() + "< cannot be opened"),
              std::string::npos)
        << alerts()[0].message;
}

// A file that is not the preferences element is refused as a missing one is, in words that name
// the file and the line, and every preference stays as it was.
TEST_F(AppScriptPreferences, AFileThatIsNotThePreferencesElementIsRefusedAndKeepsEveryPreference) {
    // Three values differ from what the files below carry or leave out, so that a partial read and
    // a reset to defaults would both show up in the comparison.
    store([](dtpKARNAppDataHolder& data) {
        data.server = L"http://old.example";
        data.cacheSize = 12;
        data.assetLocation = L"/assets";
    });
    // A copy, since stored() returns a reference and a comparison with that would compare the
    // holder with itself.
    const dtpKARNAppDataHolder before = stored();
    const std::string element = preferencesFile(processFolder(), "\nS=\"http://new.example\"");
    const struct {
        const char* name;
        std::string text;
        const char* line;  // where the fault is told
    } cases[] = {
        {"not XML", "server = http://new.example\ncache = 7\n", "line 1: "},
        {"cut off", element.substr(0, element.size() - 4), "line 6: "},
        {"another element", "\n<KARNPREFS S=\"http://new.example\" CS=\"7\"/>\n", "line 2: "},
        {"two elements", element + "<KARNAPPDATA CS=\"9\"/>\n", "line 8: "},
        {"empty", "", "line 1: "},
        // What the XML reader refuses is refused, however lenient another reader would be.
        {"a Latin-1 byte in an undeclared UTF-8 file", "<KARNAPPDATA CS=\"7\"\nAL=\"/assets/Z\xFCrich\"/>", "line 2: "},
        {"a Latin-1 byte in a declared UTF-8 file",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KARNAPPDATA CS=\"7\" AL=\"Z\xFCrich\"/>", "line 2: "},
        {"an encoding no converter knows", "<?xml version=\"1.0\" encoding=\"x-no-such\"?><KARNAPPDATA CS=\"7\"/>", "line 1: "},
        {"quotes that do not match", "<KARNAPPDATA CS=\"7' S='http://new.example'/>", "line 1: "},
        {"a bare ampersand", "<KARNAPPDATA CS=\"7\" S=\"http://new.example/?a=1&b=2\"/>", "line 1: "},
        {"an entity nobody declared", "<KARNAPPDATA CS=\"7\" AL=\"a&nbsp;b\"/>", "line 1: "},
        {"a key twice", "<KARNAPPDATA CS=\"7\" CS=\"8\"/>", "line 1: "},
        {"a value without quotes", "<KARNAPPDATA CS=7/>", "line 1: "},
        // Named by its own cause, not by what the reader met after it.
        {"a value longer than the reader takes", "<KARNAPPDATA CS=\"7\" S=\"" + std::string(10u << 20, 'a') + "\"/>",
         "line 1: AttValue length too long"},
        // Refused before it is read, well-formed as it is.
        {"larger than a file written by hand", element + std::string(16u << 20, ' '),
         "is larger than a preferences file can be"},
        {"the element in a namespace", "<p:KARNAPPDATA xmlns:p=\"urn:karn\" CS=\"7\"/>", "line 1: "},
        {"a file's content in a value",
         "<!DOCTYPE KARNAPPDATA [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>\n<KARNAPPDATA CS=\"7\" S=\"&e;\"/>",
         "line 2: "},
        {"entities that grow without end",
         "<!DOCTYPE KARNAPPDATA [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
         "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
         "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
         "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
         "]>\n<KARNAPPDATA CS=\"7\" S=\"&g;\"/>",
         "line "},
        // One entity the reader lets through, named in a value again and again: the value would
        // be a hundred times the file.
        {"one entity named until the value outgrows the file",
         "<!DOCTYPE KARNAPPDATA [<!ENTITY a \"" + std::string(100000, 'a') + "\">]>\n<KARNAPPDATA CS=\"7\" S=\"" +
             [] {
                 // Built in a lambda called on the spot, because the table's initialiser has no
                 // room for a loop. One hundred references to an entity of 100000 characters would
                 // make a value of 10000000 characters out of a file of little more than 100000.
                 std::string named;
                 for (int i = 0; i < 100; ++i) named += "&a;";
                 return named;
             }() +
             "\"/>",
         "line 2: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the alerts of the previous row, so that exactly one alert can be demanded of this
        // one.
        session->ClearRecords();
        const fs::path file = processFolder() / "config.xml";
        logictest::writeFile(file, c.text);
        const AppScriptRun loaded = run("app.karnLogic.loadPreferences('Local_HOME_config');");
        EXPECT_EQ(loaded.error, "Error: loadPreferences failed with error 0xA7A00");
        // Compares the whole holder and not just the three values set above, so a change to any
        // preference that the comparison covers is noticed.
        EXPECT_TRUE(stored() == before) << dtpKARNStringUtils::toUTF8(stored().toString());
        ASSERT_EQ(alerts().size(), 1u);
        const std::string& told = alerts()[0].message;
        // The file's name and the place of the fault are searched for as one piece, which ties the
        // position to the right file. The next check wants the user told that nothing was changed.
        EXPECT_NE(told.find(">" + file.string() + "< " + c.line), std::string::npos) << told;
        EXPECT_NE(told.find("the preferences are kept"), std::string::npos) << told;
    }
    // The file whole loads, also after a declaration and a comment.
    for (const std::string& prolog : {std::string(), std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- kept -->")}) {
        SCOPED_TRACE(prolog);
        // The counterpart of the refusals: the same element that was cut off and doubled above
        // loads when it is whole. Old values are stored anew for each prolog, so the second round
        // cannot pass on what the first one read.
        store([](dtpKARNAppDataHolder& data) {
            data.server = L"http://old.example";
            data.cacheSize = 12;
        });
        logictest::writeFile(processFolder() / "config.xml", prolog + element);
        ASSERT_EQ(run("app.karnLogic.loadPreferences('Local_HOME_config');").code, kSuccess);
        EXPECT_EQ(stored().server, L"http://new.example");
        EXPECT_EQ(stored().cacheSize, 7);
    }
}

// The bytes of the text in UTF-16, after its byte order mark; every character of the text is in
// the Basic Multilingual Plane.
std::string utf16(const std::wstring& text, bool bigEndian) {
    // The byte order mark decides how a reader takes the pairs that follow: FE FF for the high
    // byte first, FF FE for the low byte first. For the character U+00FC the pair is 00 FC in the
    // first case and FC 00 in the second.
    std::string bytes = bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE");
    for (const wchar_t c : text) {
        const char high = static_cast<char>((static_cast<unsigned>(c) >> 8) & 0xFF);
        const char low = static_cast<char>(static_cast<unsigned>(c) & 0xFF);
        // Built from a list of two characters, because ASCII text has a zero high byte, and a
        // string made from a character pointer would end there.
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// Every well-formed spelling of the preferences element is read whole, in the encoding its file
// declares or its byte order mark names: the preferences are those the check read, none left
// at its default because a second reader did not take the spelling.
TEST_F(AppScriptPreferences, EveryWellFormedSpellingAndEncodingIsReadWhole) {
    // Every file in the table has to name the current process folder, as one naming another folder
    // is refused. The wide form serves the UTF-16 rows, which are put together as wide text before
    // they are encoded.
    const std::string folder = processFolder().string();
    const std::wstring wideFolder = dtpKARNStringUtils::fromUTF8(folder);
    // server and assets are what the bytes must come out as after decoding. The byte FC is ü in
    // ISO-8859-1, and 80 is the euro sign in windows-1252. Inside an attribute value XML turns a
    // line break and a tab into one blank each, so "Zürich", CRLF, "and", tab, "more" is expected
    // as "Zürich and more".
    const struct {
        const char* name;
        std::string bytes;
        const wchar_t* server;
        const wchar_t* assets;
    } cases[] = {
        {"double quotes", "<KARNAPPDATA PF=\"" + folder + "\" CS=\"7\" S=\"http://new.example\" AL=\"/assets/Z\xC3\xBCrich\"/>",
         L"http://new.example", L"/assets/Z\u00FCrich"},
        {"single quotes", "<KARNAPPDATA PF='" + folder + "' CS='7' S='http://new.example' AL='/assets/Z\xC3\xBCrich' />",
         L"http://new.example", L"/assets/Z\u00FCrich"},
        {"each quote inside the other", "<KARNAPPDATA PF=\"" + folder + "\" CS='7' S=\"http://new.example/?q='a'\" AL='/\"b\"'/>",
         L"http://new.example/?q='a'", L"/\"b\""},
        {"declared ISO-8859-1",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<KARNAPPDATA PF=\"" + folder +
             "\" CS=\"7\" S=\"http://new.example\" AL=\"/assets/Z\xFCrich\"/>",
         L"http://new.example", L"/assets/Z\u00FCrich"},
        {"declared windows-1252",
         "<?xml version='1.0' encoding='windows-1252'?><KARNAPPDATA PF='" + folder +
             "' CS='7' S='http://new.example' AL='/assets/\x80 Z\xFCrich'/>",
         L"http://new.example", L"/assets/\u20AC Z\u00FCrich"},
        {"UTF-8 after its byte order mark",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><KARNAPPDATA PF=\"" + folder +
             "\" CS=\"7\" S=\"http://new.example\" AL=\"/assets/Z\xC3\xBCrich\"/>",
         L"http://new.example", L"/assets/Z\u00FCrich"},
        {"declared UTF-16, little-endian",
         utf16(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<KARNAPPDATA PF=\"" + wideFolder +
                   L"\" CS=\"7\" S=\"http://new.example\" AL=\"/assets/Z\u00FCrich\"/>\r\n",
               false),
         L"http://new.example", L"/assets/Z\u00FCrich"},
        {"UTF-16 big-endian by its byte order mark alone",
         utf16(L"<KARNAPPDATA PF='" + wideFolder + L"' CS='7' S='http://new.example' AL='/assets/Z\u00FCrich'/>", true),
         L"http://new.example", L"/assets/Z\u00FCrich"},
        {"entities and character references",
         "<KARNAPPDATA PF=\"" + folder +
             "\" CS=\"&#55;\" S=\"http://new.example/?a=1&amp;b=&#x32;\" AL=\"/&lt;assets&gt; &quot;Z&#xFC;rich&#252;&quot; &apos;\"/>",
         L"http://new.example/?a=1&b=2", L"/<assets> \"Z\u00FCrich\u00FC\" '"},
        {"entities the file declares",
         "<!DOCTYPE KARNAPPDATA [\n<!ENTITY host \"new.example\">\n]>\n<KARNAPPDATA PF=\"" + folder +
             "\" CS=\"7\" S=\"http://&host;\" AL=\"/assets/&host;\"/>",
         L"http://new.example", L"/assets/new.example"},
        {"CRLF between and inside values, tabs",
         "<?xml version=\"1.0\"?>\r\n<!-- kept -->\r\n<KARNAPPDATA\r\n\tPF=\"" + folder +
             "\"\r\n\tCS=\"7\"\r\n\tS=\"http://new.example\"\r\n\tAL=\"/assets/Z\xC3\xBCrich\r\nand\tmore\"\r\n/>\r\n<?after all?>\r\n",
         L"http://new.example", L"/assets/Z\u00FCrich and more"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session->ClearRecords();
        // Most rows expect the same server and cache size, so other values are stored before each
        // load. Otherwise a row that read nothing would pass on the values of the row before.
        store([](dtpKARNAppDataHolder& data) {
            data.server = L"http://old.example";
            data.cacheSize = 12;
            data.assetLocation = L"/old";
        });
        logictest::writeFile(processFolder() / "config.xml", c.bytes);
        const AppScriptRun loaded = run("app.karnLogic.loadPreferences('Local_HOME_config');"
                                        "app.karnLogic.getPreference('S') + '|' + app.karnLogic.getPreference('CS')");
        ASSERT_EQ(loaded.code, kSuccess) << loaded.error;
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(alerts().empty()) << alerts().front().message;
        // The values are asked through the script as well as from the holder below, so both the
        // stored preferences and the way a script sees them are covered.
        EXPECT_EQ(loaded.result, dtpKARNStringUtils::toUTF8(c.server) + "|7");
        EXPECT_EQ(stored().server, c.server);
        EXPECT_EQ(stored().cacheSize, 7);
        EXPECT_EQ(stored().assetLocation, c.assets);
        EXPECT_FALSE(stored().useDefaultAssetPath) << "read from the asset location that was read";
    }
}

// The numbers of a preferences file are checked as the preferences dialog checks its fields,
// in every spelling the file may take: a number within its field's range is read as the dialog
// reads it; any other is refused naming the file, the key and the value, every preference kept
// (a time-out of 0 or of no number would leave every server call waiting for ever). A script's
// setPreference is checked the same way.
TEST_F(AppScriptPreferences, TheNumbersOfAPreferencesFileAreCheckedAsTheDialogChecksThem) {
    const std::string folder = processFolder().string();
    const std::wstring wideFolder = dtpKARNStringUtils::fromUTF8(folder);
    // The two numbers are what the holder must contain after the load. "3e1" is read as 30, and
    // "7.9" loses its fraction and gives 7. A time-out of 3600 and a cache size of 0 are still
    // inside their ranges, and a file that gives no time-out ends at 900.
    const struct {
        const char* name;
        std::string bytes;
        int soapTimeout;
        int cacheSize;
    } taken[] = {
        {"double quotes", "<KARNAPPDATA PF=\"" + folder + "\" STO=\"30\" CS=\"7\"/>", 30, 7},
        {"single quotes", "<KARNAPPDATA PF='" + folder + "' STO='30' CS='7' />", 30, 7},
        {"each quote inside the other", "<KARNAPPDATA PF=\"" + folder + "\" STO='30' CS=\"7\" S=\"http://a/?q='1'\"/>", 30, 7},
        {"declared ISO-8859-1",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<KARNAPPDATA PF=\"" + folder +
             "\" STO=\"30\" CS=\"7\" AL=\"/assets/Z\xFCrich\"/>",
         30, 7},
        {"UTF-8 after its byte order mark", "\xEF\xBB\xBF<KARNAPPDATA PF=\"" + folder + "\" STO=\"30\" CS=\"7\"/>", 30, 7},
        {"UTF-16 big-endian by its byte order mark alone",
         utf16(L"<KARNAPPDATA PF='" + wideFolder + L"' STO='30' CS='7'/>", true), 30, 7},
        {"character references", "<KARNAPPDATA PF=\"" + folder + "\" STO=\"&#51;&#x30;\" CS=\"&#55;\"/>", 30, 7},
        {"entities the file declares",
         "<!DOCTYPE KARNAPPDATA [<!ENTITY t \"30\">]>\n<KARNAPPDATA PF=\"" + folder + "\" STO=\"&t;\" CS=\"7\"/>", 30, 7},
        {"blanks, tabs and line breaks around the number",
         "<KARNAPPDATA PF=\"" + folder + "\"\r\n\tSTO=\"\t30\r\n\" CS=\" 7 \"/>", 30, 7},
        {"a fraction and an exponent, as the dialog reads them",
         "<KARNAPPDATA PF=\"" + folder + "\" STO=\"3e1\" CS=\"7.9\"/>", 30, 7},
        {"the bounds of the ranges", "<KARNAPPDATA PF=\"" + folder + "\" STO=\"3600\" CS=\"0\"/>", 3600, 0},
        {"no time-out: its default", "<KARNAPPDATA PF=\"" + folder + "\" CS=\"7\"/>", 900, 7},
    };
    for (const auto& c : taken) {
        SCOPED_TRACE(c.name);
        session->ClearRecords();
        // The starting values 60 and 12 occur in no row as an expected result, so a number that
        // was not taken from the file is noticed, also in the row that expects the default.
        store([](dtpKARNAppDataHolder& data) {
            data.soapTimeout = 60;
            data.cacheSize = 12;
        });
        logictest::writeFile(processFolder() / "config.xml", c.bytes);
        const AppScriptRun loaded = run("app.karnLogic.loadPreferences('Local_HOME_config');");
        ASSERT_EQ(loaded.code, kSuccess) << loaded.error;
        EXPECT_TRUE(alerts().empty()) << alerts().front().message;
        EXPECT_EQ(stored().soapTimeout, c.soapTimeout);
        EXPECT_EQ(stored().cacheSize, c.cacheSize);
    }

    // The rows sit just outside the limits or are no plain number. 3600 is accepted above and 3601
    // refused here; a cache size of 0 is accepted and -1 refused. "30s" and "1.5.2" begin like
    // numbers, so reading as far as possible and ignoring the rest would let them through.
    const struct {
        const char* key;
        const char* value;
    } refused[] = {
        {"STO", "0"},   {"STO", "abc"}, {"STO", ""},    {"STO", "-5"},   {"STO", "3601"}, {"STO", "30s"},
        {"STO", "nan"}, {"STO", "inf"}, {"STO", "1e9"}, {"CS", "abc"},   {"CS", "-1"},    {"CS", "1001"},
        {"CTO", "0"},   {"CTO", "x"},   {"MDCC", "-1"}, {"MDCC", "1.5.2"}, {"MG", "-1"},  {"MG", "wide"},
    };
    for (const auto& c : refused) {
        // The form in which the message must quote the value, for example STO="0". It has double
        // quotes also when the file was written with single ones.
        const std::string written = std::string(c.key) + "=\"" + c.value + "\"";
        SCOPED_TRACE(written);
        session->ClearRecords();
        store([](dtpKARNAppDataHolder& data) {
            data.soapTimeout = 60;
            data.curlTimeout = 70;
            data.cacheSize = 12;
            data.server = L"http://old.example";
        });
        // Copied after the change above, so the comparison is with the values of this row's start.
        const dtpKARNAppDataHolder before = stored();
        const fs::path file = processFolder() / "config.xml";
        for (const char quote : {'"', '\''}) {
            // Apart from its one number the element is in order and names the current process
            // folder, so the refusal must come from that number. The new server is in the file to
            // show that none of its other values is taken either.
            std::string text = "<KARNAPPDATA PF=\"" + folder + "\" S=\"http://new.example\" " + c.key + "=" + quote +
                               c.value + quote + "/>";
            logictest::writeFile(file, text);
            // The alerts are not cleared between the two quote styles. Counting from here and
            // looking at the last alert keeps the rounds apart.
            const std::size_t toldBefore = alerts().size();
            const AppScriptRun loaded = run("app.karnLogic.loadPreferences('Local_HOME_config');");
            EXPECT_EQ(loaded.error, "Error: loadPreferences failed with error 0xA7A00");
            EXPECT_TRUE(stored() == before) << dtpKARNStringUtils::toUTF8(stored().toString());
            ASSERT_EQ(alerts().size(), toldBefore + 1);
            const std::string& told = alerts().back().message;
            EXPECT_NE(told.find(">" + file.string() + "<"), std::string::npos) << told;
            EXPECT_NE(told.find(written), std::string::npos) << told;
            EXPECT_NE(told.find("the preferences are kept"), std::string::npos) << told;
        }
        // A script setting the same value is refused in the same words.
        const std::size_t toldBefore = alerts().size();
        // The value travels as a script string this time and no file is involved, so just the key
        // and value are looked for in the alert.
        const AppScriptRun set =
            run(std::string("app.karnLogic.setPreference('") + c.key + "', '" + c.value + "')");
        EXPECT_EQ(set.error, "Error: setPreference failed with error 0xA7A00");
        EXPECT_TRUE(stored() == before) << dtpKARNStringUtils::toUTF8(stored().toString());
        ASSERT_EQ(alerts().size(), toldBefore + 1);
        EXPECT_NE(alerts().back().message.find(written), std::string::npos) << alerts().back().message;
    }
    // Blanks around a number are accepted from a script as they are from a file: ' 45 ' is stored
    // as 45.
    ASSERT_EQ(run("app.karnLogic.setPreference('STO', ' 45 ')").code, kSuccess);
    EXPECT_EQ(stored().soapTimeout, 45);
}

// The folders the host works in stay those it started with: a preferences file that names
// another process folder is refused in words, and nothing there or in the host's own folders
// is flushed or deleted. A file outside the host's folders is not read at all.
TEST_F(AppScriptPreferences, AnotherProcessFolderIsRefusedAndTheSameOneLoads) {
    // An open, cached document serves as the witness: a load that flushed the cache would close it
    // or remove its entry.
    UIDRef document;
    ASSERT_EQ(openServerDocument("DOC-PRICELIST", "DTPDocument", 0, &document), kSuccess);
    ASSERT_NE(document.GetDataBase(), nullptr);
    const fs::path sameFile = processFolder() / "same.xml";
    logictest::writeFile(sameFile, preferencesFile(processFolder(), ""));
    ASSERT_EQ(load(sameFile.string()), kSuccess);
    EXPECT_TRUE(session->GetApplication().IsOpen(document.GetDataBase())) << "the same folder keeps the cache";
    EXPECT_NE(cacheEntryOf(document), nullptr);

    const fs::path other = logictest::makeTemporaryFolder("other-process");
    logictest::writeFile(processFolder() / "tmp" / "left-over.txt", "x");
    const fs::path otherFile = processFolder() / "other.xml";
    // The file itself lies inside the current process folder, so its place is no reason to refuse
    // it; the folder it names is. The leading blank puts S on the same line as CS.
    logictest::writeFile(otherFile, preferencesFile(other, " S=\"http://other.example\""));
    logictest::writeFile(other / "tmp" / "stale.txt", "x");
    const std::size_t alertsBefore = alerts().size();
    EXPECT_EQ(load(otherFile.string()), kinKARNScriptFailure);
    ASSERT_EQ(alerts().size(), alertsBefore + 1);
    EXPECT_NE(alerts().back().message.find("the process folder cannot change while the host runs"), std::string::npos)
        << alerts().back().message;
    EXPECT_NE(processFolder(), other);
    EXPECT_NE(stored().server, L"http://other.example") << "nothing of the file is taken";
    // After the refusal the document must still be open and cached, and the files in both tmp
    // folders must still exist. This shows that the folder was checked before anything was flushed
    // or deleted.
    EXPECT_TRUE(session->GetApplication().IsOpen(document.GetDataBase()));
    EXPECT_NE(cacheEntryOf(document), nullptr);
    EXPECT_TRUE(fs::exists(other / "tmp" / "stale.txt"));
    EXPECT_TRUE(fs::exists(processFolder() / "tmp" / "left-over.txt")) << "the clean-up runs at start-up only";

    const fs::path outsideFile = other / "prefs.xml";
    // The reverse of the case before: the process folder named is the current one, but the file
    // lies elsewhere. The refusal can therefore come only from the file's own place.
    logictest::writeFile(outsideFile, preferencesFile(processFolder(), " S=\"http://outside.example\""));
    EXPECT_EQ(load(outsideFile.string()), kinKARNScriptFailure);
    EXPECT_NE(stored().server, L"http://outside.example");
    std::error_code ignored;
    // The overload with an error code does not throw, so a failing clean-up does not fail the
    // test.
    fs::remove_all(other.parent_path(), ignored);
}

// A script logs a preferences element into a log of its own and loads that log: the process
// folder it names is refused in words, and no file of that folder's tmp folder, read-only or
// nested, is deleted.
TEST_F(AppScriptPreferences, APreferencesElementLoggedByTheScriptMovesNoFolderAndDeletesNothing) {
    const fs::path victim = logictest::makeTemporaryFolder("victim");
    // One file directly under tmp, one two folders further down and one in the package folder, so
    // that a deletion reaching just one of these places would be noticed.
    const std::vector<fs::path> files = {victim / "tmp" / "read-only.txt", victim / "tmp" / "a" / "b" / "nested.txt",
                                         victim / "tmp" / "package" / "kept.zip"};
    for (const fs::path& file : files) logictest::writeFile(file, "victim's");
    fs::permissions(files.front(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Sends the messages of the category "prefs" to a log of their own, without a header. The file
    // is given by name alone and is looked for in the logs folder further down.
    const std::string options = "<dtpLogOptions>\n\t<dtpLogFile file=\"prefs.log\" targetName=\"p\" maxsize=\"10M\" "
                                "skipHeader=\"1\" />\n\t<dtpLogRule category=\"prefs\" level=\"debug\" target=\"p\" />\n"
                                "</dtpLogOptions>\n";
    // The options are XML with quotes of their own, so they are encoded in Base64 to fit into an
    // attribute of the action.
    const std::string encoded =
        dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(options.data()), options.size());
    // Escaped once, because the message is an attribute value. Reading the action turns &lt; and
    // &quot; back, and the log then holds a real element beginning with <KARNAPPDATA PF=".
    const std::string logged = "&lt;KARNAPPDATA PF=&quot;" + victim.string() + "/&quot; CS=&quot;7&quot; /&gt;";
    const fs::path preferencesLog = processFolder() / "logs" / "prefs.log";
    // The order counts: the log's options have to be in force before the message is logged, and
    // the message has to be in the file before the file is loaded. As the load fails, the script
    // ends there and the joined result is not reached.
    const AppScriptRun attack = run(
        "var r = [app.karnLogic.xmlAction('<setLogConfig logFileSettings=\"" + encoded + "\"/>'),"
        " app.karnLogic.xmlAction('<log level=\"error\" category=\"prefs\" message=\"" + logged + "\"/>')];"
        "app.karnLogic.loadPreferences('" + preferencesLog.string() + "');"
        "r.join(' ') + ' ' + app.karnLogic.getPreference('PF')");
    // Makes sure the element did get into the log. Without this a log that was not written would
    // fail to load as well, and the test would pass for the wrong reason.
    EXPECT_NE(logictest::readFile(preferencesLog).find("KARNAPPDATA PF=\"" + victim.string()), std::string::npos)
        << "the log holds the element";
    EXPECT_NE(attack.code, kSuccess) << attack.result;
    EXPECT_EQ(attack.error, "Error: loadPreferences failed with error 0xA7A00");
    ASSERT_FALSE(alerts().empty());
    EXPECT_NE(alerts().back().message.find("the process folder cannot change while the host runs"), std::string::npos)
        << alerts().back().message;
    for (const fs::path& file : files) EXPECT_EQ(logictest::readFile(file), "victim's") << file;
    EXPECT_NE(processFolder(), victim);
    // The logged element carries a cache size of 7, so any other value shows that nothing of it
    // was taken.
    EXPECT_NE(stored().cacheSize, 7);

    // The same folder given as a single preference must be refused like the one in a file, and the
    // files are compared again afterwards.
    const AppScriptRun set = run("app.karnLogic.setPreference('PF', '" + victim.string() + "/')");
    EXPECT_EQ(set.error, "Error: setPreference failed with error 0xA7A00");
    EXPECT_NE(processFolder(), victim);
    for (const fs::path& file : files) EXPECT_EQ(logictest::readFile(file), "victim's") << file;
    // The write permission taken away above is given back before the folder is removed.
    fs::permissions(files.front(), fs::perms::owner_all);
    std::error_code ignored;
    fs::remove_all(victim.parent_path(), ignored);
}

// Another process folder stored while the host runs (the preferences dialog's road; a script's
// is refused) takes effect at the next start only: the actions that read and write the
// working files act in the folders the host started with, and nothing of the folder named is
// read, written or deleted.
TEST_F(AppScriptPreferences, TheFileActionsAndTheLogStayInTheProcessFolderTheHostStartedWith) {
    (void)dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::ProcessFolder);  // as the plug-in's start asks
    log().initialise();
    // Remembered before the preference is changed, as the message logged at the end is looked for
    // in this file.
    const fs::path startLog = logFile();
    const fs::path theirs = logictest::makeTemporaryFolder("script-process-folder");
    // Options the log would follow if it read them: every message into a file of their folder.
    const std::string theirOptions =
        "<dtpLogOptions>\n\t<dtpLogFile file=\"theirs.log\" targetName=\"theirs\" maxsize=\"10M\" />\n"
        "\t<dtpLogRule category=\"after the move\" level=\"debug\" target=\"theirs\" />\n</dtpLogOptions>\n";
    // Each file is something that one of the actions below would touch if it followed the stored
    // preference: the options for the log configuration, the log for listing and uploading logs,
    // the package files for clearing, downloading and packing, and the folio for the folio upload.
    const std::vector<std::pair<fs::path, std::string>> planted = {
        {theirs / "inKARNLogOptions.xml", theirOptions},
        {theirs / "logs" / "their.log", "their log"},
        {theirs / "tmp" / "package" / "keep.txt", "keep"},
        {theirs / "tmp" / "package" / "Their.indd", "their document"},
        {theirs / "tmp" / "folio" / "article.folio", "their folio"},
    };
    for (const auto& [file, text] : planted) logictest::writeFile(file, text);
    // Options that keep the log writing into the file it started with.
    const std::string ours = "<dtpLogOptions>\n\t<dtpLogFile file=\"inKARN.0.log\" targetName=\"main\" maxsize=\"10M\" />\n"
                             "\t<dtpLogRule category=\"after the move\" level=\"debug\" target=\"main\" />\n"
                             "</dtpLogOptions>\n";
    const std::string options =
        dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(ours.data()), ours.size());
    // Each request is paired with the beginning of its expected reply. An empty expectation fits
    // any reply; what counts for those rows is that the files in the other folder stay as they
    // were.
    const std::vector<std::pair<std::string, std::string>> actions = {
        {"<setLogConfig logFileSettings=\"" + options + "\"/>", "OK"},
        {"<getLogConfig/>", "PGR0cExvZ09wdGlvbnM+"},  // "<dtpLogOptions>" as the log wrote it again
        {"<uploadLogFile logFileName=\"their.log\"/>", "Error"},
        {"<getLogFileNames/>", ""},
        {"<clearPackageDirectory/>", "OK"},
        {"<downloadFile filePath=\"/BG-1/keep.txt\"/>", ""},
        {"<uploadPackage path=\"/pkg/their.zip\"/>", "Failed to zip package"},
        {"<uploadFolio/>", "Failed to upload folio"},
    };
    // Stored through the holder, because setPreference refuses this change to a script.
    store([&](dtpKARNAppDataHolder& data) {
        data.setProcessFolder(dtpKARNStringUtils::fromUTF8(theirs.string() + "/"));
    });
    // Collects one reply per action in an array and joins them with line breaks, followed by the
    // process folder preference. Eight actions thus give nine parts, which holds as long as no
    // reply contains a line break itself.
    std::string script = "var r = [];";
    for (const auto& action : actions) script += "r.push(app.karnLogic.xmlAction('" + action.first + "'));";
    script += "r.join('\\n') + '\\n' + app.karnLogic.getPreference('PF')";
    const AppScriptRun moved = run(script);
    ASSERT_EQ(moved.code, kSuccess) << moved.error;

    std::vector<std::string> replies;
    std::size_t start = 0;
    // Splits at the line breaks and keeps empty parts, as some actions may answer with nothing:
    // "a", an empty reply and "b" come back as three parts. The text after the last break has no
    // break behind it and is added after the loop.
    for (std::size_t end = moved.result.find('\n'); end != std::string::npos; end = moved.result.find('\n', start)) {
        replies.push_back(moved.result.substr(start, end - start));
        start = end + 1;
    }
    replies.push_back(moved.result.substr(start));
    ASSERT_EQ(replies.size(), actions.size() + 1) << moved.result;
    for (std::size_t i = 0; i < actions.size(); ++i)
        EXPECT_EQ(replies[i].rfind(actions[i].second, 0), 0u) << actions[i].first << " answered " << replies[i];
    EXPECT_EQ(replies.back(), theirs.string() + "/") << "the preference itself is stored";
    // Logged under the category that both sets of options have a rule for. Which file the message
    // lands in tells which options the log follows.
    log().log(dtpLog::Warning, "after the move", "", std::string("logged after the move"), true);
    for (const auto& [file, text] : planted) EXPECT_EQ(logictest::readFile(file), text) << file;
    // Compares the whole tree and not just the planted files, so a file or folder newly made there
    // is found too. The expected set takes each planted file and its parent folders up to the
    // root: tmp/package/keep.txt adds itself, tmp/package and tmp.
    std::set<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(theirs)) files.insert(entry.path());
    std::set<fs::path> expected;
    for (const auto& [file, text] : planted)
        for (fs::path folder = file; folder != theirs; folder = folder.parent_path()) expected.insert(folder);
    EXPECT_EQ(files, expected) << "the log neither read their options nor wrote into their folder";
    const std::string logged = logictest::readFile(startLog);
    EXPECT_NE(logged.find("logged after the move"), std::string::npos) << logged;
    // The server must hold no package under the requested path, which shows that nothing was
    // uploaded before the action reported its failure.
    EXPECT_TRUE(server.server->state().files.get("/pkg/their.zip") == std::nullopt);
    std::error_code ignored;
    fs::remove_all(theirs.parent_path(), ignored);
}

TEST_F(AppScriptPreferences, AZeroOrFalsePreferenceReadsEmpty) {
    store([](dtpKARNAppDataHolder& data) { data.cacheSize = 0; });
    // The brackets make empty values visible in the result. A cache size of 0 and a name that is
    // no preference read the same, so a script cannot tell them apart.
    const AppScriptRun zero = run("'[' + app.karnLogic.getPreference('CS') + '][' + app.karnLogic.getPreference('nothing') + ']'");
    EXPECT_EQ(zero.result, "[][]") << zero.error;
    store([](dtpKARNAppDataHolder& data) { data.cacheSize = 12; });
    EXPECT_EQ(run("app.karnLogic.getPreference('CS')").result, "12");
}

TEST_F(AppScriptPreferences, SettingAPreferenceStoresItOnlyWhenItChanges) {
    const AppScriptRun set = run("app.karnLogic.setPreference('CS', '9'); app.karnLogic.getPreference('CS')");
    EXPECT_EQ(set.result, "9") << set.error;
    EXPECT_EQ(stored().cacheSize, 9);
    // Counts the commands the host has processed, because storing preferences goes through one.
    // Setting the 9 that is already there must succeed without adding another.
    const std::size_t commands = session->GetCommandProcessor().GetProcessedCommands().size();
    EXPECT_EQ(call(FourCharCode("Stsv"), {{FourCharCode("pnam"), text("CS")}, {FourCharCode("Xatv"), text("9")}}), kSuccess);
    EXPECT_EQ(session->GetCommandProcessor().GetProcessedCommands().size(), commands) << "nothing to store";
    // Leaving the value out is a parameter error, not a request to empty the preference.
    EXPECT_EQ(call(FourCharCode("Stsv"), {{FourCharCode("pnam"), text("CS")}}), kinKARNScriptParameterError);
}

// ---- Documents from page plans.

TEST_F(AppScriptObject, APlanWithoutMarketsGivesItsDocument) {
    const std::size_t before = openDocuments().size();
    UIDRef document;
    ASSERT_EQ(call(FourCharCode("iSmp"),
                   {{FourCharCode("iScD"), text("EN")}, {FourCharCode("iSwD"), text("Main")}, {FourCharCode("iSoD"), text("PG-2")}, {FourCharCode("iSot"), text("Planned Page")}},
                   &document),
              kSuccess);
    ASSERT_NE(document.GetDataBase(), nullptr);
    EXPECT_EQ(openDocuments().size(), before + 1);
    // The returned document must be the one the host opened last, so the method does not hand back
    // some other document that was already open.
    EXPECT_EQ(openDocuments().back(), document.GetDataBase());
}

class ServerAppScriptObject : public AppScriptObject {
protected:
    // Passes true for the fixture's server mode; the rest of the set-up is shared with the tests
    // above.
    ServerAppScriptObject() : AppScriptObject(true) {}
};

// On a server the plan's document is saved in the tmp folder the host started with, whatever
// process folder was named since.
TEST_F(ServerAppScriptObject, APlansDocumentIsSavedInTheTmpFolderTheHostStartedWith) {
    // Asked before another process folder is stored, so this is the folder the saved document is
    // expected in.
    const fs::path tmp = dtpKARNStringUtils::toUTF8(dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::TmpFolder));
    const fs::path other = home / "other-process";
    fs::create_directories(other / "tmp");
    dtpKARNAppDataHolder moved(dtpKARNUtils::getKARNAppDataHolder(false));
    moved.setProcessFolder(dtpKARNStringUtils::fromUTF8(other.string() + "/"));
    dtpKARNUtils::setKARNAppDataHolder(moved);
    UIDRef document;
    ASSERT_EQ(call(FourCharCode("iSmp"),
                   {{FourCharCode("iScD"), text("EN")}, {FourCharCode("iSwD"), text("Main")},
                    {FourCharCode("iSoD"), text("PG-2")}, {FourCharCode("iSot"), text("Planned Page")}},
                   &document),
              kSuccess);
    EXPECT_TRUE(fs::is_empty(other / "tmp"));
    std::vector<fs::path> saved;
    // Only InDesign documents are counted, so other files in the tmp folder do not matter. Exactly
    // one is expected, and the check above wants the tmp folder of the newly named process folder
    // to stay empty.
    for (const auto& entry : fs::directory_iterator(tmp))
        if (entry.path().extension() == ".indd") saved.push_back(entry.path());
    EXPECT_EQ(saved.size(), 1u);
}

TEST_F(AppScriptObject, ANestedPriceVariantMakesTheEnclosingMarketsDocumentWithThatPriceOnly) {
    UIDRef document;
    ASSERT_EQ(call(FourCharCode("iSmp"),
                   {{FourCharCode("iScD"), text("EN")}, {FourCharCode("iSwD"), text("Main")}, {FourCharCode("iSoD"), text("PG-1")}, {FourCharCode("iSot"), text("Planned Page")},
                    {FourCharCode("iSvD"), text("V-EUR-TRADE")}},
                   &document),
              kSuccess);
    ASSERT_NE(document.GetDataBase(), nullptr);
    // The outcome is read from the layer names. They must mention EUR, the enclosing market, and
    // TRADE, the price asked for, but not RRP. The names are also joined into one text, which is
    // searched for EUR and printed when a check fails.
    const std::set<std::wstring> layers = inKARNDocumentHelper(document).getLayers(false);
    std::string names;
    bool trade = false;
    bool rrp = false;
    for (const std::wstring& layer : layers) {
        names += dtpKARNStringUtils::toUTF8(layer) + ";";
        trade = trade || layer.find(L"TRADE") != std::wstring::npos;
        rrp = rrp || layer.find(L"RRP") != std::wstring::npos;
    }
    EXPECT_TRUE(trade) << names;
    EXPECT_FALSE(rrp) << names;
    EXPECT_NE(names.find("EUR"), std::string::npos) << names;
}

TEST_F(AppScriptObject, APlanRequestForTwoObjectsOrWithoutATargetFails) {
    ScriptRequestData request(IScriptRequestData::Access::Method);
    // Two objects are refused for both methods with the general failure. A null target or a null
    // request gives the parameter error instead, so the two kinds of misuse can be told apart.
    InterfacePtr<IScript> two = appObject({session->GetWorkspaceRef(), session->GetWorkspaceRef()});
    EXPECT_EQ(provider()->HandleMethod(FourCharCode("iSmp"), &request, two), kinKARNScriptFailure);
    EXPECT_EQ(provider()->HandleMethod(FourCharCode("iSaq"), &request, two), kinKARNScriptFailure);
    EXPECT_EQ(provider()->HandleMethod(FourCharCode("iSmp"), &request, nullptr), kinKARNScriptParameterError);
    EXPECT_EQ(provider()->HandleMethod(FourCharCode("iSod"), nullptr, appObject()), kinKARNScriptParameterError);
}

// ---- The method entry and XML actions.

TEST_F(AppScriptObject, AnUnknownMethodFailsAndIsStillTraced) {
    // Starts as success, so the failure checked below must have come from the call.
    ErrorCode code = kSuccess;
    const std::string logged = loggedWhile([&] { code = call(FourCharCode("zzzz"), {}); });
    EXPECT_EQ(code, kinKARNScriptFailure);
    // The trace writes IDs and results as decimal numbers: 'zzzz' is 0x7A7A7A7A and appears as
    // 2054847098, and the result 0xA7A00 appears as 686592.
    const std::string id = std::to_string(static_cast<int>(FourCharCode("zzzz").Get()));
    EXPECT_NE(logged.find("script method ID " + id + " start"), std::string::npos) << logged;
    EXPECT_NE(logged.find("script method ID " + id + " ended. Result " + std::to_string(0xa7a00)), std::string::npos)
        << logged;
}

TEST_F(AppScriptObject, AnXMLActionAnswersWithTheDispatchersReplyAndIsTimedByName) {
    // The statistics are kept statically, so they are emptied first; an entry found afterwards
    // belongs to this run. It is filed under the script method's name, not under that of the
    // action inside the request.
    dtpPerformance::reset();
    const AppScriptRun action = run("app.karnLogic.xmlAction('<noSuchAction/>')");
    EXPECT_EQ(action.code, kSuccess) << action.error;
    // An action nobody handles is still an answer: the script succeeds and receives the
    // dispatcher's text.
    EXPECT_EQ(action.result, "Action not mapped");
    const auto& statistics = dtpPerformance::getStatistics();
    const auto timed = statistics.find(dtpPerformance::ScriptAction);
    ASSERT_NE(timed, statistics.end());
    EXPECT_TRUE(timed->second.contains(L"xmlAction"));
}

// One step beside the document's requests: an application's request the dispatcher hands to an
// action that reads its start tag on its own is read as the check took it, in every spelling a
// user may write (here a script's log message with a character outside ASCII).
TEST_F(AppScriptObject, AnApplicationsRequestIsReadWholeInEverySpelling) {
    // The log has to be set up first, as the test looks for its messages in the log file.
    log().initialise();
    const recordspellings::Element request{
        "log", {{"level", "error"}, {"category", "spelt"}, {"message", "Z\xC3\xBCrich 3"}}, {}};
    int round = 0;
    for (const recordspellings::Spelling& spelling : recordspellings::wellFormed(request)) {
        SCOPED_TRACE(spelling.name + ": " + spelling.text);
        std::string text = spelling.text;
        // Each spelling's message of its own, to find it in the log.
        const std::string numbered = "Z\xC3\xBCrich " + std::to_string(++round + 100);
        // Replaces the nine bytes of the message, ü taking two, until none is left. Numbering from
        // 101 keeps the loop finite: a bare round number of 3 would put the searched text back in
        // each time and the loop would not end.
        for (std::size_t at = text.find("Z\xC3\xBCrich 3"); at != std::string::npos; at = text.find("Z\xC3\xBCrich 3"))
            text.replace(at, 9, numbered);
        // In this spelling the message is written as references, so the search above does not find
        // it. The request is therefore built anew with the numbered message and then turned into
        // references.
        if (spelling.name == "character references") text = recordspellings::written(recordspellings::referenced(
            {"log", {{"level", "error"}, {"category", "spelt"}, {"message", numbered}}, {}}), '"');
        const AppScriptRun action = run("app.karnLogic.xmlAction(" + recordspellings::scriptLiteral(text) + ")");
        EXPECT_EQ(action.code, kSuccess) << action.error;
        // The number makes sure the message found is this round's, and finding it together with
        // its ü shows that the decoding worked.
        EXPECT_NE(logictest::readFile(logFile()).find(numbered), std::string::npos) << "the message is logged whole";
    }
}

// ---- Narrowing a plan to a price variant.

dtpPagePlan::Variant planVariant(const std::wstring& id, std::vector<dtpPagePlan::Variant> prices = {}) {
    // Builds a variant whose name follows from its ID, so "V-EUR" is called "V-EUR name". Price
    // variants are made with the same function and passed in; without them the list stays empty.
    dtpPagePlan::Variant variant;
    variant.versionObjectID = id;
    variant.name = id + L" name";
    variant.priceVariants = std::move(prices);
    return variant;
}

struct PriceVariantCase {
    const char* name;
    std::wstring asked;
    std::wstring expectedName;
    // The variants kept, each with its price variants.
    std::vector<std::pair<std::wstring, std::vector<std::wstring>>> expected;
};

// Found by the test library through the parameter's type. Failures then print the case's name
// instead of the bytes of the struct.
void PrintTo(const PriceVariantCase& priceCase, std::ostream* out) { *out << priceCase.name; }

class PriceVariantNarrowing : public ::testing::TestWithParam<PriceVariantCase> {};

TEST_P(PriceVariantNarrowing, KeepsTheVariantTheNameFinds) {
    dtpPagePlan plan;
    // V-TRADE is nested in both V-EUR and V-GBP, so asking for it also shows that the first
    // enclosing variant wins. V-DE has no prices and covers the plain case.
    plan.variants = {planVariant(L"V-EUR", {planVariant(L"V-RRP"), planVariant(L"V-TRADE")}),
                     planVariant(L"V-GBP", {planVariant(L"V-TRADE")}), planVariant(L"V-DE")};
    std::wstring name = GetParam().asked;
    // Both arguments are changed in place: the plan loses the variants that were not asked for,
    // and the name may become that of the enclosing variant. The name is therefore copied from the
    // parameter first.
    inKARNLogicCmdScriptProvider::adaptToPriceVariant(plan, name);
    EXPECT_EQ(name, GetParam().expectedName);
    // Asserted rather than expected, because the loop below uses the same index for both lists.
    ASSERT_EQ(plan.variants.size(), GetParam().expected.size());
    for (std::size_t i = 0; i < plan.variants.size(); ++i) {
        EXPECT_EQ(plan.variants[i].versionObjectID, GetParam().expected[i].first);
        std::vector<std::wstring> prices;
        for (const dtpPagePlan::Variant& price : plan.variants[i].priceVariants) prices.push_back(price.versionObjectID);
        EXPECT_EQ(prices, GetParam().expected[i].second);
    }
}

// Asking for V-TRADE leaves one variant, V-EUR, with V-TRADE as its single price, and the name
// becomes V-EUR. Asking for V-EUR itself keeps both of its prices. A name without a match, also
// one differing only in case, leaves all three variants and the name alone. The case names become
// parts of the test names, so they consist of letters.
INSTANTIATE_TEST_SUITE_P(
    AppScriptObject, PriceVariantNarrowing,
    ::testing::Values(
        PriceVariantCase{"AVariantIsKeptWhole", L"V-EUR", L"V-EUR", {{L"V-EUR", {L"V-RRP", L"V-TRADE"}}}},
        PriceVariantCase{"ANestedVariantKeepsItsEnclosingOneAndRenames", L"V-TRADE", L"V-EUR", {{L"V-EUR", {L"V-TRADE"}}}},
        PriceVariantCase{"AVariantWithoutPricesIsKept", L"V-DE", L"V-DE", {{L"V-DE", {}}}},
        PriceVariantCase{"NoMatchChangesNothing",
                         L"V-NONE",
                         L"V-NONE",
                         {{L"V-EUR", {L"V-RRP", L"V-TRADE"}}, {L"V-GBP", {L"V-TRADE"}}, {L"V-DE", {}}}},
        PriceVariantCase{"NamesAreComparedExactly",
                         L"v-eur",
                         L"v-eur",
                         {{L"V-EUR", {L"V-RRP", L"V-TRADE"}}, {L"V-GBP", {L"V-TRADE"}}, {L"V-DE", {}}}}),
    [](const ::testing::TestParamInfo<PriceVariantCase>& info) { return std::string(info.param.name); });

// With nothing to search, the name is handed back as it was given and no variant is made up for
// it.
TEST(AppScriptObjectPlan, APlanWithoutVariantsStaysAsItIs) {
    dtpPagePlan plan;
    std::wstring name = L"V-EUR";
    inKARNLogicCmdScriptProvider::adaptToPriceVariant(plan, name);
    EXPECT_TRUE(plan.variants.empty());
    EXPECT_EQ(name, L"V-EUR");
}

}  // namespace

}  // namespace inkarnlogiccmdscriptprovidertest
