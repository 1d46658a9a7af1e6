// The document cache over the stand-in host and an in-process karn-sim: what it keeps open,
// what it closes and when, what it writes, and what it asks the server.

#include "generic/dtpCachedDoc.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpMount.h"
#include "generic/dtpCachedDocHelper.h"
#include "generic/dtpDocumentCache.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPlaceData.h"
#include "host/doc/LayoutHelper.h"
#include "host/session/Application.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tools/karn-sim/CatalogueModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace dtpcacheddoctest {

namespace {

namespace fs = std::filesystem;
using logictest::LogicDataFixture;
using Mode = dtpCachedDoc::Factory::OpenMode;

// The context of each open, mount request and place request in these tests; the lookups rely on
// the sample catalogue having data for it.
const dtpContextID kContext(L"EN");

std::wstring wide(const std::string& text) { return dtpKARNStringUtils::fromUTF8(text); }

// Goes from the generic document to the host's by casting its helper. A missing helper or one of
// another kind gives an empty reference, which is why the copy tests check the database before
// they use the result.
UIDRef documentOf(const dtpDocument& document) {
    auto* host = dynamic_cast<inKARNDocumentHelper*>(document.getDocumentHelper());
    return host != nullptr ? host->getDocumentUIDRef() : UIDRef();
}

// Starts each test with cache size 0 and the server's default template as source. Tests that need
// an entry to outlast its wrapper raise the size first. The destructor's body runs before the
// members go, so the server still exists while the cache shuts down.
class dtpCachedDocTest : public LogicDataFixture {
protected:
    // The body runs after the member initialisers, so templates already has its value when
    // setPreferences reads it, although it is declared at the end of the class.
    dtpCachedDocTest() { setPreferences(0, dtpKARNAppDataHolder::USE_SERVER_DEFAULT); }
    // The cache outlives every test: it lets its adapters go before the host session ends.
    ~dtpCachedDocTest() override { dtpCachedDoc::shutdownCache(); }

    // Changes a copy of the current preferences and stores it whole, so settings not named here
    // keep their values.
    void setPreferences(int cacheSize, dtpKARNAppDataHolder::PresentationSource source) {
        dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder(false));
        data.cacheSize = cacheSize;
        data.presentationSource = source;
        data.templatePath = wide(templates.string());
        dtpKARNUtils::setKARNAppDataHolder(data);
    }
    // Passes the current presentation source back in, because setPreferences writes both. Only the
    // preference changes here; the eviction test calls tidy afterwards to have the new size
    // applied.
    void setCacheSize(int cacheSize) {
        setPreferences(cacheSize, dtpKARNUtils::getKARNAppDataHolder(false).presentationSource);
    }

    // The bytes of a saved one-page document with the data level, closed again.
    std::string documentBytes(const std::string& name, dtpKARNDocDataHolder::DataChoice level) {
        const UIDRef document = builder.Pages(1).Build();
        dtpKARNDocDataHolder data;
        data.dataLevel = level;
        // The level has to be set before the save, since the tests serve the saved bytes and the
        // cache reads the level from them.
        EXPECT_EQ(setDocData(data, UIDList(document)), kSuccess);
        // Kept apart from the template folder, so that a document made for the server cannot be
        // found as a local template.
        const fs::path file = home / "made" / name;
        fs::create_directories(file.parent_path());
        EXPECT_EQ(LayoutHelper::SaveDocumentAs(document, IDFile(file.string())), kSuccess);
        // A document left open here would add one to the open documents that the raised version
        // test counts before and after it serves the template again.
        EXPECT_EQ(LayoutHelper::CloseDocument(document), kSuccess);
        return logictest::readFile(file);
    }

