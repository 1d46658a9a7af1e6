// Writes through the client bindings change what later reads return: attribute values written
// back, documents saved with their uploaded bytes, and workflow tasks locked and released; with
// persistence on, the changes survive a restart.

#include "SampleServerFixture.h"
#include "SoapClient.h"
#include "TempFolder.h"

#include "tools/karn-sim/CatalogueFolder.h"

#include <thread>

namespace karnsim::test::soapwritestest {
namespace {

// Shared by the tests that need one running server: read() turns an object into lines of text,
// has() looks for one such line, and uploadDocument() gives the path that a later document write
// names as its filePath.
class KarnSimSoapWrites : public SampleServer {
protected:
    // One object as the client reads it for an update: the given attributes, every asset with
    // its bytes, and its children.
    std::vector<std::string> read(const std::string& id, const std::string& type,
                                  const std::vector<obj__AttribSelector*>& attributes = {})
    {
        SoapClient<ObjectRetrievalWSBinding> client(*fServer, "ObjectRetrievalWS");
        auto user = userDetail<obj__UserDetail>(kUser, kPassword);
        // This selector stays empty: being listed in objectSelector is what asks for the children,
        // and only their IDs are used below.
        obj__ObjectSelector children;
        obj__ObjectSelector selector;
        // Form 3 brings the bytes of the assets in the reply, which the tests compare with what
        // they uploaded.
        selector.assetForm = 3;
        selector.getAllAsset = true;
        // The selectors are passed on as pointers, so the caller's objects must outlive this call.
        selector.attribSelectors = attributes;
        selector.objectSelector = {&children};
        // Local copies give the retriever addresses that stay valid until the call is done.
        std::string objectID = id, objectType = type;
        obj__ObjectDetailRetriever retriever;
        retriever.objectTypeID = &objectType;
        retriever.contextID = "EN";
        retriever.objectID = &objectID;
        retriever.selector = &selector;
        retriever.workspaceID = "Main";
        obj__ObjectDetailRetrieverArray retrievers;
        retrievers.value = {&retriever};
        obj__getObjectListResponse response;
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot stand in a
        // function that returns one.
        EXPECT_EQ(client->obj__getObjectList(&user, &retrievers, nullptr, response), SOAP_OK) << client.fault();
        // The reply's facts as lines, so that a test compares them at once.
        std::vector<std::string> facts;
        // An answer without exactly one object gives an empty list, in which has() finds nothing.
        if (response._result == nullptr || response._result->value.size() != 1) {
            return facts;
        }
        const obj__ObjectDetail& detail = *response._result->value[0];
        facts.push_back("status " + detail.status);
        for (const obj__AttributeValue* value : detail.attributes) {
            // The line holds the attribute, the reference if there is one, and then the values
            // with blanks between them. The value 4 of A-Qty at reference R-1001-1004 becomes
            // "value A-Qty@R-1001-1004 4", and two values Sand and Olive would end the line as
            // "Sand Olive".
            std::string line = "value " + value->attribID;
            if (value->referenceID != nullptr) {
                line += "@" + *value->referenceID;
            }
            for (const std::string& text : value->attribValue) {
                line += " " + text;
            }
            facts.push_back(line);
        }
        for (const obj__AssetDetail* asset : detail.assets) {
            std::string bytes;
            for (const xsd__base64Binary& chunk : asset->content) {
                // Appending by length keeps zero bytes, which a document may hold; reading the
                // chunk as a C string would end at the first one.
                bytes.append(reinterpret_cast<const char*>(chunk.__ptr), static_cast<size_t>(chunk.__size));
            }
            facts.push_back("asset " + asset->referenceType + " " + asset->name + " " + bytes);
        }
        for (const obj__ObjectDetail* child : detail.objectDetail) {
            // A child without an ID still gives a line, with nothing after the blank, so it is not
            // lost from the list.
            facts.push_back("child " + (child->objectID != nullptr ? *child->objectID : std::string()));
        }
        return facts;
    }

