/*
 * Checks what saving a catalogue leaves on disk and what a later load or server start makes of it.
 * The first group works on the library calls directly: save, load again, compare the rendering.
 * The second group runs small scenarios against copies of a sample catalogue, where a helper notes
 * what a client was told, another process may be ended part way through a write or a start, and a
 * new server is then compared with those notes. File snapshots, journal text and recorded sync
 * steps show what changed and in which order. Processes that are to die are forked, so the test
 * process itself lives on to look at what they left.
 */
#include "tools/karn-sim/CatalogueFolder.h"
#include "tools/karn-sim/CatalogueOwnFiles.h"
#include "tools/karn-sim/CatalogueStore.h"
#include "tools/karn-sim/CatalogueWrites.h"
#include "tools/karn-sim/FileUtil.h"
#include "tools/karn-sim/Server.h"
#include "tools/karn-sim/XmlRecordSplice.h"

#include "HttpTestClient.h"
#include "SampleServerFixture.h"
#include "SoapClient.h"
#include "KeptFolder.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace karnsim::cataloguesavetest {
namespace {

// The sample is shared by the tests, so it serves as a template: it is loaded from here, and
// whatever is to be written goes to a TempFolder or to a copy of the sample inside one.
const std::filesystem::path kSample = KARN_SIM_SAMPLE_CATALOGUE;

// A file that cannot be read is recorded as a test failure with the reader's message, but the test
// goes on with whatever bytes were filled in, so a comparison that follows may fail as well.
std::string fileText(const std::filesystem::path& path)
{
    std::string bytes;
    std::string error;
    EXPECT_TRUE(readFileBytes(path, bytes, error)) << error;
    return bytes;
}

// The round trip is judged by rendering both catalogues and comparing the results, which covers
// the records without naming their fields here. Object content and type icons are bytes, so one
// sample of each is compared directly as well.
TEST(KarnSimCatalogueSave, WritingAndReadingBackKeepsEveryRecord)
{
    CatalogueLoad original = loadCatalogue(kSample);
    ASSERT_TRUE(original.ok());
    test::TempFolder folder;
    std::string error;
    ASSERT_TRUE(saveCatalogue(original.catalogue, folder.path(), error)) << error;

    CatalogueLoad reread = loadCatalogue(folder.path());
    // Each load error becomes a failure of its own instead of one assertion on ok(), so a broken
    // save shows its whole list of messages in a single run.
    for (const std::string& message : reread.errors) {
        ADD_FAILURE() << message;
    }
    EXPECT_EQ(renderCatalogue(reread.catalogue), renderCatalogue(original.catalogue));
    EXPECT_EQ(reread.catalogue.findObject("IMG-1004")->content, original.catalogue.findObject("IMG-1004")->content);
    EXPECT_EQ(reread.catalogue.findUserType("UT-Tent")->icon, original.catalogue.findUserType("UT-Tent")->icon);
}

// Rendering the same catalogue twice must give equal results, because skipping unchanged files
// depends on it: if the order of records varied between two renderings, a save without changes
// would still find different bytes.
TEST(KarnSimCatalogueSave, OutputIsDeterministicAndUnchangedFilesAreNotRewritten)
{
    CatalogueLoad load = loadCatalogue(kSample);
    ASSERT_TRUE(load.ok());
    EXPECT_EQ(renderCatalogue(load.catalogue), renderCatalogue(load.catalogue));

    test::TempFolder folder;
    std::string error;
    ASSERT_TRUE(saveCatalogue(load.catalogue, folder.path(), error)) << error;
    const auto products = folder.path() / "objects" / "products.xml";
    const auto before = std::filesystem::last_write_time(products);
    // Moving the file's time back one hour makes a rewrite visible even where the file system
    // keeps coarse times. With a first save at 12:00 the file is set to 11:00; a second save that
    // rewrote it would bring it back to about 12:00 and fail the comparison.
    std::filesystem::last_write_time(products, before - std::chrono::hours(1));
    ASSERT_TRUE(saveCatalogue(load.catalogue, folder.path(), error)) << error;
    EXPECT_EQ(std::filesystem::last_write_time(products), before - std::chrono::hours(1));
}

// Starts from a catalogue built by hand, holding one type and one object, so the presence or
// absence of each file can be traced to a section that has or lacks records.
TEST(KarnSimCatalogueSave, EmptySectionsCreateNoFilesAndNewObjectsGetTheirOwnFile)
{
    Catalogue catalogue;
    // One object type is enough to make types.xml appear. No tasks and no layout are added, which
    // is why workflow.xml and layout.xml must stay absent further down.
    catalogue.objectTypes.push_back(ObjectType{"Product", "Product", "product", 1, {}, {}, {}});
    CatalogueObject product;
    product.id = "P-NEW";
    product.type = "Product";
    product.name = "New & <improved>";
    ASSERT_TRUE(catalogue.addObject(product));
    // The second add uses the same id and must be refused. Ids are the key findObject looks
    // records up by, so a duplicate would make the lookup ambiguous.
    EXPECT_FALSE(catalogue.addObject(product));

    test::TempFolder folder;
    std::string error;
    ASSERT_TRUE(saveCatalogue(catalogue, folder.path(), error)) << error;
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "catalogue.xml"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "types.xml"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "workflow.xml"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "layout.xml"));
    // An object that came from no file has no place to go back to, so it gets objects/written/
    // plus its id plus .xml. The name is looked for in escaped form, since a raw & or < in an
    // attribute would leave a file no XML parser accepts.
    EXPECT_NE(fileText(folder.path() / "objects" / "written" / "P-NEW.xml").find("name=\"New &amp; &lt;improved&gt;\""),
              std::string::npos);

    // Loading again proves the other half of the escaping: the reader must turn the references
    // back, so the name comes out with its plain & and angle brackets and not escaped twice.
    CatalogueLoad reread = loadCatalogue(folder.path());
    ASSERT_TRUE(reread.ok()) << reread.errors.front();
    EXPECT_EQ(reread.catalogue.findObject("P-NEW")->name, "New & <improved>");
}

// Runs the same change twice on one folder, first with persist off and then with it on. In both
// runs the store serves the new value; what differs is whether products.xml changes.
TEST(KarnSimCatalogueStore, PersistingChangesWritesTheFolderAndOnlyThen)
{
    test::TempFolder folder;
    std::filesystem::copy(kSample, folder.path(), std::filesystem::copy_options::recursive);
    const std::string productsBefore = fileText(folder.path() / "objects" / "products.xml");

    // The order matters. The run without persist must come first, while the file is still as
    // copied; after the persisting run the file differs from productsBefore for good, and a run
    // expecting no change would fail on that.
    for (bool persist : {false, true}) {
        CatalogueLoad load = loadCatalogue(folder.path());
        ASSERT_TRUE(load.ok());
        CatalogueStore store(std::move(load.catalogue), test::keptFolder(folder.path()), persist);
        std::string error;
        ASSERT_TRUE(store.modify(
            [](Catalogue& c) {
                // The value is set through the object's pointer, so the callback itself tells the
                // catalogue which object changed. The tests further down go through
                // writeAttributeValue or storeDocument and make no such call of their own.
                c.findObject("P-1002")->values.at(0).texts = {"Summit Lite 2"};
                c.noteObjectChanged("P-1002");
            },
            &error))
            << error;
        EXPECT_EQ(store.read([](const Catalogue& c) { return c.findObject("P-1002")->values.at(0).texts.at(0); }),
                  "Summit Lite 2");
        const std::string productsAfter = fileText(folder.path() / "objects" / "products.xml");
        // Compares two truth values: with persist false the bytes must be equal (true == true),
        // with persist true they must differ (false == false). One line thus holds both halves of
        // the rule.
        EXPECT_EQ(productsAfter == productsBefore, !persist);
    }
    CatalogueLoad reread = loadCatalogue(folder.path());
    ASSERT_TRUE(reread.ok());
    EXPECT_EQ(reread.catalogue.findObject("P-1002")->values.at(0).texts.at(0), "Summit Lite 2");
    // The object must stay in the file it was loaded from. Only objects without a file go to
    // objects/written, so a changed source file here would mean the write had moved a record out
    // of the keeper's own file.
    EXPECT_EQ(reread.catalogue.findObject("P-1002")->sourceFile, "objects/products.xml");
}

}  // namespace
}  // namespace karnsim::cataloguesavetest

// The roads of a kept catalogue folder, each ending in a restart: what every client was told
// against what the restarted server serves, byte for byte. Every write answered OK is served
// after the restart, nothing a keeper wrote changes without a message naming it, and the
// folder loads, or the start stops saying why and has changed nothing.