    // A server document object holding a document file.
    void serve(const std::string& id, const std::string& version = "1",
               dtpKARNDocDataHolder::DataChoice level = dtpKARNDocDataHolder::PRODUCT_TEMPLATE) {
        // The document is built, saved and closed before the catalogue is changed, so the change
        // itself only copies finished bytes.
        const std::string bytes = documentBytes(id + ".kdoc", level);
        // An object already there keeps its type and name and gets new content and a new version,
        // so serving the same id with "2" acts as a raised version. A failed assertion leaves only
        // this function; the calling test goes on.
        ASSERT_TRUE(server.server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            karnsim::CatalogueObject* existing = catalogue.findObject(id);
            if (existing == nullptr) {
                karnsim::CatalogueObject object;
                object.id = id;
                object.type = "DTPDocument";
                object.name = id + ".kdoc";
                EXPECT_TRUE(catalogue.addObject(object));
                // Looked up again so that the content and version below go into the object the
                // catalogue holds and not into the local one.
                existing = catalogue.findObject(id);
            }
            existing->content.assign(bytes.begin(), bytes.end());
            existing->version = version;
        }));
    }

    // The factory hands over a plain pointer that the caller owns. Null means nothing was opened,
    // and destroying the wrapper gives its use of the cache entry back.
    static std::unique_ptr<dtpCachedDoc> open(const std::string& id, Mode mode = dtpCachedDoc::Factory::TEMPLATE) {
        return std::unique_ptr<dtpCachedDoc>(dtpCachedDoc::Factory::open(
            kContext, dtpDBInterface::getMainWorkspaceID(), dtpKARNObjectRef(wide(id), L"DTPDocument"), mode));
    }

    // The mount request for a product in a publication section, in the test's context.
    static dtpMount::Request mountRequest(const std::wstring& product, const std::wstring& section) {
        dtpMount::Request request;
        request.object = dtpKARNObjectRef(product, L"Product");
        request.section = dtpKARNObjectRef(section, L"PublicationSection");
        request.version.context = kContext;
        request.version.workspace = dtpDBInterface::getMainWorkspaceID();
        return request;
    }

    // Asks by database address, so the answer for a closed document is reliable only until another
    // one is opened, which may get the same address.
    bool isOpen(const UIDRef& document) const { return session->GetApplication().IsOpen(document.GetDataBase()); }

    // Finds what the cache wrote by looking for regular files at any depth below the process
    // folder's tmp. The order is the file system's, so tests check that there is one file before
    // they take the first.
    static std::vector<fs::path> downloads() {
        std::vector<fs::path> files;
        const fs::path folder = dtpKARNStringUtils::toUTF8(dtpKARNUtils::getKARNAppDataHolder(false).getProcessFolder());
        std::error_code ignored;
        // With the error code a folder that does not exist yet gives an empty list instead of an
        // exception.
        for (const auto& entry : fs::recursive_directory_iterator(folder / "tmp", ignored)) {
            if (entry.is_regular_file()) files.push_back(entry.path());
        }
        return files;
    }

    // Runs the cache's clean-up at a moment the test chooses, without an open or a release, and
    // holds the cache's mutex meanwhile.
    static void tidy() {
        std::scoped_lock lock(DocumentCache::mutex());
        DocumentCache::it().tidyCache();
    }
    // This is the live list and not a copy: a reference to an entry must not be used after a call
    // that may remove that entry.
    static const std::list<DocumentCache::CachedDocument>& entries() { return DocumentCache::it().entries(); }

    fs::path templates = home / "templates";
    logictest::SampleServerSession server;
};

// ---- Size and eviction.

TEST_F(dtpCachedDocTest, WithCacheSizeZeroAReleasedTemplateClosesAtOnceAndItsFileGoes) {
    serve("TPL-A");
    std::unique_ptr<dtpCachedDoc> doc = open("TPL-A");
    ASSERT_NE(doc, nullptr);
    const UIDRef document = documentOf(*doc);
    EXPECT_TRUE(isOpen(document));
    const std::vector<fs::path> files = downloads();
    ASSERT_EQ(files.size(), 1u);
    // The served bytes were given only a data level, so the object and version found here were put
    // into the document when the cache opened it.
    EXPECT_EQ(docData(document).object, dtpKARNObjectRef(L"TPL-A", L"DTPDocument"));
    EXPECT_EQ(docData(document).version, L"1");

    // This was the only use. With size 0 no idle entry may stay, so the release itself closes the
    // document and no tidy is needed.
    doc.reset();
    EXPECT_FALSE(isOpen(document));
    EXPECT_TRUE(entries().empty());
    // The file goes once the host runs its scheduled commands.
    dtpKARNUtils::flushScheduledCommands();
    EXPECT_FALSE(fs::exists(files.front()));
}

struct Eviction {
    // Also becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores, and no two cases may share one.
    const char* name;
    // Which of the five (0 oldest) stays in use, or is script-managed; -1 none.
    int inUse;
    int scriptManaged;
    // The indices expected to be closed once the size has dropped from 10 to 3.
    std::set<int> closed;
};

// GoogleTest finds this by argument lookup and shows the case's name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const Eviction& c, std::ostream* out) { *out << c.name; }

class dtpCachedDocEvictionTest : public dtpCachedDocTest, public ::testing::WithParamInterface<Eviction> {};