    static bool has(const std::vector<std::string>& facts, const std::string& fact)
    {
        // Whole lines are compared, not parts of them: "value A-Colour Brown" is not found when
        // the object holds a second value after Brown.
        return std::find(facts.begin(), facts.end(), fact) != facts.end();
    }

    std::string uploadDocument(const std::string& name, const std::string& bytes)
    {
        // The upload goes over plain HTTP and not through a SOAP binding. It has to come before
        // the write, which names the stored file by the path returned here.
        HttpResult uploaded = http("POST", "/IntegrationAPI/documentupload", {{"name", name}, {"data", bytes, true}});
        EXPECT_EQ(uploaded.status, 200);
        std::string path;
        for (char c : uploaded.body) {
            // The answer ends with a carriage return and line feed, which would otherwise become
            // part of the file path. The cast matters where char is signed: bytes from 0x80 up
            // would be negative there and be dropped as well.
            if (static_cast<unsigned char>(c) >= 0x20) {
                path.push_back(c);  // the client keeps no control characters of the answer
            }
        }
        return path;
    }
};

// Values are written through one service and read back through another. One request changes an
// attribute of the product, one of its reference, and one of a second product.
TEST_F(KarnSimSoapWrites, WrittenAttributeValuesAreReadBack)
{
    obj__AttribSelector colour;
    colour.attribID = "A-Colour";
    std::string accessory = "R-1001-1004";
    obj__AttribSelector quantity;
    quantity.attribID = "A-Qty";
    // With a reference ID the selector asks for the value held at that reference, not for one of
    // the product itself.
    quantity.referenceID = &accessory;
    // Reads the starting value first, so that the later check proves a change.
    EXPECT_TRUE(has(read("P-1001", "Product", {&colour, &quantity}), "value A-Colour Brown"));

    SoapClient<ObjectWriteWSBinding> writer(*fServer, "ObjectWriteWS");
    auto user = userDetail<objw__UserDetail>(kUser, kPassword);
    objw__AttributeWriteValue newColour, newQuantity, otherColour;
    newColour.attribID = "A-Colour";
    newColour.attribValue = {"Dark brown"};
    newQuantity.attribID = "A-Qty";
    newQuantity.referenceID = accessory;
    newQuantity.attribValue = {"4"};
    otherColour.attribID = "A-Colour";
    otherColour.attribValue = {"Olive"};
    objw__ObjectRef other;
    other.objectTypeID = "Product";
    other.objectID = "P-1003";
    // An additional write names its own target: Olive goes to P-1003, although the detail itself
    // is for P-1001.
    objw__AdditionalWrites additional;
    additional.attributes = {&otherColour};
    additional.objectRef = &other;
    std::string id = "P-1001";
    objw__ObjectWriteDetail detail;
    detail.attributes = {&newColour, &newQuantity};
    detail.contextID = "EN";
    detail.objectID = &id;
    detail.objectType = "Product";
    detail.workspaceID = "Main";
    detail.AdditionalWrites = {&additional};
    objw__writeResponse response;
    ASSERT_EQ(writer->objw__write(&user, &detail, response), SOAP_OK) << writer.fault();
    ASSERT_NE(response._result, nullptr);
    EXPECT_EQ(*response._result->status, "OK");

    const std::vector<std::string> after = read("P-1001", "Product", {&colour, &quantity});
    EXPECT_TRUE(has(after, "value A-Colour Dark brown"));
    EXPECT_TRUE(has(after, "value A-Qty@R-1001-1004 4"));
    EXPECT_TRUE(has(read("P-1003", "Product", {&colour}), "value A-Colour Olive"));

    // A write to an object that does not exist changes nothing and says so.
    std::string missing = "P-0000";
    // Only the object ID changes; the rest of the detail is sent again as it was. The refusal
    // comes as a status text in a normal answer, so the call itself still returns SOAP_OK.
    detail.objectID = &missing;
    objw__writeResponse refused;
    ASSERT_EQ(writer->objw__write(&user, &detail, refused), SOAP_OK);
    EXPECT_EQ(*refused._result->status, "Unknown object P-0000");
}

// Follows one document through its life: the check gives an ID, a write with a wrong path is
// refused, the next write creates the document, and one more raises its revision. The same detail
// is reused and filled in on the way, so the order of the steps matters.
TEST_F(KarnSimSoapWrites, SavedDocumentsHoldTheirUploadedBytesPagesAndRevisions)
{
    SoapClient<ObjectWriteWSBinding> writer(*fServer, "ObjectWriteWS");
    auto user = userDetail<objw__UserDetail>(kUser, kPassword);
    std::string section = "SEC-FOOT", sectionType = "PublicationSection";
    objw__ObjectWriteDetail detail;
    detail.contextID = "EN";
    detail.objectType = "DTPDocument";
    detail.name = "Footwear spread";
    detail.parentObjectID = &section;
    detail.parentObjectType = &sectionType;
    detail.workspaceID = "Main";

    // The detail has no object ID yet, so this check answers with the one that the new document is
    // to use.
    objw__preDocumentWriteResponse check;
    ASSERT_EQ(writer->objw__preDocumentWrite(&user, &detail, "", check), SOAP_OK) << writer.fault();
    // ASSERT, as the next line reads through this pointer.
    ASSERT_NE(check._result->objectID, nullptr);
    std::string id = *check._result->objectID;
    EXPECT_EQ(id, "DOC-1");

    // A file path that names nothing stored is refused, and nothing is created.
    std::string nowhere = "/99/missing.indd";
    detail.objectID = &id;
    detail.filePath = &nowhere;
    objw__documentWriteResponse refused;
    ASSERT_EQ(writer->objw__documentWrite(&user, &detail, refused), SOAP_OK);
    EXPECT_EQ(refused._result, "No file is stored at /99/missing.indd");
    // The check above gave out DOC-1 without creating it, and the refused write left it so: a read
    // still does not know the object.
    EXPECT_EQ(read(id, "DTPDocument").front(), "status Unknown object DOC-1");

    // The length is given because the text holds a zero byte; without it the string would end
    // after the 8 characters of DOCUMENT. Counted out: 8 letters, 3 control bytes and the 6
    // characters of " bytes" make 17.
    const std::string bytes = std::string("DOCUMENT\0\x01\x02 bytes", 17);
    std::string path = uploadDocument("spread.indd", bytes);
    EXPECT_EQ(path, "/1/spread.indd");
    // Page content is sent in base64, and the catalogue check below expects it decoded.
    std::string pageContent = base64("page one preview");
    std::string planned = "PG-1";
    objw__ObjectRef placed;
    placed.objectTypeID = "Product";
    placed.objectID = "P-1001";
    objw__PlacedItem item;
    item.item = &placed;
    objw__NoteSetting note;
    // Four different numbers, so that values stored under the wrong member show up: b has to come
    // back as 3, not as 4.
    note.l = 1;
    note.t = 2;
    note.r = 4;
    note.b = 3;
    note.noteID = "N1";
    objw__PageDetail page;
    page.content = &pageContent;
    page.placedItems = {&item};
    page.plannedPageObjectID = &planned;
    page.noteSettings = {&note};
    detail.filePath = &path;
    detail.pages = {&page};
    objw__documentWriteResponse stored;
    ASSERT_EQ(writer->objw__documentWrite(&user, &detail, stored), SOAP_OK) << writer.fault();
    EXPECT_EQ(stored._result, "OK");

    const std::vector<std::string> document = read(id, "DTPDocument");
    EXPECT_TRUE(has(document, "status OK"));
    // The uploaded file is read back as an asset that bears the name of the document, not that of
    // the file. The line ends with all 17 bytes, including the zero byte.
    EXPECT_TRUE(has(document, "asset varel.asset.content Footwear spread " + bytes));
    // The parent named in the detail now lists the document among its children.
    EXPECT_TRUE(has(read("SEC-FOOT", "PublicationSection"), "child DOC-1"));
    // Looks into the server's own catalogue for what read() does not show: file, revision and
    // pages. The callback returns a value, so ASSERT cannot be used in it, and the null check is
    // an if.
    fServer->state().catalogue.read([&](const Catalogue& catalogue) {
        const CatalogueObject* object = catalogue.findObject(id);
        EXPECT_NE(object, nullptr);
        if (object != nullptr) {
            // The folder comes from the object ID and the file name from the upload; the
            // document's name plays no part in it.
            EXPECT_EQ(object->file, "documents/DOC-1/spread.indd");
            EXPECT_EQ(object->currentRevision, std::optional<std::string>("1"));
            EXPECT_EQ(object->pages.size(), 1u);
            EXPECT_EQ(std::string(object->pages[0].content.begin(), object->pages[0].content.end()),
                      "page one preview");
            EXPECT_EQ(object->pages[0].noteSettings[0].b, 3);
        }
        return 0;
    });

    // The next check knows the document and its revision; saving again makes the next one.
    objw__preDocumentWriteResponse known;
    // The detail now holds the ID of a stored document. Checking it does not count as a save, so
    // the revision is still 1.
    ASSERT_EQ(writer->objw__preDocumentWrite(&user, &detail, "", known), SOAP_OK);
    EXPECT_EQ(*known._result->status, "OK");
    EXPECT_EQ(known._result->currentRevision, "1");
    objw__documentWriteResponse again;
    // Saves from the same upload path again, which works only because the first write left the
    // upload in place.
    ASSERT_EQ(writer->objw__documentWrite(&user, &detail, again), SOAP_OK);
    ASSERT_EQ(writer->objw__preDocumentWrite(&user, &detail, "", known), SOAP_OK);
    EXPECT_EQ(known._result->currentRevision, "2");
}

// Every upload is kept under its own path until a write stores from it, also one of the same
// name by the same user: two hosts of one user may save documents of one name at once. An
// upload a document was stored from stays.
TEST_F(KarnSimSoapWrites, EveryUploadIsKeptUnderItsOwnPath)
{
    // The first two uploads share name and user but differ in content, so the check of the first
    // one's bytes shows that the second did not replace it.
    const std::string first = uploadDocument("retry.indd", "first try");
    std::string second = uploadDocument("retry.indd", "second try");
    const std::string other = uploadDocument("other.indd", "another document");
    // The list is compared as a whole, so it also fixes the order: paths come in the order of the
    // uploads.
    EXPECT_EQ(fServer->state().files.paths(), (std::vector<std::string>{first, second, other}));
    EXPECT_EQ(fServer->state().files.get(first), "first try");

    SoapClient<ObjectWriteWSBinding> writer(*fServer, "ObjectWriteWS");
    auto user = userDetail<objw__UserDetail>(kUser, kPassword);
    std::string parent = "SEC-CAMP", parentType = "PublicationSection";
    objw__ObjectWriteDetail document;
    document.contextID = "EN";
    document.objectType = "DTPDocument";
    document.name = "Retried";
    document.parentObjectID = &parent;
    document.parentObjectType = &parentType;
    document.workspaceID = "Main";
    // Stores from the second of three uploads, one with a namesake before it, so that removing or
    // mixing up any of them would show in the final list.
    document.filePath = &second;
    objw__documentWriteResponse stored;
    ASSERT_EQ(writer->objw__documentWrite(&user, &document, stored), SOAP_OK) << writer.fault();
    EXPECT_EQ(stored._result, "OK");

    const std::string third = uploadDocument("retry.indd", "third try");
    // All three earlier paths are still there, the used one included, and the third upload of the
    // same name is added at the end.
    EXPECT_EQ(fServer->state().files.paths(), (std::vector<std::string>{first, second, other, third}));
}

// Takes TASK-2 through lock, return, a new lock and completion, seen by two users. Each step
// builds on the state left by the one before, so the steps cannot be reordered.
TEST_F(KarnSimSoapWrites, LockedTasksLeaveOtherUsersListsUntilReturnedAndCompletedOnesLeaveAll)
{
    // A second user is needed to see what a lock hides from others; it is added straight to the
    // running server's catalogue, before the first request in its name.
    fServer->state().catalogue.modify([](Catalogue& catalogue) { catalogue.users.push_back({"layout", "pw"}); });
    SoapClient<WfmWSSoapBinding> client(*fServer, "WfmWS");
    auto editor = userDetail<wfm__UserDetail>(kUser, kPassword);
    auto layout = userDetail<wfm__UserDetail>("layout", "pw");
    // Gives the tasks one user sees, each as its ID and, if locked, the holder, as in "TASK-2
    // locked by editor". The list is asked for anew on each call, so it shows the state at that
    // moment.
    auto listed = [&](wfm__UserDetail& user) {
        wfm__getTaskListResponse response;
        EXPECT_EQ(client->wfm__getTaskList(&user, "V-BASE", response), SOAP_OK) << client.fault();
        std::vector<std::string> tasks;
        for (const wfm__TaskInfo* task : response._result->values) {
            tasks.push_back(task->taskID + (task->lockedBy != nullptr ? " locked by " + *task->lockedBy : ""));
        }
        return tasks;
    };
    using Tasks = std::vector<std::string>;
    EXPECT_EQ(listed(layout), (Tasks{"TASK-1", "TASK-2"}));

    wfm__lockTaskResponse locked;
    ASSERT_EQ(client->wfm__lockTask(&editor, "TASK-2", locked), SOAP_OK);
    EXPECT_EQ(locked._result->status, "OK");
    // The holder still sees the task, now marked with the lock, while it is gone from the other
    // user's list.
    EXPECT_EQ(listed(editor), (Tasks{"TASK-1", "TASK-2 locked by editor"}));
    EXPECT_EQ(listed(layout), (Tasks{"TASK-1"}));
    wfm__lockTaskResponse taken;
    ASSERT_EQ(client->wfm__lockTask(&layout, "TASK-2", taken), SOAP_OK);
    // A second lock does not take the task over; the answer names the holder.
    EXPECT_EQ(taken._result->status, "Task TASK-2 is locked by editor");
    wfm__releaseTaskResponse notHeld;
    // The cancel flag is false here, so this tries to complete the task. It is refused because the
    // editor holds the lock, and the task stays as it was.
    ASSERT_EQ(client->wfm__releaseTask(&layout, "TASK-2", false, nullptr, notHeld), SOAP_OK);
    EXPECT_EQ(notHeld._result->status, "Task TASK-2 is not locked by layout");

    // Returned (the cancel flag): open for everybody again.
    std::string note;
    wfm__VariableArray nothing;
    nothing.note = &note;
    wfm__releaseTaskResponse returned;
    ASSERT_EQ(client->wfm__releaseTask(&editor, "TASK-2", true, &nothing, returned), SOAP_OK);
    EXPECT_EQ(returned._result->status, "OK");
    EXPECT_EQ(listed(layout), (Tasks{"TASK-1", "TASK-2"}));

    // Completed: gone from every list, and it cannot be locked again.
    ASSERT_EQ(client->wfm__lockTask(&layout, "TASK-2", locked), SOAP_OK);
    // The same call by the same user that was refused above now succeeds, because layout holds the
    // lock this time.
    wfm__releaseTaskResponse completed;
    ASSERT_EQ(client->wfm__releaseTask(&layout, "TASK-2", false, &nothing, completed), SOAP_OK);
    EXPECT_EQ(completed._result->status, "OK");
    EXPECT_EQ(listed(editor), (Tasks{"TASK-1"}));
    EXPECT_EQ(listed(layout), (Tasks{"TASK-1"}));
    ASSERT_EQ(client->wfm__lockTask(&editor, "TASK-2", locked), SOAP_OK);
    // A finished task stays known to the server: it gets an answer of its own, unlike an ID that
    // never existed.
    EXPECT_EQ(locked._result->status, "Task TASK-2 is finished");
    ASSERT_EQ(client->wfm__lockTask(&editor, "TASK-9", locked), SOAP_OK);
    EXPECT_EQ(locked._result->status, "Unknown task TASK-9");
    // With no task to describe, the answer carries a status but no task info.
    EXPECT_EQ(locked._result->taskInfo, nullptr);
}

// The colour of P-1002 as a server answers it.
std::string colourOn(const Server& server)
{
    // Builds its own client and data on each call and takes the server as a parameter, so that two
    // threads can run it for two servers without sharing any of these objects.
    SoapClient<ObjectRetrievalWSBinding> client(server, "ObjectRetrievalWS");
    auto user = userDetail<obj__UserDetail>(kUser, kPassword);
    obj__AttribSelector colour;
    colour.attribID = "A-Colour";
    obj__ObjectSelector selector;
    // Only one attribute is asked for, so the first value of the first attribute in the reply is
    // the colour.
    selector.attribSelectors = {&colour};
    std::string id = "P-1002";
    obj__ObjectDetailRetriever retriever;
    retriever.objectID = &id;
    retriever.selector = &selector;
    obj__ObjectDetailRetrieverArray retrievers;
    retrievers.value = {&retriever};
    obj__getObjectListResponse response;
    // The order of the conditions matters: each one makes sure that the next may be read, from the
    // result down to the first value. Any gap on the way ends in the text below.
    if (client->obj__getObjectList(&user, &retrievers, nullptr, response) != SOAP_OK || response._result == nullptr ||
        response._result->value.empty() || response._result->value[0]->attributes.empty() ||
        response._result->value[0]->attributes[0]->attribValue.empty()) {
        // A failure comes back as text, so the comparison in the calling test fails and shows the
        // reason.
        return "no answer: " + client.fault();
    }
    return response._result->value[0]->attributes[0]->attribValue[0];
}

TEST(KarnSimSoapTwoServers, AnswerAtOnceFromTheirOwnCatalogues)
{
    std::string error;
    // Both servers start from the same catalogue, so a difference between their answers can come
    // only from the write to the second.
    auto first = Server::start(kSampleCatalogue, {}, error);
    ASSERT_TRUE(first) << error;
    auto second = Server::start(kSampleCatalogue, {}, error);
    ASSERT_TRUE(second) << error;

    SoapClient<ObjectWriteWSBinding> writer(*second, "ObjectWriteWS");
    auto user = userDetail<objw__UserDetail>(kUser, kPassword);
    objw__AttributeWriteValue colour;
    colour.attribID = "A-Colour";
    colour.attribValue = {"Teal"};
    std::string id = "P-1002";
    objw__ObjectWriteDetail detail;
    detail.attributes = {&colour};
    detail.objectID = &id;
    detail.objectType = "Product";
    objw__writeResponse written;
    ASSERT_EQ(writer->objw__write(&user, &detail, written), SOAP_OK) << writer.fault();

    // Both answer at the same time, each from its own catalogue.
    std::string firstColour, secondColour;
    // Each thread fills a string of its own, and both are joined before the strings are read, so
    // no lock is needed.
    std::thread one([&] { firstColour = colourOn(*first); });
    std::thread two([&] { secondColour = colourOn(*second); });
    one.join();
    two.join();
    // Grey is the value of the sample catalogue, untouched by the write of Teal to the other
    // server.
    EXPECT_EQ(firstColour, "Grey");
    EXPECT_EQ(secondColour, "Teal");
    // The captured requests are kept per server too: the one write is found at the second server
    // and not at the first.
    EXPECT_EQ(first->requests().forOperation("write").size(), 0u);
    EXPECT_EQ(second->requests().forOperation("write").size(), 1u);
}

TEST(KarnSimSoapWritesPersisted, SurviveARestart)
{
    TempFolder folder;
    // With persistence on the server writes into its folder, so it gets a copy and the sample that
    // other tests read stays unchanged.
    std::filesystem::copy(kSampleCatalogue, folder.path(), std::filesystem::copy_options::recursive);
    ServerOptions options;
    options.persist = true;
    std::string error;
    {
        // The server lives only in this block. It is gone before the folder is loaded below, so
        // what is found then must come from the files.
        auto server = Server::start(folder.path(), options, error);
        ASSERT_TRUE(server) << error;
        HttpCall upload;
        upload.method = "POST";
        upload.url = server->url() + "/IntegrationAPI/documentupload";
        upload.form = {{"name", "saved.indd"}, {"data", "saved bytes", true}};
        // There is no fixture here to make the call, so the login is set by hand; its password
        // half is given in base64.
        upload.basic = std::make_pair(std::string(kUser), base64(kPassword));
        // Compares the raw answer, line end included. The path used for the write below is the
        // same text without that line end.
        ASSERT_EQ(perform(upload).body, "/1/saved.indd\r\n");

        SoapClient<ObjectWriteWSBinding> writer(*server, "ObjectWriteWS");
        auto user = userDetail<objw__UserDetail>(kUser, kPassword);
        std::string path = "/1/saved.indd", parent = "SEC-CAMP", parentType = "PublicationSection";
        objw__ObjectWriteDetail document;
        document.contextID = "EN";
        document.objectType = "DTPDocument";
        document.name = "Camping spread";
        document.parentObjectID = &parent;
        document.parentObjectType = &parentType;
        document.workspaceID = "Main";
        document.filePath = &path;
        objw__documentWriteResponse stored;
        ASSERT_EQ(writer->objw__documentWrite(&user, &document, stored), SOAP_OK) << writer.fault();
        EXPECT_EQ(stored._result, "OK");

        SoapClient<WfmWSSoapBinding> workflow(*server, "WfmWS");
        auto wfmUser = userDetail<wfm__UserDetail>(kUser, kPassword);
        wfm__lockTaskResponse locked;
        // The task is left locked when the server ends, so that the lock itself has to be found
        // after the reload.
        ASSERT_EQ(workflow->wfm__lockTask(&wfmUser, "TASK-3", locked), SOAP_OK);
        EXPECT_EQ(locked._result->status, "OK");
    }
    // The restart is played by loading the folder again; no second server is started.
    const CatalogueLoad reloaded = loadCatalogue(folder.path());
    // A failed load ends the test here, with its first error as the message.
    ASSERT_TRUE(reloaded.ok()) << reloaded.errors.front();
    const CatalogueObject* document = reloaded.catalogue.findObject("DOC-1");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->name, "Camping spread");
    // The bytes were sent as an upload only, so finding them here shows that the file was stored
    // with the document.
    EXPECT_EQ(std::string(document->content.begin(), document->content.end()), "saved bytes");
    EXPECT_EQ(document->sourceFile, "objects/written/DOC-1.xml");
    // The new document comes last among the children of its parent, so the parent's changed list
    // was kept as well.
    EXPECT_EQ(reloaded.catalogue.findObject("SEC-CAMP")->children.back().id, "DOC-1");
    EXPECT_EQ(reloaded.catalogue.findTask("TASK-3")->lockedBy, std::optional<std::string>(kUser));
}

}  // namespace
}  // namespace karnsim::test::soapwritestest