namespace karnsim::test::cataloguestoretest {
namespace {

namespace fs = std::filesystem;

const fs::path kSample = KARN_SIM_SAMPLE_CATALOGUE;
// The exit code of a child that ended on purpose at the chosen step. It differs from 0 (ran to its
// end) and 1 (the load or the write failed), so a parent that checks it can tell the planned death
// from an accident.
constexpr int kStopped = 3;

// Gives an empty string for a file that cannot be read and records no failure, unlike the helper
// of the same name above. The scenarios ask for files that may be absent; where absence matters,
// the comparison uses the names in keptFiles instead.
std::string fileText(const fs::path& path)
{
    std::string bytes;
    std::string error;
    return readFileBytes(path, bytes, error) ? bytes : std::string();
}

void writeText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // next read sees the whole text. An existing file is truncated in place, not replaced, so its
    // owner, mode and links stay as they are.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The file with one part replaced; the part must be there.
void edit(const fs::path& path, const std::string& from, const std::string& to)
{
    std::string text = fileText(path);
    // Finds the first occurrence and no other. Callers pick a text that stands once in the file,
    // or one such as the XML declaration where the first is the one meant.
    const size_t at = text.find(from);
    // A failed ASSERT leaves this helper alone, not the test that called it: the failure is
    // recorded, the file stays unedited, and the scenario runs on with it.
    ASSERT_NE(at, std::string::npos) << path << ": " << from;
    text.replace(at, from.size(), to);
    writeText(path, text);
}

// Every file a keeper or a client may have written, with its bytes; karn-sim's lock and the
// journal's own files (which SQLite reorganises as it opens them) apart.
std::map<std::string, std::string> keptFiles(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    // The iterator lists a link to a folder but does not go down into it, so what lies behind such
    // a link is not counted as part of this folder. A dangling link is no regular file and is left
    // out too.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).generic_string();
        // rfind with position 0 is a prefix test: it can match at the start and nowhere else. One
        // condition therefore leaves out writes.sqlite, writes.sqlite-wal and writes.sqlite-shm,
        // whose bytes may change by merely being opened; journalText compares their records
        // instead.
        if (entry.is_regular_file() && name != ".karn-sim/lock" && name.rfind("writes.sqlite", 0) != 0) {
            files[name] = fileText(entry.path());
        }
    }
    return files;
}

// The names of the files that differ between two looks at a folder.
std::vector<std::string> changedFiles(const std::map<std::string, std::string>& before,
                                      const std::map<std::string, std::string>& after)
{
    // Works in two passes because either look may hold names the other lacks. With a=1 and b=2
    // before, and a=1 and c=3 after, the first pass reports c and the second reports b as gone. An
    // empty result means same names, same bytes.
    std::vector<std::string> changed;
    for (const auto& [name, bytes] : after) {
        auto it = before.find(name);
        if (it == before.end() || it->second != bytes) {
            changed.push_back(name);
        }
    }
    for (const auto& [name, bytes] : before) {
        if (after.count(name) == 0) {
            changed.push_back(name + " (gone)");
        }
    }
    return changed;
}

// The journal's records as text, to tell it was not changed.
std::string journalText(const fs::path& folder)
{
    std::error_code ec;
    if (!fs::exists(folder / WrittenRecords::kFileName, ec)) {
        // A marker of its own, so that a folder without a journal and one with an empty journal do
        // not compare equal. A start that stops must not even create the file, and this is how
        // that would show.
        return "no journal";
    }
    std::string error;
    std::unique_ptr<WrittenRecords> journal = WrittenRecords::open(folder, false, error);
    std::vector<WrittenRecord> records;
    if (!journal || !journal->readAll(records, error)) {
        // A journal that cannot be opened or read is represented by its error. Two looks at the
        // same unreadable journal still compare equal, so callers need no special case for it.
        return error;
    }
    // The text holds three things that a start could change: the identity of the folder the
    // journal belongs to, its records, and the ids held for documents not saved yet. Leaving one
    // out would let a refused start alter it unnoticed.
    std::string text = journal->folderIdentity().value_or("no identity");
    for (const WrittenRecord& record : records) {
        text += "\n" + record.kind + " " + record.id + " " + record.text;
    }
    for (const auto& [id, holder] : journal->held()) {
        text += "\nheld " + id + " " + holder;
    }
    return text;
}

// What a client was told stored, and so what a restarted server must serve: an attribute
// value of an object, the content of a document, a file under a server path, or the state of
// a task.
struct Told {
    enum Kind { kValue, kContent, kFile, kTaskState } kind;
    // For kTaskState this holds the task's id.
    std::string where;  // object id, or server path
    // Filled for kValue and left empty for the other kinds. tell() compares it all the same, which
    // works because the empty strings are equal.
    std::string attribute;
    std::string bytes;
};

// What a road leaves, and what the restart must do with it.
struct Road {
    // Checked after the restart and once more after a second one. Since tell() replaces earlier
    // entries, the list holds the last answer for each place and not a history of the answers.
    std::vector<Told> told;
    // Files a keeper wrote (relative path -> bytes), and texts a keeper wrote into files the
    // writes share (path, text); they stay unless the start names them.
    std::map<std::string, std::string> keeper;
    // Pairs in a vector and not a map, so several texts can be named for one path. Here the rest
    // of the file may change, because served writes share it with the keeper.
    std::vector<std::pair<std::string, std::string>> keeperText;
    // When the start is to stop: words its message holds; then the start with `choice`.
    std::vector<std::string> refusal;
    // Used when refusal is not empty: the first start asks, is expected to stop, and the next
    // start is made with this choice. It is also what the notices are read with.
    JournalChoice choice = JournalChoice::kAsk;
    // The port the first start asks for (0: any), and the server that holds it meanwhile.
    int port = 0;
    // Shared ownership keeps the other server alive after the scenario's function has returned, so
    // the port is still taken when the test makes its first start. The test lets go of it before
    // starting again.
    std::shared_ptr<Server> portHolder;
    // What the restart with the choice serves where the keeper and a record disagree.
    std::vector<Told> chosen;
    // Words what the start with the choice tells before it acts (what it drops or overwrites).
    std::vector<std::string> notices;
    // The mode bits files have after the restart (relative path -> mode).
    std::map<std::string, unsigned> modes;
};

// Told stored: what the server must serve there now, in place of what it was told before.
void tell(Road& road, Told told)
{
    // Kind, place and attribute together are the key. Writing "first" and then "second" to the
    // colour of P-9 leaves a single entry with "second", which is what a restarted server has to
    // serve; keeping both would demand two values at once.
    for (Told& earlier : road.told) {
        if (earlier.kind == told.kind && earlier.where == told.where && earlier.attribute == told.attribute) {
            earlier = std::move(told);
            return;
        }
    }
    road.told.push_back(std::move(told));
}

// Starts with persist on, since these scenarios are about what reaches the folder. A refused start
// gives a null pointer and leaves its reason in error. The server lives in this process, so tests
// can look into its state directly.
std::unique_ptr<Server> startOn(const fs::path& folder, std::string& error,
                                JournalChoice choice = JournalChoice::kAsk, int port = 0)
{
    ServerOptions options;
    options.persist = true;
    options.journalChoice = choice;
    options.port = port;
    return Server::start(folder, options, error);
}

std::string served(Server& server, const Told& told)
{
    // Reads the server's state in this process and not through a request. Whatever is absent comes
    // back as a text in parentheses, so a failed comparison says what was not there and no null
    // pointer is followed.
    if (told.kind == Told::kFile) {
        return server.state().files.get(told.where).value_or("(no file)");
    }
    // The answer is copied out as a string inside the callback, so no pointer into the catalogue
    // is used after read() returns. The returns all spell std::string because a lambda with a
    // deduced type needs the same type from each of them.
    return server.state().catalogue.read([&](const Catalogue& catalogue) {
        if (told.kind == Told::kTaskState) {
            const Task* task = catalogue.findTask(told.where);
            return task != nullptr ? task->state : std::string("(no task)");
        }
        const CatalogueObject* object = catalogue.findObject(told.where);
        if (object == nullptr) {
            return std::string("(no object)");
        }
        if (told.kind == Told::kContent) {
            return std::string(object->content.begin(), object->content.end());
        }
        for (const AttributeValue& value : object->values) {
            // Takes the plain value alone: one with a version or a reference is a different value
            // of the same attribute and is passed over, as is one without texts, whose front()
            // would not exist. The first match wins.
            if (value.attribute == told.attribute && !value.version && !value.referenceID && !value.texts.empty()) {
                return value.texts.front();
            }
        }
        return std::string("(no value)");
    });
}

// ---- what clients do ----

// The write's status; with `result`, the result the answer gives the value (-1: none).
std::string writeValue(Server& server, std::string id, const std::string& attribute, const std::string& value,
                       int* result = nullptr)
{
    // The generated SOAP types hold pointers, so the request is put together from locals that
    // outlive the call. The id is taken by value for the same reason: detail.objectID needs the
    // address of a string that is not const.
    SoapClient<ObjectWriteWSBinding> writer(server, "ObjectWriteWS");
    auto user = userDetail<objw__UserDetail>(kUser, kPassword);
    objw__AttributeWriteValue written;
    written.attribID = attribute;
    written.attribValue = {value};
    objw__ObjectWriteDetail detail;
    detail.attributes = {&written};
    detail.contextID = "EN";
    detail.objectID = &id;
    detail.objectType = "Product";
    detail.workspaceID = "Main";
    objw__writeResponse response;
    // The three conditions are tested in this order because each guards the next: the call must
    // succeed before there is a result, and the result must exist before its status can be looked
    // at.
    if (writer->objw__write(&user, &detail, response) != SOAP_OK || response._result == nullptr ||
        response._result->status == nullptr) {
        return "no answer: " + writer.fault();
    }
    // The result is taken only from an answer that holds exactly one attribute, matching the
    // single one sent, and that carries a number. Any other shape gives -1, so a test expecting a
    // certain code fails on it.
    if (result != nullptr) {
        const auto& answered = response._result->attributes;
        *result = answered.size() == 1 && answered[0] != nullptr && answered[0]->result != nullptr ? *answered[0]->result
                                                                                                  : -1;
    }
    return *response._result->status;
}

// The check before a save: the id a new document is to be stored under.
std::string askId(Server& server)
{
    // Returns the id in the good case and a readable sentence otherwise, so one string serves
    // both. Callers that expect a refusal look for the prefix "refused: "; the others go on to
    // save under what they got.
    SoapClient<ObjectWriteWSBinding> writer(server, "ObjectWriteWS");
    auto user = userDetail<objw__UserDetail>(kUser, kPassword);
    std::string section = "SEC-FOOT", sectionType = "PublicationSection";
    objw__ObjectWriteDetail detail = newDocumentDetail(section, sectionType);
    objw__preDocumentWriteResponse check;
    // An answer without an objectID counts as no answer, even if it has a status. The status is
    // looked at afterwards, so a refusal is told as such only when the answer is otherwise whole.
    if (writer->objw__preDocumentWrite(&user, &detail, "", check) != SOAP_OK || check._result == nullptr ||
        check._result->objectID == nullptr) {
        return "no answer";
    }
    if (check._result->status == nullptr || *check._result->status != "OK") {
        return "refused: " + (check._result->status != nullptr ? *check._result->status : std::string());
    }
    return *check._result->objectID;
}

// The document's upload and write under the id; the write's answer.
std::string saveDocument(Server& server, std::string id, const std::string& content)
{
    // Saving takes two requests: the content is uploaded first, and the path the upload answers
    // with is then named in the document write. The order cannot be turned round, since the write
    // needs that path.
    const HttpResult uploaded =
        postForm(server, "/IntegrationAPI/documentupload", {{"name", "2 Footwear.indd"}, {"data", content, true}});
    std::string path;
    for (char c : uploaded.body) {
        // Drops control characters such as line ends from the answer, so "a/b" followed by CR and
        // LF becomes "a/b". The cast matters for paths beyond ASCII: where char is signed, the
        // byte 0xC3 is -61 and would be dropped as if it were below 0x20.
        if (static_cast<unsigned char>(c) >= 0x20) {
            path.push_back(c);
        }
    }
    SoapClient<ObjectWriteWSBinding> writer(server, "ObjectWriteWS");
    auto user = userDetail<objw__UserDetail>(kUser, kPassword);
    std::string section = "SEC-FOOT", sectionType = "PublicationSection";
    objw__ObjectWriteDetail detail = newDocumentDetail(section, sectionType);
    detail.objectID = &id;
    detail.filePath = &path;
    objw__documentWriteResponse stored;
    if (writer->objw__documentWrite(&user, &detail, stored) != SOAP_OK) {
        return "no answer: " + writer.fault();
    }
    return stored._result;
}

// A write kept by a process that ends, without a word, before step `stopAt` of keeping it
// (-1: answered). The write: the value of P-1002's A-Colour. Answers whether it was answered.
bool colourWrittenUntil(const fs::path& folder, const std::string& colour, int stopAt,
                        std::vector<std::string>* steps = nullptr)
{
    // The child works on its own copy of the memory and leaves by _exit, so no destructor, exit
    // handler or buffered test output of the parent runs in it. Leaving this way is also what
    // makes it a death: the store gets no chance to finish or close anything.
    const pid_t child = fork();
    if (child == 0) {
        CatalogueLoad load = loadCatalogue(folder);
        if (!load.ok()) {
            _exit(1);
        }
        CatalogueStore store(std::move(load.catalogue), test::keptFolder(folder), true);
        int step = 0;
        store.onWriteStep([&](std::string_view name) {
            if (steps != nullptr) {
                steps->emplace_back(name);
            }
            // The callback runs before its step, and the count starts at 0. In the order commit,
            // file, retire, kept, a stopAt of 0 ends before the commit, and 1 ends with the record
            // committed but its file untouched. With -1 nothing matches and the write runs
            // through.
            if (step++ == stopAt) {
                _exit(kStopped);
            }
        });
        const bool kept = store.modify([&](Catalogue& c) {
            writeAttributeValue(c, *c.findObject("P-1002"), {"A-Colour", "", {colour}, {}});
        });
        // The vector filled in the child is the child's copy, so the parent never sees those
        // entries. Writing the names into a file in the folder is how they get across; the
        // parent's pointer merely asks for it.
        if (steps != nullptr) {
            // The steps, for the parent to count.
            std::ofstream out(folder / "steps.txt");
            for (const std::string& name : *steps) {
                out << name << "\n";
            }
        }
        _exit(kept ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // True needs a normal end with code 0. A planned stop, a failed load and a refused write all
    // give false; the scenarios that stop on purpose ignore the answer.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A save of the document under `id` (with content, below SEC-FOOT) kept by a process that ends,
// without a word, before the first step of keeping it whose name starts with `stopBefore`.
void documentWrittenUntil(const fs::path& folder, const std::string& id, const std::string& content,
                          const std::string& stopBefore)
{
    // Stops by the name of a step and not by its number, since a document save touches several
    // files. "file " ends it before the first file of any kind, "file documents/" lets the
    // record's file be written and ends before the content.
    const pid_t child = fork();
    if (child == 0) {
        CatalogueLoad load = loadCatalogue(folder);
        if (!load.ok()) {
            _exit(1);
        }
        CatalogueStore store(std::move(load.catalogue), test::keptFolder(folder), true);
        store.onWriteStep([&](std::string_view name) {
            if (name.starts_with(stopBefore)) {
                _exit(kStopped);
            }
        });
        DocumentIdReservations ids;
        DocumentWriteRequest request;
        request.objectID = id;
        request.objectType = "DTPDocument";
        request.name = "2 Footwear.indd";
        // Having a parent makes the save change two records, the new document and the section that
        // lists it, so a cut can fall between files that belong together.
        request.parent = ObjectRef{"SEC-FOOT", "PublicationSection"};
        request.fileName = "2 Footwear.indd";
        request.fileBytes.assign(content.begin(), content.end());
        store.modify([&](Catalogue& c) { storeDocument(c, request, {ids, kUser}); });
        // Reached when no step name began with stopBefore. Code 0 differs from kStopped, so the
        // parent reports the scenario as not having happened instead of testing a save that was
        // complete.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kStopped) << "stopped before " << stopBefore;
}

bool isChildOf(Server& server, const std::string& parent, const std::string& id)
{
    // Looks at the parent's links and not at the document, because a refused save must leave no
    // trace in either. An absent parent gives false.
    return server.state().catalogue.read([&](const Catalogue& catalogue) {
        const CatalogueObject* object = catalogue.findObject(parent);
        return object != nullptr && std::any_of(object->children.begin(), object->children.end(),
                                                [&](const ChildLink& child) { return child.id == id; });
    });
}

// A document saved through the server under a new id; the id, or empty when not answered OK.
std::string answeredDocument(Server& server, Road& road, const std::string& content)
{
    // Asks for an id, saves under it and notes the content as told, in the order a host program
    // would. An empty id on failure keeps callers from noting a document nobody was promised.
    const std::string id = askId(server);
    const std::string status = saveDocument(server, id, content);
    EXPECT_EQ(status, "OK") << id;
    if (status != "OK") {
        return {};
    }
    tell(road, {Told::kContent, id, "", content});
    return id;
}

// A --persist start that ends before step `stopAt` of settling the folder.
void startStoppedAt(const fs::path& folder, int stopAt)
{
    const pid_t child = fork();
    if (child == 0) {
        CatalogueLoad load = loadCatalogue(folder);
        std::string error;
        int step = 0;
        // Runs the settling part of a start without a server, on the journal as the load just read
        // it. The way the child ends is not judged, so a start with fewer steps than stopAt + 1
        // simply settles in full, and the promise checked afterwards is the same.
        settleCatalogueFolder(folder, load.journal,
                              [&](std::string_view) {
                                  if (step++ == stopAt) {
                                      _exit(kStopped);
                                  }
                              },
                              error);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

// A folder holding one answered write of P-1001's colour.
Road answeredColour(const fs::path& folder)
{
    // Many scenarios begin with this, because it leaves a folder that has been served and written
    // once. The server is destroyed on return, which frees the folder for the next start.
    std::string error;
    std::unique_ptr<Server> server = startOn(folder, error);
    EXPECT_TRUE(server) << error;
    Road road;
    if (server && writeValue(*server, "P-1001", "A-Colour", "Answered slate") == "OK") {
        tell(road, {Told::kValue, "P-1001", "A-Colour", "Answered slate"});
    }
    return road;
}

// A scenario is a name for the test's trace and a function that is run later on a fresh copy of
// the sample. It must leave no server holding that folder when it returns, or the start that
// follows would be refused.
struct Row {
    std::string name;
    std::function<Road(const fs::path&)> road;
};

// Builds the list without running the scenarios; they run one by one in the test. The exception is
// a probe write near the end, needed here to learn how many kill scenarios to add.
std::vector<Row> storeRoads()
{
    std::vector<Row> rows;
    rows.push_back({"a journal from another catalogue", [](const fs::path& folder) {
        Road road = answeredColour(folder);
        // Another catalogue whose write died before its files: its journal holds a record.
        TempFolder other;
        fs::copy(kSample, other.path(), fs::copy_options::recursive);
        colourWrittenUntil(other.path(), "The other catalogue's", 1);
        // The three files go together: SQLite may keep a committed transaction in the -wal file
        // until it is moved into the database, and the writer here died without closing. A side
        // file may be absent, so the copy's error is taken and not looked at.
        for (const char* name : {"writes.sqlite", "writes.sqlite-wal", "writes.sqlite-shm"}) {
            std::error_code ec;
            fs::copy_file(other.path() / name, folder / name, fs::copy_options::overwrite_existing, ec);
        }
        road.refusal = {"writes.sqlite", "another catalogue folder", "--resolve files"};
        // With the files chosen, the foreign record for P-1002 must not reach products.xml. The
        // colour told for P-1001 is in that file already, so it has to be served still, although
        // the journal that once recorded it was overwritten.
        road.choice = JournalChoice::kFiles;
        road.notices = {"becomes this folder's", "--resolve files: objects/products.xml: object P-1002 keeps the files'"};
        return road;
    }});
    rows.push_back({"a hand edit of a written record", [](const fs::path& folder) {
        Road road = answeredColour(folder);
        // Answered and in its file: the keeper's edit of the same record is the folder's now.
        edit(folder / "objects/products.xml", "Ridge GTX hiking boot", "Ridge GTX boot (kept by hand)");
        // A write that died before its file, and the keeper's edit of that record.
        colourWrittenUntil(folder, "Died before its file", 1);
        // The file's text for P-1002 is now neither what the pending record replaced nor what it
        // wants to write. Neither side can be taken without losing something, so the start has to
        // stop and ask.
        edit(folder / "objects/products.xml", "Summit Lite trail shoe", "Summit Lite (kept by hand)");
        // Only the edit of P-1001 is listed as text that stays. The edit of P-1002 is the one the
        // choice of the journal overwrites, and the notice has to name it beforehand.
        road.keeperText.emplace_back("objects/products.xml", "Ridge GTX boot (kept by hand)");
        road.refusal = {"objects/products.xml: object P-1002", "--resolve journal"};
        road.choice = JournalChoice::kJournal;
        road.notices = {"--resolve journal: objects/products.xml: object P-1002 is overwritten"};
        road.chosen.push_back({Told::kValue, "P-1002", "A-Colour", "Died before its file"});
        return road;
    }});
    rows.push_back({"a hand edit of an untouched record", [](const fs::path& folder) {
        Road road = answeredColour(folder);
        edit(folder / "objects/products.xml", "Ridge GTX hiking boot", "Ridge GTX boot (kept by hand)");
        // Committed, not yet in its file: laid over a file that still holds what it replaced.
        colourWrittenUntil(folder, "Committed before the edit", 1);
        tell(road, {Told::kValue, "P-1002", "A-Colour", "Committed before the edit"});
        // This edit comes after the commit and in the same file, but in the record of P-1001,
        // while the pending one is P-1002. Disagreement is judged by record and not by file, so no
        // refusal is set: the start must lay the colour in and keep the edit.
        edit(folder / "objects/products.xml", "Ridge GTX boot (kept by hand)", "Ridge GTX boot (edited again)");
        road.keeperText.emplace_back("objects/products.xml", "Ridge GTX boot (edited again)");
        return road;
    }});
    rows.push_back({"a second server on the folder", [](const fs::path& folder) {
        Road road;
        std::string error;
        std::unique_ptr<Server> first = startOn(folder, error);
        EXPECT_TRUE(first) << error;
        std::string refused;
        // The second start is made from this same process, so the lock must keep out another
        // server within one process too, and not just other processes. The message has to tell a
        // person which folder, which process and which address are meant.
        EXPECT_FALSE(startOn(folder, refused)) << "a second server on the same folder";
        EXPECT_NE(refused.find(folder.string()), std::string::npos) << refused;
        EXPECT_NE(refused.find("pid " + std::to_string(getpid())), std::string::npos) << refused;
        EXPECT_NE(refused.find(first->url()), std::string::npos) << refused;
        const std::string id = askId(*first);
        if (saveDocument(*first, id, "the first server's") == "OK") {
            tell(road, {Told::kContent, id, "", "the first server's"});
        }
        // A server killed while holding the folder keeps no one out.
        first.reset();
        const pid_t child = fork();
        if (child == 0) {
            std::string ignored;
            std::unique_ptr<Server> held = startOn(folder, ignored);
            // SIGKILL cannot be caught, so no destructor runs and the lock file stays behind. The
            // start that follows must judge by whether a living process holds the lock and not by
            // whether the file exists.
            kill(getpid(), SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status));
        return road;
    }});
    rows.push_back({"a restart between a save's check and its write", [](const fs::path& folder) {
        Road road;
        std::string error;
        std::unique_ptr<Server> server = startOn(folder, error);
        const std::string first = askId(*server);
        server.reset();
        server = startOn(folder, error);
        EXPECT_TRUE(server) << error;
        const std::string second = askId(*server);
        // The first id was handed out but never used, so after the restart only the journal can
        // still know of it. If it were handed out again, two hosts would save over each other.
        EXPECT_NE(first, second) << "an id handed out before the restart is still held";
        // Saved in the reverse of the order they were asked in, with different contents, so the
        // older id must still be good after the newer one has been used, and a mix-up of the two
        // would show in what is served.
        for (const auto& [id, content] : {std::pair{second, std::string("the second host's")},
                                          std::pair{first, std::string("the first host's")}}) {
            const std::string status = saveDocument(*server, id, content);
            EXPECT_EQ(status, "OK") << id;
            if (status == "OK") {
                tell(road, {Told::kContent, id, "", content});
            }
        }
        return road;
    }});
    rows.push_back({"an upload and a keeper's file named *.tmp", [](const fs::path& folder) {
        Road road;
        std::string error;
        std::unique_ptr<Server> server = startOn(folder, error);
        // An upload whose own name ends in .tmp. It must survive like any other, which means
        // leftovers cannot be recognised by their ending.
        if (postForm(*server, "/IntegrationAPI/fileupload", {{"path", "/77/data.tmp"}, {"data", "uploaded", true}})
                .body == "OK") {
            tell(road, {Told::kFile, "/77/data.tmp", "", "uploaded"});
        }
        server.reset();
        writeText(folder / "notes.tmp", "the keeper's notes");
        writeText(folder / "objects" / "products.xml.tmp", "the keeper's draft");
        road.keeper["notes.tmp"] = "the keeper's notes";
        road.keeper["objects/products.xml.tmp"] = "the keeper's draft";
        // What a replacement cut short leaves goes.
        writeText(temporaryFilesOf(folder) / "write-cutshort", "<objects><object id=");
        return road;
    }});
    rows.push_back({"ids spelled with references and with & < > \" '", [](const fs::path& folder) {
        Road road;
        // Three spellings that a parser turns into other characters: &amp;amp; gives &, &amp;#45;
        // gives a hyphen, and &amp;apos; gives an apostrophe within single quotes. Looking for the
        // id's plain text in the file would find none of them.
        edit(folder / "objects/products.xml", "</objects>",
             "  <object id=\"P&amp;G-1\" type=\"Product\" name=\"P&amp;G\"/>\n"
             "  <object id=\"P&#45;9\" type=\"Product\" name=\"P-9\"/>\n"
             "  <object id='O&apos;Neil-1' type=\"Product\" name=\"O'Neil\"/>\n</objects>");
        std::string error;
        std::unique_ptr<Server> server = startOn(folder, error);
        EXPECT_TRUE(server) << error;
        if (!server) {
            return road;
        }
        for (const char* id : {"P&G-1", "P-9", "O'Neil-1"}) {
            // Two writes to each id: the first has to find the record as the keeper spelled it,
            // the second as the first write left it. The later colour replaces the earlier one in
            // what was told.
            for (const char* colour : {"first", "second"}) {
                const std::string status = writeValue(*server, id, "A-Colour", colour);
                EXPECT_EQ(status, "OK") << id;
                if (status == "OK") {
                    tell(road, {Told::kValue, id, "A-Colour", colour});
                }
            }
        }
        // These ids are new, so they are written into a file by karn-sim itself, escaped, and used
        // in file names as well. The two differ only in their last digit, which must be enough to
        // keep them apart.
        for (const char* id : {"Q&<>\"'-1", "Q&<>\"'-2"}) {
            for (const char* content : {"first", "second"}) {
                const std::string bytes = std::string(content) + " of " + id;
                const std::string status = saveDocument(*server, id, bytes);
                EXPECT_EQ(status, "OK") << id;
                if (status == "OK") {
                    tell(road, {Told::kContent, id, "", bytes});
                }
            }
        }
        return road;
    }});
    rows.push_back({"new documents under ids no file name holds", [](const fs::path& folder) {
        Road road;
        std::string error;
        std::unique_ptr<Server> server = startOn(folder, error);
        EXPECT_TRUE(server) << error;
        if (!server) {
            return road;
        }
        // File names hold 255 bytes at most: an id is kept whole in its file's name up to 200
        // characters, and longer ones by their start and a digest of the whole.
        for (const std::string& id : {std::string(300, 'L'), std::string(300, 'L') + "2", std::string("../up/.."),
                                      std::string(200, 'M'), std::string(201, 'M'), std::string(251, 'M'),
                                      std::string(252, 'M'), std::string(255, 'M')}) {
            // The lengths stand around the limits: 200 and 201 where the shortening begins, and
            // 251 and 252 because .xml brings them to 255 and 256 bytes. The two long L ids share
            // 300 characters, so only a digest of the whole separates them. The id with dots and
            // slashes must not lead out of its folder.
            const std::string bytes = "the content of " + id;
            const std::string status = saveDocument(*server, id, bytes);
            EXPECT_EQ(status, "OK") << id;
            if (status == "OK") {
                tell(road, {Told::kContent, id, "", bytes});
            }
        }
        return road;
    }});
    rows.push_back({"a journal of the earlier form", [](const fs::path& folder) {
        Road road = answeredColour(folder);
        // The earlier form kept every record ever written, without what it replaced or whose
        // folder it was: one its file holds, one its file does not.
        const std::string products = fileText(folder / "objects/products.xml");
        const std::string held = recordTextOf(products, "object", "P-1001").element.value_or("");
        std::string other = recordTextOf(products, "object", "P-1002").element.value_or("");
        // The two texts are 22 characters long each, so the replacement changes the name and
        // nothing else. The record now says something the file never held, and the old form gives
        // no hint of which of them is newer.
        other.replace(other.find("Summit Lite trail shoe"), 22, "Summit Lite elsewhere!");
        // The journal of the current form is removed with its side files, so that the table below
        // is created in a new database and an old -wal file cannot be taken for part of it.
        for (const char* name : {"writes.sqlite", "writes.sqlite-wal", "writes.sqlite-shm"}) {
            fs::remove(folder / name);
        }
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open((folder / "writes.sqlite").c_str(), &db), SQLITE_OK);
        sqlite3_exec(db,
                     "CREATE TABLE records (kind TEXT NOT NULL, id TEXT NOT NULL, file TEXT NOT NULL, text TEXT NOT "
                     "NULL, content_file TEXT NOT NULL, content BLOB, PRIMARY KEY (kind, id))",
                     nullptr, nullptr, nullptr);
        // P-1001 is stored just as its file has it, so it needs no question. P-1002 differs from
        // its file, and it alone has to appear in the refusal.
        for (const auto& [id, text] : {std::pair{"P-1001", held}, std::pair{"P-1002", other}}) {
            sqlite3_stmt* insert = nullptr;
            sqlite3_prepare_v2(db, "INSERT INTO records VALUES ('object', ?, 'objects/products.xml', ?, '', NULL)", -1,
                               &insert, nullptr);
            // SQLITE_TRANSIENT makes SQLite take its own copy of the text, so the binding does not
            // depend on how long the caller's strings live.
            sqlite3_bind_text(insert, 1, id, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, text.c_str(), -1, SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
            sqlite3_finalize(insert);
        }
        sqlite3_close(db);
        road.keeperText.emplace_back("objects/products.xml", "Summit Lite trail shoe");
        road.refusal = {"objects/products.xml: object P-1002", "earlier form"};
        road.choice = JournalChoice::kFiles;
        return road;
    }});
    rows.push_back({"karn-sim's temporary folder a link to a keeper's folder", [](const fs::path& folder) {
        Road road = answeredColour(folder);
        writeText(folder / "keep/notes.txt", "the keeper's notes");
        fs::remove_all(temporaryFilesOf(folder));
        // A relative target is resolved from the folder that holds the link, so it leads out of
        // .karn-sim to keep beside it. Emptying the temporary folder through the link would delete
        // the keeper's notes. The test also wants that folder empty afterwards, so leaving the
        // link in place does not pass either.
        fs::create_directory_symlink("../keep", temporaryFilesOf(folder));
        road.keeper["keep/notes.txt"] = "the keeper's notes";
        return road;
    }});
    rows.push_back({"a start on a port in use", [](const fs::path& folder) {
        Road road = answeredColour(folder);
        colourWrittenUntil(folder, "Committed, then a start that cannot listen", 1);
        tell(road, {Told::kValue, "P-1002", "A-Colour", "Committed, then a start that cannot listen"});
        // Together with the pending record this gives the start two things it would normally tidy
        // up. The refused start must leave both as they are, so it has to find out that it cannot
        // listen before it begins to settle the folder.
        writeText(temporaryFilesOf(folder) / "write-cutshort", "<objects><object id=");
        std::string error;
        // The holder serves the sample folder itself with default options, so it competes for the
        // port and not for the scenario's folder.
        road.portHolder = Server::start(kSample, {}, error);
        road.port = road.portHolder->port();
        road.refusal = {"cannot listen"};
        return road;
    }});
    rows.push_back({"a write whose commit fails", [](const fs::path& folder) {
        Road road = answeredColour(folder);
        std::string error;
        std::unique_ptr<Server> server = startOn(folder, error);
        EXPECT_TRUE(server) << error;
        if (!server) {
            return road;
        }
        // Remembers what is served before the disk fills up. The refused write must leave exactly
        // this, and it is noted as told further down, so the restart is held to it as well.
        const Told colour{Told::kValue, "P-1002", "A-Colour", served(*server, {Told::kValue, "P-1002", "A-Colour", ""})};
        const std::string refusedId = askId(*server);
        {
            // The disk full when the journal commits, and when an upload's file is written.
            DurableStepWatch full(folder, [](std::string_view step) {
                // Returning false makes the named step fail. Two steps are hit because the ways
                // differ: values and documents are refused at the journal's commit, an upload at
                // the sync of its own file.
                return step != "commit" && !step.starts_with("sync files/78/");
            });
            const HttpResult uploaded =
                postForm(*server, "/IntegrationAPI/fileupload", {{"path", "/78/data.bin"}, {"data", "refused", true}});
            EXPECT_NE(uploaded.body, "OK");
            EXPECT_EQ(server->state().files.get("/78/data.bin"), std::nullopt) << "an upload not kept is not served";
            int result = -1;
            const std::string written = writeValue(*server, "P-1002", "A-Colour", "Refused", &result);
            // rfind with position 0 gives 0 when the text begins with these words and npos
            // otherwise. The words after the prefix are left open, since they depend on the error.
            EXPECT_EQ(written.rfind("Not saved: ", 0), 0u) << written;
            EXPECT_EQ(result, 99) << "a value not kept is not answered written";
            const std::string saved = saveDocument(*server, refusedId, "the refused save");
            EXPECT_EQ(saved.rfind("Not saved: ", 0), 0u) << saved;
            EXPECT_EQ(served(*server, colour), colour.bytes) << "a write not kept is not served";
            EXPECT_EQ(served(*server, {Told::kContent, refusedId, "", ""}), "(no object)");
            EXPECT_FALSE(isChildOf(*server, "SEC-FOOT", refusedId));
            // A task of workflow.xml alike: refused, and answered as it still is.
            SoapClient<WfmWSSoapBinding> workflow(*server, "WfmWS");
            auto user = userDetail<wfm__UserDetail>(kUser, kPassword);
            wfm__lockTaskResponse locked;
            EXPECT_EQ(workflow->wfm__lockTask(&user, "TASK-3", locked), SOAP_OK) << workflow.fault();
            // The assertion above does not stop the scenario, so the result is tested before use.
            // Both forms of an unlocked answer pass: no task information at all, or one that names
            // nobody as holder.
            if (locked._result != nullptr) {
                EXPECT_EQ(locked._result->status.rfind("Not saved: ", 0), 0u) << locked._result->status;
                EXPECT_TRUE(locked._result->taskInfo == nullptr || locked._result->taskInfo->lockedBy == nullptr);
            }
            EXPECT_EQ(server->state().catalogue.read([](const Catalogue& c) { return c.findTask("TASK-3")->state; }),
                      "open");
        }
        tell(road, colour);
        // The next answered writes, as if the refused ones never came; the refused save still
        // holds its id and is tried again.
        const std::string other = answeredDocument(*server, road, "the next save");
        EXPECT_NE(other, refusedId);
        // Saved under the id asked before the failure. A refusal must not use the id up: the host
        // still has it and will come back with it, and the document saved in between must have
        // received another.
        if (saveDocument(*server, refusedId, "the save tried again") == "OK") {
            tell(road, {Told::kContent, refusedId, "", "the save tried again"});
        } else {
            ADD_FAILURE() << "the refused save tried again";
        }
        if (writeValue(*server, "P-1001", "A-Colour", "Answered after") == "OK") {
            tell(road, {Told::kValue, "P-1001", "A-Colour", "Answered after"});
        }
        return road;
    }});
    rows.push_back({"an id the journal cannot hold", [](const fs::path& folder) {
        Road road;
        std::string error;
        std::unique_ptr<Server> server = startOn(folder, error);
        EXPECT_TRUE(server) << error;
        if (!server) {
            return road;
        }
        {
            // Fails the step that records a held id. Handing the id out anyway would be a promise
            // that a restart forgets, so the check has to answer with the refusal and not with an
            // id.
            DurableStepWatch full(folder, [](std::string_view step) { return step != "hold"; });
            const std::string refused = askId(*server);
            EXPECT_EQ(refused.rfind("refused: Not saved: ", 0), 0u) << refused;
        }
        answeredDocument(*server, road, "saved under the next id held");
        return road;
    }});
    rows.push_back({"a record whose file cannot be written", [](const fs::path& folder) {
        Road road = answeredColour(folder);
        std::string error;
        std::unique_ptr<Server> server = startOn(folder, error);
        EXPECT_TRUE(server) << error;
        if (!server) {
            return road;
        }
        {
            // Fails the rename of products.xml, which comes after the commit. From there on the
            // write counts as kept, so the client is told OK even though the file could not
            // follow.
            DurableStepWatch failing(folder,
                                     [](std::string_view step) { return step != "rename objects/products.xml"; });
            const std::string status = writeValue(*server, "P-1002", "A-Colour", "Committed, its file refused");
            EXPECT_EQ(status, "OK") << "committed, the write is kept";
            if (status == "OK") {
                tell(road, {Told::kValue, "P-1002", "A-Colour", "Committed, its file refused"});
            }
        }
        // These two lines show the state the restart has to deal with: the new colour stands in
        // the journal and is absent from products.xml. Had the record been retired here, the
        // answered write would be gone with the server.
        EXPECT_NE(journalText(folder).find("object P-1002"), std::string::npos) << "the record stays in the journal";
        EXPECT_EQ(fileText(folder / "objects/products.xml").find("Committed, its file refused"), std::string::npos);
        return road;
    }});
    rows.push_back({"an id written with an entity the file declares", [](const fs::path& folder) {
        Road road;
        // Puts a comment holding the text <object> and a document type with an entity ahead of the
        // records. Code that finds records by searching for tags must not count the one in the
        // comment, and must know the entity to recognise the id.
        edit(folder / "objects/products.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- each <object> is one product -->\n"
             "<!DOCTYPE objects [<!ENTITY pid \"P-E2\">]>\n");
        edit(folder / "objects/products.xml", "</objects>",
             "  <object id=\"&pid;\" type=\"Product\" name=\"E2\"/>\n</objects>");
        // The section a document is saved below, its id written with an entity of its file.
        edit(folder / "objects/publication.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE objects [<!ENTITY foot \"SEC-FOOT\">]>\n");
        edit(folder / "objects/publication.xml", "<object id=\"SEC-FOOT\"", "<object id=\"&foot;\"");
        // A task of workflow.xml alike, locked through the server.
        edit(folder / "workflow.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE workflow [<!ENTITY t3 \"TASK-3\">]>\n");
        edit(folder / "workflow.xml", "<task id=\"TASK-3\"", "<task id=\"&t3;\"");
        std::string error;
        std::unique_ptr<Server> server = startOn(folder, error);
        EXPECT_TRUE(server) << error;
        if (!server) {
            return road;
        }
        for (const char* id : {"P-E2", "P-1002"}) {
            for (const char* colour : {"first", "second"}) {
                const std::string status = writeValue(*server, id, "A-Colour", colour);
                EXPECT_EQ(status, "OK") << id;
                if (status == "OK") {
                    tell(road, {Told::kValue, id, "A-Colour", colour});
                }
            }
        }
        const std::string id = answeredDocument(*server, road, "saved below a section named by an entity");
        EXPECT_TRUE(isChildOf(*server, "SEC-FOOT", id));
        SoapClient<WfmWSSoapBinding> workflow(*server, "WfmWS");
        auto user = userDetail<wfm__UserDetail>(kUser, kPassword);
        wfm__lockTaskResponse locked;
        EXPECT_EQ(workflow->wfm__lockTask(&user, "TASK-3", locked), SOAP_OK) << workflow.fault();
        if (locked._result != nullptr && locked._result->status == "OK") {
            // Noted only after an OK, since what counts is the answer the client got. The state
            // must then come back from workflow.xml after the restart, although the file spells
            // the task's id as a reference.
            tell(road, {Told::kTaskState, "TASK-3", "", "locked"});
        } else {
            ADD_FAILURE() << "TASK-3 not locked";
        }
        // The declarations have to outlive the writes into their files. Without them the
        // references that remain would mean nothing, and the next load would meet entities nobody
        // declares.
        road.keeperText.emplace_back("workflow.xml", "<!ENTITY t3 \"TASK-3\">");
        road.keeperText.emplace_back("objects/products.xml", "<!ENTITY pid \"P-E2\">");
        road.keeperText.emplace_back("objects/publication.xml", "<!ENTITY foot \"SEC-FOOT\">");
        return road;
    }});
    rows.push_back({"a keeper's private files written, and new files under the umask", [](const fs::path& folder) {
        Road road;
        // The modes are set before the start so that the files are private from the server's first
        // look. Replacing a file by renaming a new one over it would otherwise give it the mode of
        // the new file.
        fs::permissions(folder / "objects/products.xml", fs::perms::owner_read | fs::perms::owner_write);
        fs::permissions(folder / "objects/publication.xml",
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        std::string error;
        std::unique_ptr<Server> server = startOn(folder, error);
        EXPECT_TRUE(server) << error;
        if (!server) {
            return road;
        }
        if (writeValue(*server, "P-1002", "A-Colour", "Private") == "OK") {
            tell(road, {Told::kValue, "P-1002", "A-Colour", "Private"});
        }
        // The umask belongs to the whole process and the server runs in it, so it is put back
        // right after the save. Under 077 a file asked for with 0666 comes out as 0600, which is
        // what the new document's files must have.
        const mode_t umaskBefore = umask(077);
        const std::string id = answeredDocument(*server, road, "a private document");
        umask(umaskBefore);
        road.modes["objects/products.xml"] = 0600;
        // The save rewrites this file too, as the section lists the new document. It must keep
        // 0640 although the umask of 077 would have taken the group's read bit from a newly made
        // file.
        road.modes["objects/publication.xml"] = 0640;
        road.modes["objects/written/" + id + ".xml"] = 0600;
        road.modes["documents/" + id + "/2 Footwear.indd"] = 0600;
        return road;
    }});
    rows.push_back({"karn-sim's own files made under a umask that lets everyone write", [](const fs::path& folder) {
        // The journal holds copies of the keeper's records, private ones too; the own folder
        // holds the lock and the identity a start trusts.
        Road road;
        // Set before the start, because the start already makes some of karn-sim's own files. With
        // a umask of 0 nothing is held back, so the modes that result are the ones the code asks
        // for.
        const mode_t umaskBefore = umask(0);
        {
            std::string error;
            std::unique_ptr<Server> server = startOn(folder, error);
            EXPECT_TRUE(server) << error;
            if (server && writeValue(*server, "P-1002", "A-Colour", "Under umask 0") == "OK") {
                tell(road, {Told::kValue, "P-1002", "A-Colour", "Under umask 0"});
            }
            // The folders a save makes are where later writes land: the next start would refuse
            // them as writable by every user.
            if (server) {
                const std::string id = answeredDocument(*server, road, "a document under umask 0");
                road.modes["documents"] = 0755;
                road.modes["documents/" + id] = 0755;
            }
        }
        umask(umaskBefore);
        // Nobody but the owner may enter these folders or read the journal, while the folders for
        // documents, noted above as 0755, stay readable by others and writable by the owner alone.
        road.modes[".karn-sim"] = 0700;
        road.modes[".karn-sim/tmp"] = 0700;
        road.modes["writes.sqlite"] = 0600;
        return road;
    }});
    rows.push_back({"a journal of another catalogue in a folder without its identity", [](const fs::path& folder) {
        Road road = answeredColour(folder);
        TempFolder other;
        fs::copy(kSample, other.path(), fs::copy_options::recursive);
        colourWrittenUntil(other.path(), "The other catalogue's", 1);
        for (const char* name : {"writes.sqlite", "writes.sqlite-wal", "writes.sqlite-shm"}) {
            std::error_code ec;
            fs::copy_file(other.path() / name, folder / name, fs::copy_options::overwrite_existing, ec);
        }
        // Without the identity the folder cannot say whether the journal is its own, so comparing
        // the two is no longer possible. The start must still stop, and its message has to say
        // that the identity is what it lacks.
        fs::remove(ownFilesOf(folder) / "identity");
        road.refusal = {"writes.sqlite", "another catalogue folder", "no identity", "--resolve files"};
        road.choice = JournalChoice::kFiles;
        road.notices = {"becomes this folder's", "--resolve files: objects/products.xml: object P-1002 keeps the files'"};
        return road;
    }});
    rows.push_back({"a folder copied without .karn-sim, its journal holding no record", [](const fs::path& folder) {
        Road road = answeredColour(folder);
        std::string error;
        std::unique_ptr<Server> server = startOn(folder, error);
        EXPECT_TRUE(server) << error;
        if (server) {
            askId(*server);  // an id held in the journal, for a save that never came
        }
        server.reset();
        // Takes the identity away while the journal keeps its own. With no record in it there is
        // nothing that could be laid over the wrong catalogue, so no refusal is expected and the
        // colour, long in its file, must be served.
        fs::remove_all(ownFilesOf(folder));
        return road;
    }});
    rows.push_back({"a document's content a keeper changed after a write that died", [](const fs::path& folder) {
        Road road;
        std::string error;
        std::unique_ptr<Server> server = startOn(folder, error);
        EXPECT_TRUE(server) << error;
        if (!server) {
            return road;
        }
        const std::string id = askId(*server);
        // Saved without noting it as told, since this content is not what the restart will serve:
        // the keeper's content takes its place, and that is listed under chosen.
        EXPECT_EQ(saveDocument(*server, id, "the first content"), "OK");
        server.reset();
        documentWrittenUntil(folder, id, "the second content", "file ");
        // The content is now a third text, neither the first, which the pending record replaced,
        // nor the second, which it carries. As with a record edited by hand, the start must ask
        // and name the file.
        writeText(folder / "documents" / id / "2 Footwear.indd", "the keeper's content");
        road.keeper["documents/" + id + "/2 Footwear.indd"] = "the keeper's content";
        road.refusal = {"documents/" + id + "/2 Footwear.indd: the content of object " + id};
        road.choice = JournalChoice::kFiles;
        road.chosen.push_back({Told::kContent, id, "", "the keeper's content"});
        return road;
    }});
    rows.push_back({"a document write that died before its files", [](const fs::path& folder) {
        Road road;
        std::string error;
        std::unique_ptr<Server> server = startOn(folder, error);
        EXPECT_TRUE(server) << error;
        if (!server) {
            return road;
        }
        const std::string id = answeredDocument(*server, road, "the first content");
        server.reset();
        // Committed: the files still hold what it replaced, and are brought up to it.
        documentWrittenUntil(folder, id, "the second content", "file ");
        tell(road, {Told::kContent, id, "", "the second content"});
        return road;
    }});
    rows.push_back({"a document write that died between its record's file and its content", [](const fs::path& folder) {
        Road road;
        std::string error;
        std::unique_ptr<Server> server = startOn(folder, error);
        EXPECT_TRUE(server) << error;
        if (!server) {
            return road;
        }
        const std::string id = answeredDocument(*server, road, "the first content");
        server.reset();
        // At this point the record's own file is new and the content is still the old one. The
        // start must recognise the first as done and the second as left to do, and bring them
        // together.
        documentWrittenUntil(folder, id, "the second content", "file documents/");
        tell(road, {Told::kContent, id, "", "the second content"});
        return road;
    }});
    // A kill at each step of a write, and at each step of the start after it.
    TempFolder probe;
    fs::copy(kSample, probe.path(), fs::copy_options::recursive);
    std::vector<std::string> steps;
    // Runs one complete write to learn the names of its steps, so that the scenarios below follow
    // the code when it gains a step. This vector stays empty here, because the child filled its
    // own copy; the names come back through steps.txt.
    colourWrittenUntil(probe.path(), "probe", -1, &steps);
    std::istringstream lines(fileText(probe.path() / "steps.txt"));
    for (std::string line; std::getline(lines, line);) {
        steps.push_back(line);
    }
    EXPECT_GE(steps.size(), 4u) << "commit, the file, retire, kept";
    for (int stopAt = 0; stopAt < static_cast<int>(steps.size()); ++stopAt) {
        // The name is built now, while steps exists; the function takes stopAt by value because it
        // runs after this function has returned.
        rows.push_back({"a kill before " + steps[stopAt] + " of a write", [stopAt](const fs::path& folder) {
            Road road = answeredColour(folder);
            // The cut write is not noted as told, since nobody was answered. Whether the new
            // colour shows afterwards depends on the step; what must hold in each case is P-1001's
            // colour and a folder that loads.
            colourWrittenUntil(folder, "Cut short", stopAt);
            return road;
        }});
    }
    for (int stopAt = 0; stopAt < 3; ++stopAt) {
        rows.push_back({"a kill at step " + std::to_string(stopAt) + " of a --persist start",
                        [stopAt](const fs::path& folder) {
                            Road road = answeredColour(folder);
                            colourWrittenUntil(folder, "Committed, then the start died", 1);
                            tell(road, {Told::kValue, "P-1002", "A-Colour", "Committed, then the start died"});
                            // Dies while bringing the committed colour into its file. The record
                            // must stay in the journal until the file is done, so that the test's
                            // own start can do the work again from whatever point was reached.
                            startStoppedAt(folder, stopAt);
                            return road;
                        }});
    }
    return rows;
}

// Each scenario gets a fresh copy, is run, and is followed by up to three starts: one that asks,
// one with the choice where the first had to stop, and one more on what was left. The snapshots
// between them tell what a start changed.
TEST(KarnSimCatalogueStore, EveryAnsweredWriteIsServedAfterARestartAndNoKeepersTextChangesUnnamed)
{
    for (const Row& row : storeRoads()) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        fs::copy(kSample, folder.path(), fs::copy_options::recursive);
        Road road = row.road(folder.path());
        // Taken after the scenario and before the first start, so the difference seen later is the
        // work of that start alone.
        const std::map<std::string, std::string> before = keptFiles(folder.path());
        const std::string journalBefore = journalText(folder.path());

        std::string error;
        std::unique_ptr<Server> server = startOn(folder.path(), error, JournalChoice::kAsk, road.port);
        if (!road.refusal.empty()) {
            EXPECT_FALSE(server) << "the start stops";
            for (const std::string& words : road.refusal) {
                EXPECT_NE(error.find(words), std::string::npos) << words << " in: " << error;
            }
            EXPECT_EQ(changedFiles(before, keptFiles(folder.path())), std::vector<std::string>{})
                << "a start that stops changes nothing";
            EXPECT_EQ(journalText(folder.path()), journalBefore) << "a start that stops changes nothing";
            if (!road.notices.empty()) {
                std::string told;
                // Read through a load with the choice and before the start that acts on it,
                // because a notice is worth something only while the keeper can still turn back.
                for (const std::string& notice : loadCatalogue(folder.path(), road.choice).journal.notices) {
                    told += notice + "\n";
                }
                for (const std::string& words : road.notices) {
                    EXPECT_NE(told.find(words), std::string::npos) << words << " in: " << told;
                }
            }
            // Frees the port where a scenario holds one. The start below asks for any port, so it
            // does not depend on getting the same one again.
            road.portHolder.reset();
            server = startOn(folder.path(), error, road.choice);
        }
        // A row that fails does not hide the rows after it.
        EXPECT_TRUE(server) << error;
        if (!server) {
            continue;
        }
        for (const Told& told : road.told) {
            EXPECT_EQ(served(*server, told), told.bytes) << told.where << " " << told.attribute;
        }
        for (const Told& told : road.chosen) {
            EXPECT_EQ(served(*server, told), told.bytes) << told.where << " " << told.attribute;
        }
        for (const auto& [name, bytes] : road.keeper) {
            EXPECT_EQ(fileText(folder.path() / name), bytes) << name;
        }
        for (const auto& [name, text] : road.keeperText) {
            EXPECT_NE(fileText(folder.path() / name).find(text), std::string::npos) << name << ": " << text;
        }
        for (const auto& [name, mode] : road.modes) {
            struct stat status {};
            EXPECT_EQ(stat((folder.path() / name).c_str(), &status), 0) << name;
            // The mask keeps the nine permission bits and drops the file type that st_mode carries
            // as well, so a regular file with mode 0600 compares equal to 0600.
            EXPECT_EQ(status.st_mode & 0777, mode) << name;
        }
        EXPECT_TRUE(fs::is_empty(temporaryFilesOf(folder.path()))) << "what a replacement cut short left";

        // Once more: the folder as that start left it loads by itself, serving the same.
        server.reset();
        // This start asks again instead of choosing. If the one before had left a disagreement
        // unsettled, it would stop here, so the keeper's choice must have been carried through to
        // the folder.
        server = startOn(folder.path(), error);
        EXPECT_TRUE(server) << error;
        if (!server) {
            continue;
        }
        for (const Told& told : road.told) {
            EXPECT_EQ(served(*server, told), told.bytes) << "again: " << told.where;
        }
        const CatalogueLoad load = loadCatalogue(folder.path());
        EXPECT_TRUE(load.ok()) << (load.ok() ? "" : load.errors.front());
    }
}

// A folder a start cannot take stops it, naming why, with nothing in the folder or outside it
// touched: karn-sim's own files (lock, identity, journal with its -wal and -shm) live inside the
// catalogue folder as plain files of one link each (a link of either kind or a file standing
// in their place is not followed), a folder another user may write in (by its owner, mode bits
// or access list; the catalogue folder, one below it or one above it) is not written in, a
// link below the catalogue folder is not followed, and a journal that cannot be read is not
// taken for an empty one.
TEST(KarnSimCatalogueStore, AFolderAStartCannotTakeStopsItNamingWhyAndIsNotTouched)
{
    struct Case {
        std::string name;
        // Receives the folder and a second one outside it. Links made by a case lead there, and
        // both are compared afterwards, so a write that followed a link would be seen at its
        // target.
        std::function<void(const fs::path& folder, const fs::path& outside)> make;
        std::vector<std::string> named;
        bool loadsWithoutPersist = true;  // a start without --persist reads as well
        // Where the catalogue lies in the folder the case makes ("": the folder itself; else the
        // case is given the folder, holding the catalogue as "catalogue").
        std::string at;
    };
    // The group must have a member besides this user, or its write bit would let nobody else in
    // and a start would have no reason to stop. Without such a group the case cannot be built, so
    // the test ends here.
    const gid_t shared = groupWithAnotherMember();
    ASSERT_NE(shared, 0u) << "no group of another user on this system";
    std::vector<Case> cases = {
        {"its folder a link to another folder",
         [](const fs::path& folder, const fs::path& outside) {
             fs::create_directory_symlink(outside, folder / ".karn-sim");
         },
         {".karn-sim is a link"}},
        {"its folder a file",
         [](const fs::path& folder, const fs::path&) { writeText(folder / ".karn-sim", "the keeper's"); },
         {".karn-sim is not a folder"}},
        {"a journal that is no database",
         [](const fs::path& folder, const fs::path&) {
             // 200 bytes without SQLite's header, so opening them fails. The leftover beside it
             // must survive as well: a start that stops may not have begun to tidy up.
             writeText(folder / "writes.sqlite", std::string(200, 'x'));
             writeText(temporaryFilesOf(folder) / "write-cutshort", "<objects><object id=");
         },
         {"not a database"},
         false},
        {"a dangling link in place of the journal",
         [](const fs::path& folder, const fs::path& outside) {
             fs::create_symlink(outside / "journal.sqlite", folder / "writes.sqlite");
         },
         {"writes.sqlite is a symbolic link"}},
        {"the catalogue folder another user's",
         [](const fs::path& folder, const fs::path&) { EXPECT_EQ(chown(folder.c_str(), 4242, 4242), 0); },
         {"another user", "uid 4242"}},
        {"the catalogue folder writable by every user",
         [](const fs::path& folder, const fs::path&) { fs::permissions(folder, fs::perms::all); },
         {"every user may write"}},
        {"the catalogue folder writable by a group of others",
         [shared](const fs::path& folder, const fs::path&) {
             // The owner stays this user, so the group's write bit is the only thing left to
             // object to. Giving a folder to a foreign uid or gid generally needs root, which the
             // cases using 4242 count on.
             EXPECT_EQ(chown(folder.c_str(), geteuid(), shared), 0);
             fs::permissions(folder, fs::perms::owner_all | fs::perms::group_all);
         },
         {"its group (gid " + std::to_string(shared) + ") may write"}},
        {"an access list letting another user write in the catalogue folder",
         [](const fs::path& folder, const fs::path&) { EXPECT_TRUE(letWriteThroughAccessList(folder, 4242)); },
         {"another user could write", "access list", "4242"}},
        {"an access list letting another user write in a folder below",
         [](const fs::path& folder, const fs::path&) {
             EXPECT_TRUE(letWriteThroughAccessList(folder / "objects", 4242));
         },
         {"/objects", "access list", "4242"}},
        {"a folder above the catalogue folder any user may write in, not sticky",
         [](const fs::path& folder, const fs::path&) {
             fs::create_directory(folder / "above");
             fs::rename(folder / "catalogue", folder / "above" / "catalogue");
             // fs::perms::all sets 0777 without the sticky bit. In such a folder anyone may rename
             // the catalogue away and put another in its place, however strict the catalogue's own
             // mode is.
             fs::permissions(folder / "above", fs::perms::all);
         },
         {"/above can be written by another user", "any user may write"},
         true,
         "above/catalogue"},
        {"the catalogue folder reached through a link another user made",
         [](const fs::path& folder, const fs::path&) {
             fs::create_directory_symlink(folder / "catalogue", folder / "theirs");
             // lchown changes the link itself where chown would follow it to the catalogue. The
             // folder behind it stays this user's, so the link's owner is the only thing wrong.
             EXPECT_EQ(lchown((folder / "theirs").c_str(), 4242, 4242), 0);
         },
         {"/theirs: it is a link another user made"},
         true,
         "theirs"},
        {"a keeper's symbolic link at a catalogue file",
         [](const fs::path& folder, const fs::path& outside) {
             fs::rename(folder / "objects" / "products.xml", outside / "products.xml");
             fs::create_symlink(outside / "products.xml", folder / "objects" / "products.xml");
         },
         {"objects/products.xml is a symbolic link", "never follows a link"}},
        {"karn-sim's folder writable by every user",
         [](const fs::path& folder, const fs::path&) {
             fs::create_directories(ownFilesOf(folder));
             fs::permissions(ownFilesOf(folder), fs::perms::all);
         },
         {".karn-sim", "every user may write"}},
        {"a folder below writable by every user",
         [](const fs::path& folder, const fs::path&) { fs::permissions(folder / "objects", fs::perms::all); },
         {"objects", "every user may write"}},
        {"a folder below another user's",
         [](const fs::path& folder, const fs::path&) {
             fs::create_directories(folder / "documents" / "DOC-1");
             EXPECT_EQ(chown((folder / "documents" / "DOC-1").c_str(), 4242, 4242), 0);
         },
         {"documents/DOC-1", "uid 4242"}},
        {"a link below to a folder every user may write",
         [](const fs::path& folder, const fs::path& outside) {
             fs::create_directories(outside / "shared");
             fs::permissions(outside / "shared", fs::perms::all);
             fs::create_directory_symlink(outside / "shared", folder / "documents");
         },
         {"documents", "every user may write"}},
        {"karn-sim's folder another user's",
         [](const fs::path& folder, const fs::path&) {
             fs::create_directories(ownFilesOf(folder));
             EXPECT_EQ(chown(ownFilesOf(folder).c_str(), 4242, 4242), 0);
         },
         {".karn-sim", "uid 4242"}},
        {"a catalogue file another user's",
         [](const fs::path& folder, const fs::path&) {
             EXPECT_EQ(chown((folder / "objects" / "products.xml").c_str(), 4242, 4242), 0);
         },
         {"objects/products.xml can be written by another user", "4242", "chown"}},
        {"a catalogue file every user may write",
         [](const fs::path& folder, const fs::path&) {
             fs::permissions(folder / "workflow.xml", fs::perms::all);
         },
         {"/workflow.xml can be written by another user", "any user may write it"}},
        {"an access list letting another user write a catalogue file",
         [](const fs::path& folder, const fs::path&) {
             EXPECT_TRUE(letWriteThroughAccessList(folder / "objects" / "products.xml", 4242));
         },
         {"objects/products.xml can be written by another user", "4242"}},
        {"a keeper's hard link at a catalogue file",
         [](const fs::path& folder, const fs::path& outside) {
             // A second name outside the folder raises the file's link count to 2, which is where
             // the number in the message comes from. Looking at the path alone would show an
             // ordinary file.
             fs::create_hard_link(folder / "objects" / "products.xml", outside / "products.xml");
         },
         {"objects/products.xml has 2 names (a hard link)"}},
        {"a journal another user made before the first write",
         [](const fs::path& folder, const fs::path&) {
             // An empty file is a valid empty database to SQLite, so its content gives no reason
             // to stop. Its owner does: that user could still write records into it after the
             // start.
             writeText(folder / "writes.sqlite", "");
             EXPECT_EQ(chown((folder / "writes.sqlite").c_str(), 4242, 4242), 0);
         },
         {"writes.sqlite can be written by another user", "4242"},
         false},
    };
    // A link of either kind at each of karn-sim's own files, to a keeper's file outside.
    for (const std::string own : {".karn-sim/lock", ".karn-sim/identity", "writes.sqlite", "writes.sqlite-wal",
                                  "writes.sqlite-shm"}) {
        // Decides what a plain load must do. With a link at writes.sqlite itself it must fail too,
        // as the load reads the journal; with one at the lock, the identity or a side file it must
        // succeed.
        const bool journal = own == "writes.sqlite";  // the -wal and -shm are read only beside it
        cases.push_back({"a hard link at " + own,
                         [own](const fs::path& folder, const fs::path& outside) {
                             fs::create_directories(ownFilesOf(folder));
                             fs::create_hard_link(outside / "notes.txt", folder / own);
                         },
                         {own, "link"},
                         !journal});
        cases.push_back({"a symbolic link at " + own,
                         [own](const fs::path& folder, const fs::path& outside) {
                             fs::create_directories(ownFilesOf(folder));
                             fs::create_symlink(outside / "notes.txt", folder / own);
                         },
                         {own, "link"},
                         !journal});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        TempFolder outside;
        const fs::path catalogue = c.at.empty() ? folder.path() : folder.path() / "catalogue";
        fs::copy(kSample, catalogue, fs::copy_options::recursive);
        writeText(outside.path() / "notes.txt", "the keeper's notes");
        // The snapshots below come after this call, so the change the case makes is part of the
        // state that the refused start has to preserve.
        c.make(c.at.empty() ? catalogue : folder.path(), outside.path());
        const std::map<std::string, std::string> before = keptFiles(folder.path());
        const std::map<std::string, std::string> outsideBefore = keptFiles(outside.path());

        std::string error;
        EXPECT_FALSE(startOn(c.at.empty() ? folder.path() : folder.path() / c.at, error));
        for (const std::string& words : c.named) {
            EXPECT_NE(error.find(words), std::string::npos) << words << " in: " << error;
        }
        EXPECT_EQ(changedFiles(before, keptFiles(folder.path())), std::vector<std::string>{});
        EXPECT_EQ(changedFiles(outsideBefore, keptFiles(outside.path())), std::vector<std::string>{});
        EXPECT_EQ(fileText(outside.path() / "notes.txt"), "the keeper's notes");
        // The same path read without a server. The expected answer is given by each case, since
        // many of these conditions matter only to someone about to write.
        const CatalogueLoad load = loadCatalogue(c.at.empty() ? folder.path() : folder.path() / c.at);
        EXPECT_EQ(load.ok(), c.loadsWithoutPersist) << (load.ok() ? "" : load.errors.front());
    }
}

// A folder swapped while serving leads nowhere: the start held the catalogue folder and every
// folder below it, and each write goes through what it held. Another user (the folder opened
// to others after the start) or the keeper renames a folder aside and puts a link to a folder
// outside in its place, or puts a link where no folder was yet: nothing outside is read or
// written, and each write is answered as what happened, refused whole ("Not saved") where what
// it replaces cannot be read, or kept in the journal where only its file cannot follow.
TEST(KarnSimCatalogueStore, AFolderSwappedWhileServingLeadsNowhereAndEachWriteIsAnsweredAsWhatHappened)
{
    enum class Write { kValue, kUpload, kDocument, kTaskLock };
    struct Case {
        std::string name;
        // The swap, made while serving: the catalogue folder, a folder outside holding a copy of
        // the sample (the keeper's own files there).
        std::function<void(const fs::path& folder, const fs::path& outside)> swap;
        Write write;
        bool kept;  // answered as kept (in the journal at least), or refused whole
        // Set where the journal must already be open when the swap comes. It separates the two
        // task locks that follow a renamed catalogue folder: without an earlier write the lock is
        // refused, with one it is kept.
        bool journalOpen = false;  // a write kept before the swap
    };
    // Done after the start because a start would refuse a folder with this mode. It stands for
    // rights that are loosened while the server is already running.
    const auto openToOthers = [](const fs::path& folder) { fs::permissions(folder, fs::perms::all); };
    const auto renamedAsideForALink = [](const std::string& name) {
        // The name is captured by value, since the returned function outlives the call that made
        // it. The rename leaves the real folder intact beside the link, so writing through a held
        // folder and through the path lead to different places.
        return [name](const fs::path& folder, const fs::path& outside) {
            fs::rename(folder / name, folder / (name + ".aside"));
            fs::create_directory_symlink(outside / name, folder / name);
        };
    };
    const std::vector<Case> cases = {
        {"objects/ renamed aside and replaced by a link, a value write", renamedAsideForALink("objects"), Write::kValue,
         false},
        {"a link put at objects/ after the folder was opened to others, a value write",
         [&](const fs::path& folder, const fs::path& outside) {
             openToOthers(folder);
             renamedAsideForALink("objects")(folder, outside);
         },
         Write::kValue, false},
        {"a link put at files/ after the folder was opened to others, an upload",
         [&](const fs::path& folder, const fs::path& outside) {
             openToOthers(folder);
             fs::create_directories(outside / "files" / "79");
             fs::create_directory_symlink(outside / "files", folder / "files");
         },
         Write::kUpload, false},
        {"a link put at documents/, a document save",
         [](const fs::path& folder, const fs::path& outside) {
             fs::create_directories(outside / "documents");
             fs::create_directory_symlink(outside / "documents", folder / "documents");
         },
         Write::kDocument, false},
        {"objects/ renamed aside and replaced by a link, a document save", renamedAsideForALink("objects"),
         Write::kDocument, false},
        {"the catalogue folder renamed aside and a link put at its path, a task lock",
         [](const fs::path& folder, const fs::path& outside) {
             fs::rename(folder, folder.string() + ".aside");
             fs::create_directory_symlink(outside, folder);
         },
         Write::kTaskLock, false},
        {"workflow.xml replaced by another user's file after the folder was opened to others, a task lock",
         [&](const fs::path& folder, const fs::path&) {
             openToOthers(folder);
             // A new file is made and renamed over the old one, so the path suddenly names a
             // different file with another owner. Checks made at the start say nothing about it.
             fs::copy_file(folder / "workflow.xml", folder / "theirs.xml");
             EXPECT_EQ(chown((folder / "theirs.xml").c_str(), 4242, 4242), 0);
             fs::rename(folder / "theirs.xml", folder / "workflow.xml");
         },
         Write::kTaskLock, false},
        {"products.xml given to another user while serving, a value write",
         [](const fs::path& folder, const fs::path&) {
             EXPECT_EQ(chown((folder / "objects" / "products.xml").c_str(), 4242, 4242), 0);
         },
         Write::kValue, false},
        {"a journal another user made after the folder was opened to others, a first value write",
         [&](const fs::path& folder, const fs::path&) {
             openToOthers(folder);
             writeText(folder / "writes.sqlite", "");
             EXPECT_EQ(chown((folder / "writes.sqlite").c_str(), 4242, 4242), 0);
         },
         Write::kValue, false},
        {"the catalogue folder renamed aside and a link put at its path, a task lock after a write",
         [](const fs::path& folder, const fs::path& outside) {
             fs::rename(folder, folder.string() + ".aside");
             fs::create_directory_symlink(outside, folder);
         },
         Write::kTaskLock, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        TempFolder outside;
        // The catalogue lies one level down, so that a case can rename it and put a link at its
        // path while everything stays inside the temporary folder.
        const fs::path catalogue = folder.path() / "catalogue";
        fs::copy(kSample, catalogue, fs::copy_options::recursive);
        // The outside folder is a full copy of the sample. A write that followed a link would find
        // the files it expects there and succeed, and the comparison of the bytes would then give
        // it away.
        fs::copy(kSample, outside.path(), fs::copy_options::recursive);
        std::string error;
        std::unique_ptr<Server> server = startOn(catalogue, error);
        ASSERT_TRUE(server) << error;
        // The document's id asked before the swap, as a host asks it before it uploads.
        const std::string id = c.write == Write::kDocument ? askId(*server) : std::string();
        if (c.journalOpen) {
            EXPECT_EQ(writeValue(*server, "P-1001", "A-Colour", "Before"), "OK");
        }
        c.swap(catalogue, outside.path());
        // Taken after the swap, so that what the case itself prepares outside is not counted as
        // the server's doing.
        const std::map<std::string, std::string> outsideBefore = keptFiles(outside.path());

        std::string answer;
        switch (c.write) {
        case Write::kValue: {
            answer = writeValue(*server, "P-1002", "A-Colour", "Swapped");
            const std::string now = served(*server, {Told::kValue, "P-1002", "A-Colour", ""});
            // Compares the served state with the answer's meaning: a refused write must not be
            // visible even in memory, and a kept one must be. Otherwise the server would serve
            // something a restart takes back.
            EXPECT_EQ(now == "Swapped", c.kept) << now;
            break;
        }
        case Write::kUpload:
            answer = postForm(*server, "/IntegrationAPI/fileupload", {{"path", "/79/data.bin"}, {"data", "swapped", true}})
                         .body;
            EXPECT_EQ(server->state().files.get("/79/data.bin").has_value(), c.kept);
            break;
        case Write::kDocument:
            answer = saveDocument(*server, id, "the swapped save");
            EXPECT_EQ(isChildOf(*server, "SEC-FOOT", id), c.kept) << id;
            break;
        case Write::kTaskLock: {
            SoapClient<WfmWSSoapBinding> workflow(*server, "WfmWS");
            auto user = userDetail<wfm__UserDetail>(kUser, kPassword);
            wfm__lockTaskResponse locked;
            EXPECT_EQ(workflow->wfm__lockTask(&user, "TASK-3", locked), SOAP_OK) << workflow.fault();
            answer = locked._result != nullptr ? locked._result->status : std::string("no answer");
            const bool lockedNow = server->state().catalogue.read(
                [](const Catalogue& catalogue) { return catalogue.findTask("TASK-3")->state != "open"; });
            EXPECT_EQ(lockedNow, c.kept);
            break;
        }
        }
        if (c.kept) {
            EXPECT_EQ(answer, "OK");
        } else {
            EXPECT_NE(answer, "OK");
            // For an upload it is enough that the answer is not OK, since its wording is not held
            // to the prefix that the SOAP answers share.
            if (c.write != Write::kUpload) {
                EXPECT_EQ(answer.rfind("Not saved: ", 0), 0u) << answer;
            }
        }
        // The server is closed before the look outside, so anything written while shutting down
        // counts too.
        server.reset();
        EXPECT_EQ(changedFiles(outsideBefore, keptFiles(outside.path())), std::vector<std::string>{})
            << "written outside: " << answer;
        if (c.kept && c.write == Write::kTaskLock) {
            // Kept where the start held it: the journal of the folder renamed aside, which its
            // next start lays over its workflow.xml.
            fs::remove(catalogue);
            fs::rename(catalogue.string() + ".aside", catalogue);
            server = startOn(catalogue, error);
            ASSERT_TRUE(server) << error;
            EXPECT_NE(served(*server, {Told::kTaskState, "TASK-3", "", ""}), "open");
        }
    }
}

// A value the keeper wrote as an external entity (never read, served as empty), or as an
// internal one (served as its text), is rewritten as what karn-sim served when another value of
// its record is written: said on standard error at that write, naming the file, the record and
// the reference, each as what it was, and only then.
TEST(KarnSimCatalogueStore, AWriteThatDropsAKeepersEntityReferenceSaysSoNamingTheFile)
{
    TempFolder folder;
    fs::copy(kSample, folder.path(), fs::copy_options::recursive);
    const fs::path products = folder.path() / "objects" / "products.xml";
    // Declares two entities: one that points to an outside file, which is not made here, and one
    // whose text stands in the declaration. Both are then used in the record of P-1002, so a
    // single write meets the two kinds.
    edit(products, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE objects [<!ENTITY ext SYSTEM \"weight.txt\">"
         "<!ENTITY brand \"Summit\">]>\n");
    edit(products, "<value attribute=\"A-Weight\"><text>720</text></value>",
         "<value attribute=\"A-Weight\"><text>&ext;</text></value>");
    edit(products, "name=\"Summit Lite trail shoe\"", "name=\"&brand; Lite trail shoe\"");
    std::string error;
    std::unique_ptr<Server> server = startOn(folder.path(), error);
    ASSERT_TRUE(server) << error;

    testing::internal::CaptureStderr();
    // P-1003 is in the same file but uses neither entity. Its write must stay silent about &ext;,
    // which shows that the notice depends on the record written and not on the file.
    EXPECT_EQ(writeValue(*server, "P-1003", "A-Colour", "Untouched record"), "OK");
    const std::string elsewhere = testing::internal::GetCapturedStderr();
    EXPECT_EQ(elsewhere.find("&ext;"), std::string::npos) << elsewhere;

    testing::internal::CaptureStderr();
    EXPECT_EQ(writeValue(*server, "P-1002", "A-Colour", "Written beside"), "OK");
    const std::string told = testing::internal::GetCapturedStderr();
    for (const std::string words : {"objects/products.xml", "object P-1002", "&ext;", "external entity"}) {
        EXPECT_NE(told.find(words), std::string::npos) << words << " in: " << told;
    }
    // Each reference's line tells what its kind became, and nothing of the other kind.
    const auto lineOf = [&told](const std::string& reference) {
        const size_t at = told.find(reference);
        if (at == std::string::npos) {
            return std::string();
        }
        // Cuts out the line around the reference. In "a", newline, "b &ext; c", newline, the
        // reference is at 4, the breaks are at 1 and 11, and the cut starts at 2 with length 9.
        // Without a break before it the line starts at 0; without one after it, substr stops at
        // the end.
        const size_t start = told.rfind('\n', at);
        const size_t end = told.find('\n', at);
        return told.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
    };
    const std::string external = lineOf("&ext;");
    EXPECT_NE(external.find("an external entity, never read, as nothing"), std::string::npos) << external;
    const std::string internal = lineOf("&brand;");
    EXPECT_NE(internal.find("an internal entity, written out as its text"), std::string::npos) << told;
    EXPECT_EQ(internal.find("external"), std::string::npos) << internal;
    // Checks the file against the message: the internal entity's text now stands there in full,
    // and the external reference is gone.
    EXPECT_NE(fileText(products).find("Summit Lite trail shoe"), std::string::npos) << "written out as its text";
    EXPECT_EQ(fileText(products).find("&ext;"), std::string::npos) << "what the notice told happened";
}

// What makes a write durable, in its order: the journal's commit, synced (SQLite's write-ahead
// log at FULL) before the write is answered; then each file written, synced, renamed and its
// folder synced; only then the records leave the journal. Each file is written once per write,
// however many of its records the write changed.
TEST(KarnSimCatalogueStore, AWriteIsAnsweredOnceItsCommitIsSyncedAndLeavesTheJournalOnceItsFilesAre)
{
    TempFolder folder;
    fs::copy(kSample, folder.path(), fs::copy_options::recursive);
    CatalogueLoad load = loadCatalogue(folder.path());
    ASSERT_TRUE(load.ok());
    CatalogueStore store(std::move(load.catalogue), test::keptFolder(folder.path()), true);
    std::vector<std::string> steps;
    // Returning true lets the step go ahead, so this watch records and disturbs nothing. It shares
    // the vector with the store's own steps below, which puts both kinds into one order.
    DurableStepWatch watch(folder.path(), [&](std::string_view step) {
        steps.emplace_back(step);
        return true;
    });
    store.onWriteStep([&](std::string_view step) {
        // Only the last of the store's steps is taken over, under a name of its own. The others
        // would double what the watch already reports.
        if (step == "kept") {
            steps.emplace_back("answered");
        }
    });
    DocumentIdReservations ids;
    DocumentWriteRequest request;
    request.objectID = "DOC-DURABLE";
    request.objectType = "DTPDocument";
    request.name = "2 Footwear.indd";
    request.parent = ObjectRef{"SEC-FOOT", "PublicationSection"};
    request.fileName = "2 Footwear.indd";
    request.fileBytes = {'d', 'o', 'c'};
    // Two products of the same file are changed along with the new document and its section. That
    // products.xml is synced and renamed once in the expected list is how one write per file is
    // shown.
    request.additional = {{ObjectRef{"P-1002", "Product"}, {{"A-ShortDesc", "", {"Saved durably"}, {}}}},
                          {ObjectRef{"P-1001", "Product"}, {{"A-ShortDesc", "", {"Saved durably too"}, {}}}}};
    std::string status;
    std::string error;
    ASSERT_TRUE(store.modify([&](Catalogue& c) { status = storeDocument(c, request, {ids, "editor"}); }, &error))
        << error;
    EXPECT_EQ(status, "OK");

    // A new folder is an entry in its parent, so the parent must be synced as well:
    // objects/written is followed by objects, and the document's folder by documents and then the
    // catalogue folder itself. For files in folders that already existed, one folder sync is
    // enough.
    const std::vector<std::string> expected = {
        "commit",
        "sync objects/written/DOC-DURABLE.xml",
        "rename objects/written/DOC-DURABLE.xml",
        "sync folder objects/written",
        "sync folder objects",
        "sync documents/DOC-DURABLE/2 Footwear.indd",
        "rename documents/DOC-DURABLE/2 Footwear.indd",
        "sync folder documents/DOC-DURABLE",
        "sync folder documents",
        "sync folder .",
        "sync objects/products.xml",
        "rename objects/products.xml",
        "sync folder objects",
        "sync objects/publication.xml",
        "rename objects/publication.xml",
        "sync folder objects",
        "retire",
        "answered",
    };
    // The steps of writing karn-sim's own files (the journal's identity) come before the commit.
    const auto commit = std::find(steps.begin(), steps.end(), "commit");
    ASSERT_NE(commit, steps.end());
    // Compares the whole rest of the list, so an extra step, one left out or one out of place
    // fails, and nothing may follow the answer.
    EXPECT_EQ(std::vector<std::string>(commit, steps.end()), expected);

    std::unique_ptr<WrittenRecords> journal = WrittenRecords::open(folder.path(), false, error);
    ASSERT_TRUE(journal) << error;
    EXPECT_EQ(journal->durability(), "wal full");
}

// A write killed after its file was renamed into place but before that file's folder was
// synced leaves a file that already holds the record, yet may not keep it through a power cut:
// the start that retires the record syncs the file and its folder first, though it need not
// write them.
TEST(KarnSimCatalogueStore, AStartRetiresARecordItsFileAlreadyHoldsOnlyOnceThatFileIsSynced)
{
    TempFolder folder;
    fs::copy(kSample, folder.path(), fs::copy_options::recursive);
    const pid_t child = fork();
    if (child == 0) {
        CatalogueLoad load = loadCatalogue(folder.path());
        if (!load.ok()) {
            _exit(1);
        }
        CatalogueStore store(std::move(load.catalogue), test::keptFolder(folder.path()), true);
        DurableStepWatch cut(folder.path(), [](std::string_view step) {
            // Ends the child just before the folder is synced. The rename is visible to other
            // processes by then, but nothing yet ensures that the folder's new entry would last
            // through a loss of power.
            if (step == "sync folder objects") {
                _exit(kStopped);
            }
            return true;
        });
        store.modify([&](Catalogue& c) {
            writeAttributeValue(c, *c.findObject("P-1002"), {"A-Colour", "", {"Renamed, not synced"}, {}});
        });
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kStopped);
    // Confirms the starting point: the file reads as finished. A start that compared the texts and
    // nothing else would see no work left and drop the record at once.
    ASSERT_NE(fileText(folder.path() / "objects/products.xml").find("Renamed, not synced"), std::string::npos);

    CatalogueLoad load = loadCatalogue(folder.path());
    ASSERT_TRUE(load.ok()) << load.errors.front();
    std::vector<std::string> steps;
    std::string error;
    {
        DurableStepWatch watch(folder.path(), [&](std::string_view step) {
            steps.emplace_back(step);
            return true;
        });
        ASSERT_TRUE(settleCatalogueFolder(folder.path(), load.journal, {}, error)) << error;
    }
    // The steps before the retire are cut off and searched, since a sync that came after it would
    // leave a time in which neither the journal nor the disk surely holds the write.
    const auto retire = std::find(steps.begin(), steps.end(), "retire");
    ASSERT_NE(retire, steps.end());
    const std::vector<std::string> before(steps.begin(), retire);
    for (const char* step : {"sync objects/products.xml", "sync folder objects"}) {
        EXPECT_NE(std::find(before.begin(), before.end(), step), before.end()) << step << " before the retire";
    }
    // The record must be gone in the end; syncing without retiring would leave the start with the
    // same work each time.
    EXPECT_EQ(journalText(folder.path()).find("object P-1002"), std::string::npos) << "retired";
}

}  // namespace
}  // namespace karnsim::test::cataloguestoretest