TEST_P(dtpCachedDocEvictionTest, OverTheSizeTheOldestIdleEntriesClose) {
    const Eviction& c = GetParam();
    // Ten is more than the five templates opened below, so nothing is evicted while they load and
    // the age order is simply the loop order.
    setCacheSize(10);
    std::vector<UIDRef> documents;
    std::unique_ptr<dtpCachedDoc> kept;
    for (int i = 0; i < 5; ++i) {
        const std::string id = "TPL-" + std::to_string(i);
        serve(id);
        std::unique_ptr<dtpCachedDoc> doc = open(id);
        ASSERT_NE(doc, nullptr);
        documents.push_back(documentOf(*doc));
        // Has to come before the move below, which would leave doc null if one case asked for
        // both.
        if (i == c.scriptManaged) doc->setScriptManaged();
        // The moved wrapper lives on to the end of the test and keeps its entry in use. The others
        // are destroyed at the end of their turn, which leaves their entries idle.
        if (i == c.inUse) kept = std::move(doc);
    }
    ASSERT_EQ(entries().size(), 5u);

    // Five entries with room for three means two must close. Entries in use or managed by a script
    // count towards the size but are passed over, so with entry 0 held the two oldest idle ones
    // are 1 and 2.
    setCacheSize(3);
    tidy();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(isOpen(documents[static_cast<size_t>(i)]), c.closed.count(i) == 0) << i;
    }
    EXPECT_EQ(entries().size(), 5u - c.closed.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, dtpCachedDocEvictionTest,
                         ::testing::Values(Eviction{"AllIdle", -1, -1, {0, 1}},
                                           Eviction{"OldestInUse", 0, -1, {1, 2}},
                                           Eviction{"OldestScriptManaged", -1, 0, {1, 2}},
                                           Eviction{"NewestInUse", 4, -1, {0, 1}}),
                         [](const ::testing::TestParamInfo<Eviction>& info) { return std::string(info.param.name); });

TEST_F(dtpCachedDocTest, ANegativeSizeNeverEvicts) {
    setCacheSize(-1);
    serve("TPL-A");
    // The wrapper is a temporary that is gone at the end of this statement, so the entry is
    // already idle when the checks run and only the negative size keeps it.
    const UIDRef document = documentOf(*open("TPL-A"));
    EXPECT_TRUE(isOpen(document));
    EXPECT_EQ(entries().size(), 1u);
}

TEST_F(dtpCachedDocTest, ADocumentTheUserClosedLeavesAtTheNextTidyAndItsWrapperStaysHarmless) {
    serve("TPL-A");
    std::unique_ptr<dtpCachedDoc> doc = open("TPL-A");
    ASSERT_NE(doc, nullptr);
    // Closes the document through the host, past the cache. The entry therefore stays in the list,
    // still counted as used, until the next tidy notices.
    ASSERT_EQ(LayoutHelper::CloseDocument(documentOf(*doc)), kSuccess);
    ASSERT_EQ(entries().size(), 1u);
    const std::string logged = loggedWhile([] { tidy(); });
    EXPECT_NE(logged.find("Document gone away but was still in use"), std::string::npos) << logged;
    EXPECT_TRUE(entries().empty());
    // The wrapper now gives back a use of an entry that no longer exists, which must neither fail
    // nor bring an entry back.
    doc.reset();
    EXPECT_TRUE(entries().empty());
}

// ---- What is asked and written.

TEST_F(dtpCachedDocTest, ASecondOpenOfAnUnchangedTemplateWritesNothingAndSharesTheDocument) {
    serve("TPL-A");
    std::unique_ptr<dtpCachedDoc> first = open("TPL-A");
    ASSERT_NE(first, nullptr);
    const std::vector<fs::path> files = downloads();
    ASSERT_EQ(files.size(), 1u);
    const std::string written = logictest::readFile(files.front());
    const auto writtenAt = fs::last_write_time(files.front());
    // Taken after the first open, so the difference below belongs to the second open alone: one
    // read that asks the server about the object and leads to no new file.
    const std::size_t reads = server.objectReads();

    std::unique_ptr<dtpCachedDoc> second = open("TPL-A");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(server.objectReads(), reads + 1);
    EXPECT_EQ(documentOf(*second), documentOf(*first));
    EXPECT_EQ(downloads(), files);
    EXPECT_EQ(logictest::readFile(files.front()), written);
    // Equal bytes would also result from writing the same content again; the unchanged time rules
    // that out.
    EXPECT_EQ(fs::last_write_time(files.front()), writtenAt);
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries().front().refCount, 2);
}

TEST_F(dtpCachedDocTest, ARaisedVersionClosesTheOldDocumentAndDeletesItsFile) {
    // With size 0 the old document would close as soon as its wrapper went, and the test could not
    // show that the new version is what closes it.
    setCacheSize(5);
    serve("TPL-A");
    UIDRef old;
    {
        std::unique_ptr<dtpCachedDoc> first = open("TPL-A");
        ASSERT_NE(first, nullptr);
        old = documentOf(*first);
    }
    ASSERT_TRUE(isOpen(old));
    const std::vector<fs::path> oldFiles = downloads();
    ASSERT_EQ(oldFiles.size(), 1u);

    // Counts the old document. The second open adds the fresh one and must close the old one, so
    // the number stays the same.
    const std::size_t openBefore = session->GetApplication().GetDocuments().size();

    serve("TPL-A", "2");
    std::unique_ptr<dtpCachedDoc> fresh = open("TPL-A");
    ASSERT_NE(fresh, nullptr);
    // The fresh document may take the old one's freed address, so the old one's handle cannot tell
    // whether it is still open: the count can.
    EXPECT_EQ(session->GetApplication().GetDocuments().size(), openBefore);
    dtpKARNUtils::flushScheduledCommands();
    EXPECT_FALSE(fs::exists(oldFiles.front()));
    ASSERT_EQ(downloads().size(), 1u);
    EXPECT_NE(downloads().front(), oldFiles.front());
    EXPECT_EQ(docData(documentOf(*fresh)).version, L"2");
    EXPECT_EQ(entries().size(), 1u);
}

TEST_F(dtpCachedDocTest, DuringRefreshSuppressionASecondOpenMakesNoServerCall) {
    serve("TPL-A");
    std::unique_ptr<dtpCachedDoc> first;
    std::size_t reads = 0;
    {
        // Holds until the end of the block. The first open still fetches the template, as the
        // cache has nothing yet; the second must be answered from the entry without a read.
        dtpCachedDoc::RefreshSuppress suppress(L"run-1");
        first = open("TPL-A");
        ASSERT_NE(first, nullptr);
        reads = server.objectReads();
        std::unique_ptr<dtpCachedDoc> second = open("TPL-A");
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(server.objectReads(), reads);
        EXPECT_EQ(documentOf(*second), documentOf(*first));
        // Checked inside the block because the second wrapper gives its use back at the closing
        // brace.
        EXPECT_EQ(entries().front().refCount, 2);
    }
    std::unique_ptr<dtpCachedDoc> third = open("TPL-A");
    ASSERT_NE(third, nullptr);
    // The count was taken after the first open and the second added nothing, so the one extra read
    // is this third open, made after the suppression ended.
    EXPECT_EQ(server.objectReads(), reads + 1);
    EXPECT_EQ(documentOf(*third), documentOf(*first));
}

TEST_F(dtpCachedDocTest, WhatDoesNotGiveOneOpenableAssetOpensNothing) {
    // Unknown: the server's status says so, and nothing is reported.
    EXPECT_EQ(open("NO-SUCH"), nullptr);
    // A classification has no asset.
    EXPECT_EQ(open("CL-FOOT"), nullptr);
    EXPECT_TRUE(alerts().empty());
    // A picture is not a document: the host says so, and so does the cache.
    EXPECT_EQ(open("IMG-1002"), nullptr);
    // Stops the test before back() is called on an empty list. More than one alert may have come,
    // and the cache's own is expected last.
    ASSERT_FALSE(alerts().empty());
    EXPECT_EQ(alerts().back().message,
              "The document the server sent could not be opened; it may be damaged:\nIMG-1002 (DTPDocument)");
    EXPECT_TRUE(entries().empty());
}

// ---- Wrappers whose entry has gone.

TEST_F(dtpCachedDocTest, AWrapperReleasedAfterAFlushChangesNothing) {
    setCacheSize(5);
    serve("TPL-A");
    serve("TPL-B");
    std::unique_ptr<dtpCachedDoc> stale = open("TPL-A");
    ASSERT_NE(stale, nullptr);
    const UIDRef staleDocument = documentOf(*stale);
    // Closes the served template although a wrapper still uses it, unlike a local template, which
    // a flush only forgets. The check that it is closed comes before the next open, while its
    // address cannot have been reused.
    dtpCachedDoc::flushCache();
    EXPECT_FALSE(isOpen(staleDocument));
    EXPECT_TRUE(entries().empty());

    std::unique_ptr<dtpCachedDoc> fresh = open("TPL-B");
    ASSERT_NE(fresh, nullptr);
    // Both calls go through a wrapper whose entry the flush removed. Were they applied to the
    // entry now in the list, TPL-B would be marked or lose its only use.
    stale->setScriptManaged();
    stale.reset();
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries().front().refCount, 1);
    EXPECT_FALSE(entries().front().scriptManaged);
    EXPECT_TRUE(isOpen(documentOf(*fresh)));
}

TEST_F(dtpCachedDocTest, AReleaseCountsOnlyForTheEntryOfItsSerialNumber) {
    setCacheSize(5);
    serve("TPL-A");
    std::unique_ptr<dtpCachedDoc> doc = open("TPL-A");
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(entries().size(), 1u);
    // A copy, so that helper and serial stay usable whatever the calls below do to the list.
    const DocumentCache::CachedDocument entry = entries().front();
    // What a wrapper of an earlier entry at the same address would give back.
    DocumentCache::it().release(entry.helper, entry.serial + 1);
    DocumentCache::it().setScriptManaged(entry.helper, entry.serial + 1);
    EXPECT_EQ(entries().front().refCount, 1);
    EXPECT_FALSE(entries().front().scriptManaged);
    // The real wrapper carries the matching serial, so this release does count: uses go from 1 to
    // 0, and size 5 lets the idle entry stay.
    doc.reset();
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries().front().refCount, 0);
}

TEST_F(dtpCachedDocTest, ACopyIsASecondDocumentTheCacheDoesNotKnow) {
    serve("TPL-A");
    std::unique_ptr<dtpCachedDoc> doc = open("TPL-A");
    ASSERT_NE(doc, nullptr);
    {
        dtpDocument copy = doc->openCopy();
        const UIDRef copied = documentOf(copy);
        ASSERT_NE(copied.GetDataBase(), nullptr);
        EXPECT_NE(copied, documentOf(*doc));
        EXPECT_TRUE(isOpen(copied));
        // The cache has no entry for the copy and will not close it, so whoever asked for the copy
        // has to.
        LayoutHelper::CloseDocument(copied);
    }
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries().front().refCount, 1);
}

// ---- Place requests.

dtpPlaceData placeRequest(const std::string& object, dtpPlaceData::MountType type, const std::string& name) {
    dtpPlaceData request;
    request.appendItem(dtpKARNObjectRef(wide(object), L"Product"));
    request.mountType = type;
    // The mount type decides how this is read: a file name in the template folder for
    // TEMPLATE_FILE, an object id for SERVER_LAYOUT. Opening may rewrite both fields, so tests
    // look at the request again afterwards.
    request.mountSource = wide(name);
    dtpVersionDetail version;
    version.context = kContext;
    version.workspace = dtpDBInterface::getMainWorkspaceID();
    request.setVersionDetail(version);
    return request;
}

TEST_F(dtpCachedDocTest, ACopyAfterTheEntryLeftTheCacheComesFromTheDocumentItself) {
    setPreferences(0, dtpKARNAppDataHolder::USE_LOCAL);
    logictest::writeFile(templates / "local.kdoc", documentBytes("local.kdoc", dtpKARNDocDataHolder::PRODUCT_TEMPLATE));
    dtpDocument destination(nullptr);
    dtpPlaceData request = placeRequest("P-1002", dtpPlaceData::TEMPLATE_FILE, "local.kdoc");
    std::unique_ptr<dtpCachedDoc> doc(dtpCachedDoc::Factory::open(request, destination));
    ASSERT_NE(doc, nullptr);
    // A flush forgets a local template, and deletes its adapter, but leaves it open.
    dtpCachedDoc::flushCache();
    ASSERT_TRUE(isOpen(documentOf(*doc)));
    // The entry and its adapter are gone by now, so the copy can only be made from the document
    // the wrapper still refers to.
    dtpDocument copy = doc->openCopy();
    const UIDRef copied = documentOf(copy);
    ASSERT_NE(copied.GetDataBase(), nullptr);
    EXPECT_NE(copied, documentOf(*doc));
    LayoutHelper::CloseDocument(copied);
    EXPECT_TRUE(entries().empty());
}

TEST_F(dtpCachedDocTest, APlaceRequestForAServerLayoutIgnoresThePresentationSource) {
    serve("TPL-A");
    dtpDocument destination(nullptr);
    dtpPlaceData request = placeRequest("P-1002", dtpPlaceData::SERVER_LAYOUT, "TPL-A");
    std::unique_ptr<dtpCachedDoc> doc(dtpCachedDoc::Factory::open(request, destination));
    ASSERT_NE(doc, nullptr);
    // The preferences ask for the server's default, which for P-1002 in the sample is TPL-P1002.
    // Getting TPL-A shows that the layout named in the request came first.
    EXPECT_EQ(docData(documentOf(*doc)).object.objectID, L"TPL-A");
    EXPECT_EQ(request.mountType, dtpPlaceData::SERVER_LAYOUT);
    EXPECT_EQ(request.mountSource, L"TPL-A");
}

TEST_F(dtpCachedDocTest, APlaceRequestForALocalTemplateOpensItOnceFromTheTemplateFolder) {
    setPreferences(0, dtpKARNAppDataHolder::USE_LOCAL);
    const std::string bytes = documentBytes("local.kdoc", dtpKARNDocDataHolder::PRODUCT_TEMPLATE);
    logictest::writeFile(templates / "local.kdoc", bytes);
    dtpDocument destination(nullptr);
    dtpPlaceData request = placeRequest("P-1002", dtpPlaceData::TEMPLATE_FILE, "local.kdoc");
    std::unique_ptr<dtpCachedDoc> first(dtpCachedDoc::Factory::open(request, destination));
    ASSERT_NE(first, nullptr);
    std::unique_ptr<dtpCachedDoc> second(dtpCachedDoc::Factory::open(request, destination));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(documentOf(*second), documentOf(*first));
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries().front().refCount, 2);
    // This flag is what sets a local template apart at a flush: its entry is dropped while the
    // document stays open.
    EXPECT_FALSE(entries().front().closeOnFlush);

    // A flush forgets a local template but leaves it open.
    const UIDRef document = documentOf(*first);
    dtpCachedDoc::flushCache();
    EXPECT_TRUE(isOpen(document));
    EXPECT_TRUE(fs::exists(templates / "local.kdoc"));
}

// One case: the level the default template is served with, and the mount type and source the
// request must hold after the open.
struct DefaultTemplate {
    const char* name;
    dtpKARNDocDataHolder::DataChoice level;
    dtpPlaceData::MountType mountType;
    const wchar_t* mountSource;
};

void PrintTo(const DefaultTemplate& c, std::ostream* out) { *out << c.name; }

class dtpCachedDocDefaultTemplateTest : public dtpCachedDocTest,
                                        public ::testing::WithParamInterface<DefaultTemplate> {};

TEST_P(dtpCachedDocDefaultTemplateTest, TheDataLevelDecidesWhetherTheRequestBecomesAServerLayout) {
    const DefaultTemplate& c = GetParam();
    serve("TPL-D", "1", c.level);
    ASSERT_TRUE(server.server->state().catalogue.modify([](karnsim::Catalogue& catalogue) {
        // Replaces the default template the sample gives this product, so that the level under
        // test is the one served above.
        catalogue.findObject("P-1002")->defaultTemplate = karnsim::AssetLink{"varel.asset.content", "TPL-D", {}, {}};
    }));
    dtpDocument destination(nullptr);
    dtpPlaceData request = placeRequest("P-1002", dtpPlaceData::TEMPLATE_FILE, "local.kdoc");
    std::unique_ptr<dtpCachedDoc> doc(dtpCachedDoc::Factory::open(request, destination));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(docData(documentOf(*doc)).object.objectID, L"TPL-D");
    // The request went in as TEMPLATE_FILE with local.kdoc. Page data turns it into SERVER_LAYOUT
    // with TPL-D, while a product template leaves both fields alone, though TPL-D is the document
    // opened in either case.
    EXPECT_EQ(request.mountType, c.mountType);
    EXPECT_EQ(request.mountSource, c.mountSource);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, dtpCachedDocDefaultTemplateTest,
    ::testing::Values(DefaultTemplate{"PageData", dtpKARNDocDataHolder::PAGE_DATA, dtpPlaceData::SERVER_LAYOUT, L"TPL-D"},
                      DefaultTemplate{"ProductTemplate", dtpKARNDocDataHolder::PRODUCT_TEMPLATE,
                                      dtpPlaceData::TEMPLATE_FILE, L"local.kdoc"}),
    [](const ::testing::TestParamInfo<DefaultTemplate>& info) { return std::string(info.param.name); });

// The sample catalogue's default template of P-1002 is a layout of page data.
TEST_F(dtpCachedDocTest, PlacingP1002WithTheServerDefaultMountsItsSampleLayoutAsItIs) {
    dtpDocument destination(nullptr);
    dtpPlaceData request = placeRequest("P-1002", dtpPlaceData::TEMPLATE_FILE, "local.kdoc");
    std::unique_ptr<dtpCachedDoc> doc(dtpCachedDoc::Factory::open(request, destination));
    ASSERT_NE(doc, nullptr);
    const dtpKARNDocDataHolder data = docData(documentOf(*doc));
    EXPECT_EQ(data.object.objectID, L"TPL-P1002");
    EXPECT_EQ(data.dataLevel, dtpKARNDocDataHolder::PAGE_DATA);
    EXPECT_EQ(request.mountType, dtpPlaceData::SERVER_LAYOUT);
    EXPECT_EQ(request.mountSource, L"TPL-P1002");
}

// The sample catalogue's footwear section mounts its products with the modular product template.
TEST_F(dtpCachedDocTest, TheMountSettingsOfTheFootwearOwnTheirTemplate) {
    setCacheSize(5);
    const dtpMount::Request request = mountRequest(L"P-1001", L"SEC-FOOT");
    dtpMount::Response response;
    dtpCachedDoc::Factory::openMountSettings(request, kContext, response);
    ASSERT_EQ(response.infos.size(), 1u);
    // Still owned by the response's info, so it must not be deleted here and is valid only as long
    // as that info.
    dtpCachedDoc* doc = response.infos[0].getCachedDoc();
    ASSERT_NE(doc, nullptr);
    const UIDRef document = documentOf(*doc);
    EXPECT_EQ(docData(document).object.objectID, L"TPL-MODULES");
    EXPECT_EQ(docData(document).dataLevel, dtpKARNDocDataHolder::PRODUCT_TEMPLATE);
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries().front().refCount, 1);

    // Asked again, the server leaves the content out and the cache hands on the same document.
    const std::size_t files = downloads().size();
    dtpMount::Response again;
    dtpCachedDoc::Factory::openMountSettings(request, kContext, again);
    ASSERT_EQ(again.infos.size(), 1u);
    ASSERT_NE(again.infos[0].getCachedDoc(), nullptr);
    EXPECT_EQ(documentOf(*again.infos[0].getCachedDoc()), document);
    EXPECT_EQ(downloads().size(), files);
    // Each response holds a use of its own, so the shared entry counts two.
    EXPECT_EQ(entries().front().refCount, 2);

    // Clearing the infos destroys their wrappers and takes the uses from 2 to 0. The entry can
    // still be read afterwards because size 5 keeps it.
    response.infos.clear();
    again.infos.clear();
    EXPECT_EQ(entries().front().refCount, 0);
}

// A local template has no server object: a setting that names no mount object must not
// take it for its own.
TEST_F(dtpCachedDocTest, AMountSettingWithoutAMountObjectOpensNoTemplate) {
    setPreferences(5, dtpKARNAppDataHolder::USE_LOCAL);
    logictest::writeFile(templates / "local.kdoc", documentBytes("local.kdoc", dtpKARNDocDataHolder::PRODUCT_TEMPLATE));
    dtpDocument destination(nullptr);
    dtpPlaceData place = placeRequest("P-1002", dtpPlaceData::TEMPLATE_FILE, "local.kdoc");
    std::unique_ptr<dtpCachedDoc> local(dtpCachedDoc::Factory::open(place, destination));
    ASSERT_NE(local, nullptr);
    ASSERT_EQ(entries().size(), 1u);
    // The condition the test depends on: the local entry's object is empty, just like the mount
    // object missing from the setting below, so a plain comparison would match them.
    ASSERT_TRUE(entries().front().helper->getBasicData().object.empty());
    ASSERT_TRUE(server.server->state().catalogue.modify([](karnsim::Catalogue& catalogue) {
        karnsim::MountSettings settings;
        settings.sectionID = "SEC-BARE";
        settings.status = "OK";
        karnsim::MountInfo info;
        info.mountOption = 1;
        info.objectTypeID = "Product";
        // Added without a mount object, so the answer has one info but names no template for it.
        settings.infos.push_back(info);
        catalogue.mountSettings.push_back(settings);
    }));
    const dtpMount::Request request = mountRequest(L"P-1002", L"SEC-BARE");

    dtpMount::Response response;
    dtpCachedDoc::Factory::openMountSettings(request, kContext, response);

    ASSERT_EQ(response.infos.size(), 1u);
    EXPECT_EQ(response.infos[0].getCachedDoc(), nullptr);
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries().front().refCount, 1) << "the local template is not taken again";
    // Asks the cache directly with an empty asset, which must find nothing although an entry with
    // an empty object is in the list.
    EXPECT_EQ(DocumentCache::it().find(dtpAssetDetail(), dtpCachedDoc::Factory::TEMPLATE), nullptr);
}

TEST_F(dtpCachedDocTest, MountSettingsAsPresentationKeepOnlyTheUseOfTheTemplateReturned) {
    setPreferences(5, dtpKARNAppDataHolder::USE_SERVER_RULES);
    serve("TPL-A");
    serve("TPL-B");
    ASSERT_TRUE(server.server->state().catalogue.modify([](karnsim::Catalogue& catalogue) {
        karnsim::MountSettings settings;
        settings.status = "OK";
        // A placement asks without a section, which only settings for the object answer.
        settings.objectID = "P-1002";
        // Two infos fit the same product, and the second one's template is the one returned. The
        // first is opened on the way, and its use must be given back.
        for (const char* id : {"TPL-A", "TPL-B"}) {
            karnsim::MountInfo info;
            info.mountOption = 1;
            info.objectTypeID = "Product";
            info.mountObject = karnsim::AssetLink{"varel.asset.content", id, {}, {}};
            settings.infos.push_back(info);
        }
        catalogue.mountSettings.push_back(settings);
    }));
    dtpDocument destination(nullptr);
    dtpPlaceData request = placeRequest("P-1002", dtpPlaceData::TEMPLATE_FILE, "local.kdoc");
    std::unique_ptr<dtpCachedDoc> doc(dtpCachedDoc::Factory::open(request, destination));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(docData(documentOf(*doc)).object.objectID, L"TPL-B");
    // Size 5 keeps TPL-A in the list after its use has ended, so its count of 0 can be checked
    // beside the 1 of TPL-B.
    ASSERT_EQ(entries().size(), 2u);
    for (const DocumentCache::CachedDocument& entry : entries()) {
        const std::wstring id = entry.helper->getBasicData().object.objectID;
        EXPECT_EQ(entry.refCount, id == L"TPL-B" ? 1 : 0) << dtpKARNStringUtils::toUTF8(id);
    }
}

// The publication template of the sample publication (PUB-2024 names TPL-PUB), reached from a
// page plan and from an object below the publication.
TEST_F(dtpCachedDocTest, ThePublicationTemplateOpensFromAPlanAndFromAnObjectBelowThePublication) {
    serve("TPL-PUB");
    ASSERT_TRUE(server.server->state().catalogue.modify([](karnsim::Catalogue& catalogue) {
        // Only the plan is given the template here; the route from the section relies on the
        // publication already in the sample.
        catalogue.findObject("PG-1")->pagePlan->publicationTemplateObjectID = "TPL-PUB";
    }));
    const dtpWorkspaceID& workspace = dtpDBInterface::getMainWorkspaceID();
    std::unique_ptr<dtpCachedDoc> fromPlan(dtpCachedDoc::Factory::openPlanPublicationTemplate(
        kContext, workspace, dtpKARNObjectRef(L"PG-1", L"Planned Page")));
    ASSERT_NE(fromPlan, nullptr);
    EXPECT_EQ(docData(documentOf(*fromPlan)).object.objectID, L"TPL-PUB");

    std::unique_ptr<dtpCachedDoc> fromSection(dtpCachedDoc::Factory::openPublicationTemplateFromVersion(
        kContext, workspace, dtpKARNObjectRef(L"SEC-FOOT", L"PublicationSection")));
    ASSERT_NE(fromSection, nullptr);
    // Both routes end at the same server object, so the second open shares the first one's entry
    // and brings its uses to 2.
    EXPECT_EQ(documentOf(*fromSection), documentOf(*fromPlan));
    EXPECT_TRUE(alerts().empty());
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries().front().refCount, 2);
}

TEST_F(dtpCachedDocTest, AVersionWithoutAPublicationReportsThePublicationTemplateFailure) {
    std::unique_ptr<dtpCachedDoc> doc(dtpCachedDoc::Factory::openPublicationTemplateFromVersion(
        kContext, dtpDBInterface::getMainWorkspaceID(), dtpKARNObjectRef(L"NO-SUCH", L"Version")));
    EXPECT_EQ(doc, nullptr);
    // A missing publication template is reported once, whereas opening an unknown template by its
    // id gives null without an alert.
    ASSERT_EQ(alerts().size(), 1u);
}

}  // namespace

}  // namespace dtpcacheddoctest
