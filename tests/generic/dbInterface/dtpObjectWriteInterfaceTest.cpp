/*
 * Follows an object write from the record handed in, through the SOAP request and the upload of
 * document bytes, to the record or status handed back. The first tests convert records in memory;
 * the fixture tests log in to a server and then compare captured requests, stored files and alerts
 * with the result. Faults must be queued before the call they are meant to spoil. Document bytes
 * travel in an upload of their own, whose answer is the path that the document write then sends,
 * so a failed upload has to stop that write.
 */
#include "generic/dbInterface/dtpObjectWriteInterface.h"

#include "generic/dbInterface/dtpObjWriteDetailSoapAdaptor.h"
#include "generic/dbInterface/dtpObjectWriteAdaptor.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtpobjectwriteinterfacetest {

namespace {

using conntest::ServerConnectionFixture;
using conntest::facade;
using karnsim::Fault;
using karnsim::FaultTarget;
using Detail = dtpObjectWriteDetail;

const char* const kTransferKey = "0xa7a00kKARNErrorInDocumentTransfer";

// The reference is set only when one is given; without it the attribute keeps the reference that
// its constructor left.
Detail::Attrib attrib(const std::wstring& id, std::vector<std::wstring> values, const std::wstring& reference = L"") {
    Detail::Attrib a;
    a.attribID = dtpAttribID(id);
    if (!reference.empty()) a.attribID.setAttributeRef(reference);
    a.values = std::move(values);
    return a;
}

// A write of one value to a product that has an ID. The status starts empty, so an OK in the
// answer cannot stem from the input.
Detail productWrite() {
    Detail detail(L"");
    detail.workspace = dtpWorkspaceID(L"Main");
    detail.context = dtpContextID(L"EN");
    detail.object = dtpKARNObjectRef(L"P-1008", L"Product");
    detail.attributes = {attrib(L"A-Colour", {L"Green"})};
    return detail;
}

// The empty object ID makes this a new document. An empty byte vector gives a record with nothing
// to upload, which some tests use on purpose.
Detail newDocument(std::vector<unsigned char> bytes) {
    Detail detail(L"");
    detail.workspace = dtpWorkspaceID(L"Main");
    detail.context = dtpContextID(L"EN");
    detail.object = dtpKARNObjectRef(L"", L"DTPDocument");
    detail.name = L"catalogue page.indd";
    detail.document = std::move(bytes);
    return detail;
}

// Wraps the given XML in a SOAP 1.1 envelope for the write operation, so a test can dictate the
// answer element by element. The text goes in unescaped and must itself be well-formed.
std::string writeAnswer(const std::string& result) {
    return "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
           "<objw:writeResponse xmlns:objw=\"urn:ObjectWriteWS\"><result>" +
           result + "</result></objw:writeResponse></e:Body></e:Envelope>";
}

// The counterpart for preDocumentWrite. The name of the response element depends on the operation,
// so the two helpers are not interchangeable.
std::string preDocumentWriteAnswer(const std::string& result) {
    return "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
           "<objw:preDocumentWriteResponse xmlns:objw=\"urn:ObjectWriteWS\"><result>" +
           result + "</result></objw:preDocumentWriteResponse></e:Body></e:Envelope>";
}

// EXPECT inside the loop does not stop at the first part that is not found, so a single run names
// them all, with the searched text beside them.
void expectContains(const std::string& text, const std::vector<std::string>& parts) {
    for (const std::string& part : parts) EXPECT_NE(text.find(part), std::string::npos) << part << "\n in " << text;
}

void expectLacks(const std::string& text, const std::vector<std::string>& parts) {
    for (const std::string& part : parts) EXPECT_EQ(text.find(part), std::string::npos) << part << "\n in " << text;
}

class dtpObjectWriteInterfaceTest : public ServerConnectionFixture {
protected:
    // The login needs a running server, hence this order. A test that wants no credentials drops
    // them again with forgetLogin().
    void SetUp() override {
        startServer();
        logInToServer();
    }

    // Expects exactly one request for the operation and returns its body. Without a request the
    // count check fails and an empty string is returned, because front() on an empty list would be
    // undefined.
    std::string onlyBody(const std::string& operation) const {
        const auto requests = server->requests().forOperation(operation);
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? std::string() : requests.front().body;
    }
    // Covers the document upload path only. writeFileToPath posts to /IntegrationAPI/fileupload
    // and does not show up here.
    std::vector<karnsim::CapturedRequest> uploads() const {
        return server->requests().forPath("/IntegrationAPI/documentupload");
    }
};

}  // namespace

// ---- request records (no server) ----

TEST(dtpObjWriteDetailSoapAdaptorTest, TheRecordLeavesOutWhatIsNotThere) {
    Detail detail(L"OK");
    detail.workspace = dtpWorkspaceID(L"Main");
    detail.context = dtpContextID(L"EN");
    detail.object = dtpKARNObjectRef(L"", L"DTPDocument");
    detail.name = L"Caf\u00e9";
    ObjWriteDetailSoapDataAdaptor adaptor(detail);
    const objw__ObjectWriteDetail* record = adaptor.getData();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record, adaptor.getData());  // built once
    EXPECT_EQ(record->objectID, nullptr);
    EXPECT_EQ(record->objectType, "DTPDocument");
    // The single character U+00E9 becomes the two bytes C3 A9, since text in the request record is
    // UTF-8.
    EXPECT_EQ(record->name, "Caf\xC3\xA9");
    EXPECT_EQ(record->parentObjectID, nullptr);
    EXPECT_EQ(record->parentObjectType, nullptr);
    EXPECT_EQ(record->filePath, nullptr);
    // The input status was OK, yet it is not put into the request; the status is for the server to
    // give.
    EXPECT_EQ(record->status, nullptr);
    // Unlike the empty IDs above, which become null, the empty page ID and the false flag are
    // still present in the record. A null here would drop them from the request.
    ASSERT_NE(record->beforePageInternalID, nullptr);
    EXPECT_EQ(*record->beforePageInternalID, "");
    ASSERT_NE(record->canWriteInheritedAttribute, nullptr);
    EXPECT_FALSE(*record->canWriteInheritedAttribute);
    EXPECT_TRUE(record->pages.empty());
    EXPECT_TRUE(record->AdditionalWrites.empty());
    EXPECT_TRUE(record->attributes.empty());
}

TEST(dtpObjWriteDetailSoapAdaptorTest, PagesNotesAndFurtherWritesAreBuiltInOrder) {
    Detail detail = productWrite();
    detail.parent = dtpKARNObjectRef(L"PUB-1", L"Publication");
    detail.canWriteInheritedAttribute = true;
    detail.attributes.push_back(attrib(L"A-Image", {L"a", L"b"}, L"MainImage"));
    Detail::PageDetail page;
    page.content = {'h', 'i', '!'};
    page.plannedPageObjectID = L"PP-1";
    Detail::NoteSetting note;
    // Four different numbers in left, top, bottom, right order, so that a mix-up of bottom and
    // right on the way to the wire record would show.
    note.left = 1;
    note.top = 2;
    note.bottom = 3;
    note.right = 4;
    note.noteID = L"N1";
    page.noteSettings = {note};
    Detail::PlacedObjectDetail placed;
    placed.item = dtpKARNObjectRef(L"P-1", L"Product");
    placed.autopageSections = {{L"S1", 2}, {L"S2", 5}};
    page.placedItems = {placed};
    // The second page is left blank to check that it keeps its place and does not take over
    // content from the first.
    detail.pages = {page, Detail::PageDetail()};
    Detail::AdditionalWrites further;
    further.object = dtpKARNObjectRef(L"P-2", L"Product");
    further.attributes = {attrib(L"A-Size", {L"XL"})};
    detail.additionalWrites = {further};

    ObjWriteDetailSoapDataAdaptor adaptor(detail);
    const objw__ObjectWriteDetail* record = adaptor.getData();
    ASSERT_NE(record->objectID, nullptr);
    EXPECT_EQ(*record->objectID, "P-1008");
    ASSERT_NE(record->parentObjectID, nullptr);
    EXPECT_EQ(*record->parentObjectID, "PUB-1");
    EXPECT_EQ(*record->parentObjectType, "Publication");
    EXPECT_TRUE(*record->canWriteInheritedAttribute);
    // The colour from productWrite() comes first, so the image attribute added above sits at index
    // 1.
    ASSERT_EQ(record->attributes.size(), 2u);
    EXPECT_EQ(record->attributes[1]->attribID, "A-Image");
    EXPECT_EQ(record->attributes[1]->referenceID, "MainImage");
    EXPECT_EQ(record->attributes[1]->attribValue, (std::vector<std::string>{"a", "b"}));
    // The result code belongs to answers; a request leaves it null.
    EXPECT_EQ(record->attributes[1]->result, nullptr);

    ASSERT_EQ(record->pages.size(), 2u);
    const objw__PageDetail* first = record->pages[0];
    ASSERT_NE(first->content, nullptr);
    // The bytes 68 69 21 (hex) regroup into the 6-bit numbers 26, 6, 36 and 33, which Base64
    // writes as a, G, k, h. Three bytes fill four characters exactly, so there is no padding.
    EXPECT_EQ(*first->content, "aGkh");
    EXPECT_EQ(first->versionObjectID, nullptr);
    ASSERT_NE(first->plannedPageObjectID, nullptr);
    ASSERT_EQ(first->noteSettings.size(), 1u);
    const objw__NoteSetting* wireNote = first->noteSettings[0];
    EXPECT_EQ(wireNote->l, 1);
    EXPECT_EQ(wireNote->t, 2);
    EXPECT_EQ(wireNote->b, 3);
    EXPECT_EQ(wireNote->r, 4);
    // A false note status is sent explicitly, whereas an empty new text is left out as null.
    ASSERT_NE(wireNote->status, nullptr);
    EXPECT_FALSE(*wireNote->status);
    EXPECT_EQ(wireNote->newText, nullptr);
    ASSERT_EQ(first->placedItems.size(), 1u);
    ASSERT_NE(first->placedItems[0]->item, nullptr);
    EXPECT_EQ(first->placedItems[0]->item->objectTypeID, "Product");
    ASSERT_EQ(first->placedItems[0]->autopageSections.size(), 2u);
    EXPECT_EQ(first->placedItems[0]->autopageSections[1]->sectionID, "S2");
    EXPECT_EQ(first->placedItems[0]->autopageSections[1]->nthInSection, 5);
    // A page without bytes has no content at all, rather than an empty string.
    EXPECT_EQ(record->pages[1]->content, nullptr);

    ASSERT_EQ(record->AdditionalWrites.size(), 1u);
    ASSERT_NE(record->AdditionalWrites[0]->objectRef, nullptr);
    EXPECT_EQ(record->AdditionalWrites[0]->objectRef->objectID, "P-2");
    EXPECT_EQ(record->AdditionalWrites[0]->attributes[0]->attribValue, (std::vector<std::string>{"XL"}));
}

TEST(dtpObjWriteDetailSoapAdaptorTest, TheUploadAnswerKeepsNoControlCharacters) {
    // CR, LF, tab and 7F are dropped, while the blank and the bytes C3 A9 of a UTF-8 letter stay.
    // The filter must therefore not take bytes from 80 upwards for control characters, as a test
    // on a signed char below 20 (hex) would. The second case shows that nothing may remain.
    const struct {
        std::string block;
        std::string answer;
    } cases[] = {
        {"/7/page.indd\r\n", "/7/page.indd"},
        {"\r\n\n", ""},
        {"a b\t\x7f\xC3\xA9", "a b\xC3\xA9"},
    };
    for (const auto& c : cases) {
        std::string answer;
        std::string block = c.block;
        // The return value counts the bytes received, not those kept: the first block reports 14
        // although 12 characters are stored.
        EXPECT_EQ(SendWriteFunction(block.data(), 1, block.size(), &answer), block.size());
        EXPECT_EQ(answer, c.answer);
    }
    std::string block = "ignored";
    // Without a target string the block is discarded but still reported as consumed.
    EXPECT_EQ(SendWriteFunction(block.data(), 1, block.size(), nullptr), block.size());
}

// ---- reply records (no server) ----

TEST(dtpObjectWriteAdaptorTest, NullRecordsConvertToEmptyValues) {
    // The cast selects the overload; a bare nullptr would fit several pointer types and not
    // compile.
    const Detail detail = dtpObjectWriteAdaptor::convert(static_cast<const objw__ObjectWriteDetail*>(nullptr));
    EXPECT_EQ(detail.status, L"");
    EXPECT_TRUE(dtpObjectWriteAdaptor::convert(static_cast<const objw__ObjectRef*>(nullptr)).empty());
    objw__AttributeWriteValue value;
    value.attribID = "A-1";
    // Only the attribute ID is filled in, so the result code falls back to 0 and the reference to
    // an empty ID.
    EXPECT_EQ(dtpObjectWriteAdaptor::convert(&value).result, 0);
    EXPECT_TRUE(dtpObjectWriteAdaptor::convert(&value).attribID.attributeRef.id.empty());
}

// ---- against the stand-in server ----

TEST_F(dtpObjectWriteInterfaceTest, WriteObjectSendsTheRecordAndAnswersTheServersVerdict) {
    Detail detail = productWrite();
    detail.object = dtpKARNObjectRef(L"P-1008", L"Product");
    const Detail answer = dtpObjectWriteInterface::writeObject(detail);
    EXPECT_EQ(answer.status, L"OK");
    EXPECT_TRUE(facade().isOK(answer));
    ASSERT_EQ(answer.attributes.size(), 1u);
    EXPECT_EQ(answer.attributes[0].values, (std::vector<std::wstring>{L"Green"}));
    EXPECT_EQ(answer.object, detail.object);

    const std::string body = onlyBody("write");
    // The empty page ID and the two false flags have to appear in the XML even though they carry
    // nothing but defaults.
    expectContains(body, {"<objectID>P-1008</objectID>", "<objectType>Product</objectType>",
                          "beforePageInternalID=\"\"", "canWriteInheritedAttribute=\"false\"",
                          "<renameExisting>false</renameExisting>", "<attribID>A-Colour</attribID>"});
    // The blank in front of result= ties the match to an XML attribute of that name and keeps it
    // from matching the end of a longer one.
    expectLacks(body, {"<status>", "parentObjectID", "parentObjectType", "filePath", " result="});
    // A product record has no document bytes, so the write goes out without an upload.
    EXPECT_TRUE(uploads().empty());

    // Not OK answers are handed back as they are, without a report.
    Detail unknown = productWrite();
    unknown.object = dtpKARNObjectRef(L"P-none", L"Product");
    EXPECT_EQ(dtpObjectWriteInterface::writeObject(unknown).status, L"Unknown object P-none");
    EXPECT_TRUE(alerts().empty());
}

TEST_F(dtpObjectWriteInterfaceTest, TheWireFormOfNewObjectsParentsAndNotes) {
    Detail detail = productWrite();
    // With an empty ID the request must name the type only; the missing objectID element is
    // checked at the end.
    detail.object = dtpKARNObjectRef(L"", L"Product");
    detail.parent = dtpKARNObjectRef(L"PUB-1", L"Publication");
    Detail::PageDetail page;
    Detail::NoteSetting note;
    note.left = 1;
    note.top = 2;
    note.bottom = 3;
    // A fraction shows that coordinates are not cut to whole numbers. 4.5 has an exact binary
    // form, so its text has no rounding digits.
    note.right = 4.5;
    note.noteID = L"N1";
    note.status = true;
    note.newText = L"see page 3";
    page.noteSettings = {note};
    detail.pages = {page};
    // The answer is ignored, as only the request matters here.
    dtpObjectWriteInterface::writeObject(detail);

    const std::string body = onlyBody("write");
    expectContains(body, {"<objectType>Product</objectType>", "<parentObjectID>PUB-1</parentObjectID>",
                          "<parentObjectType>Publication</parentObjectType>", "l=\"1\"", "t=\"2\"", "b=\"3\"",
                          "r=\"4.5\"", "noteID=\"N1\"", "status=\"true\"", "<newText>see page 3</newText>"});
    // The page holds nothing but a note, so its content and both page IDs must not appear, not
    // even as empty elements.
    expectLacks(body, {"<objectID>", "<content>", "versionObjectID", "plannedPageObjectID"});
}

TEST_F(dtpObjectWriteInterfaceTest, TheWriteAnswerDropsFurtherWritesNotesAndIds) {
    // This answer fills in more than the conversion takes over, which lets the checks tell dropped
    // fields from fields that were never sent.
    server->faults().add(
        FaultTarget::operationNamed("write"),
        Fault::rawBody(writeAnswer(
            "<attributes result=\"3\"><attribID>A-1</attribID><referenceID>R-1</referenceID>"
            "<attribValue>x</attribValue><attribValue>y</attribValue></attributes>"
            "<attributes><attribID>A-2</attribID><referenceID/></attributes>"
            "<pages><content>aGkh</content><placedItems><item objectTypeID=\"Product\"><objectID>P-7</objectID>"
            "</item><autopageSections nthInSection=\"4\"><sectionID>S</sectionID></autopageSections></placedItems>"
            "<versionObjectID>V-1</versionObjectID><plannedPageObjectID>PP-1</plannedPageObjectID>"
            "<noteSettings l=\"1\" t=\"2\" r=\"3\" b=\"4\" noteID=\"N\"/></pages>"
            "<contextID>EN</contextID><objectID>P-1008</objectID><objectType>Product</objectType>"
            "<name>Fleece</name><workspaceID>Main</workspaceID><filePath>/1/x</filePath>"
            "<renameExisting>true</renameExisting><status>Partly</status><currentRevision>9</currentRevision>"
            "<AdditionalWrites><attributes><attribID>A-3</attribID><referenceID/></attributes>"
            "<objectRef objectTypeID=\"Product\"><objectID>P-2</objectID></objectRef></AdditionalWrites>")),
        1);
    const Detail answer = dtpObjectWriteInterface::writeObject(productWrite());
    EXPECT_EQ(answer.status, L"Partly");
    EXPECT_EQ(answer.name, L"Fleece");
    EXPECT_EQ(answer.context.id, L"EN");
    EXPECT_EQ(answer.workspace.id, L"Main");
    EXPECT_TRUE(answer.renameExisting);
    EXPECT_TRUE(answer.parent.objectID.empty());
    // Both the further write and revision 9 were in the answer, but a write answer does not hand
    // them on. Callers that need the revision get it from preDocumentWrite.
    EXPECT_TRUE(answer.additionalWrites.empty());
    EXPECT_EQ(answer.currentRevision, L"");
    ASSERT_EQ(answer.attributes.size(), 2u);
    EXPECT_EQ(answer.attributes[0].result, 3);
    EXPECT_EQ(answer.attributes[0].attribID.attributeRef.id, L"R-1");
    EXPECT_EQ(answer.attributes[0].values, (std::vector<std::wstring>{L"x", L"y"}));
    // The second attribute came without a result code, which reads as 0; the first brought 3.
    EXPECT_EQ(answer.attributes[1].result, 0);
    ASSERT_EQ(answer.pages.size(), 1u);
    // The Base64 text aGkh is decoded back into its three bytes.
    EXPECT_EQ(answer.pages[0].content, (std::vector<std::uint8_t>{'h', 'i', '!'}));
    // The note, the version ID and the planned page ID were all set in the answer, yet they stay
    // empty here. A caller must take them from its own record.
    EXPECT_TRUE(answer.pages[0].noteSettings.empty());
    EXPECT_EQ(answer.pages[0].versionObjectID, L"");
    EXPECT_EQ(answer.pages[0].plannedPageObjectID, L"");
    ASSERT_EQ(answer.pages[0].placedItems.size(), 1u);
    EXPECT_EQ(answer.pages[0].placedItems[0].item, dtpKARNObjectRef(L"P-7", L"Product"));
    ASSERT_EQ(answer.pages[0].placedItems[0].autopageSections.size(), 1u);
    EXPECT_EQ(answer.pages[0].placedItems[0].autopageSections[0].nthInSection, 4);
}

TEST_F(dtpObjectWriteInterfaceTest, FailuresGiveAnEmptyStatusAndOneReport) {
    // A SOAP fault is a failed call, not a verdict: the status stays empty and the server's text
    // goes into a single alert instead.
    server->faults().add(FaultTarget::operationNamed("write"),
                         Fault::soapFault(karnsim::SoapVersion::Soap11, "", "write refused"), 1);
    const Detail answer = dtpObjectWriteInterface::writeObject(productWrite());
    EXPECT_EQ(answer.status, L"");
    EXPECT_FALSE(facade().isOK(answer));
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_NE(alerts()[0].message.find("write refused"), std::string::npos) << alerts()[0].message;
}

TEST_F(dtpObjectWriteInterfaceTest, WithoutCredentialsNothingIsSent) {
    // SetUp has logged in already, so the credentials are removed before the first call.
    forgetLogin();
    Detail okRecord = newDocument({'x'});
    // An OK in the input distinguishes the calls that hand the caller's status back from those
    // that answer with an empty one.
    okRecord.status = L"OK";
    // writeObject answers with an empty status, whereas the two document calls return the status
    // of the record they were given.
    EXPECT_EQ(dtpObjectWriteInterface::writeObject(productWrite()).status, L"");
    EXPECT_EQ(dtpObjectWriteInterface::preDocumentWrite(okRecord, L"").status, L"OK");
    EXPECT_EQ(dtpObjectWriteInterface::documentWrite(okRecord).status, L"OK");
    // True means failure for this call, the reverse of uploadDocumentToServer below.
    EXPECT_TRUE(dtpObjectWriteInterface::writeFileToPath(L"/out/a.pdf", {'p'}));
    // The old text shows that the path is cleared even when no upload is attempted.
    std::string path = "stale";
    EXPECT_FALSE(dtpObjectWriteInterface::uploadDocumentToServer(okRecord, path));
    EXPECT_EQ(path, "");
    EXPECT_EQ(server->requests().size(), 0u);
    // A call without credentials stays silent; alerts are for requests that went wrong.
    EXPECT_TRUE(alerts().empty());
}

TEST_F(dtpObjectWriteInterfaceTest, PreDocumentWriteTakesStatusObjectAndRevisionOnly) {
    Detail detail = newDocument({});
    detail.status = L"OK";
    detail.attributes = {attrib(L"A-Colour", {L"Red"})};
    // One attribute and one page go in, so their later counts show that the result is built on the
    // input record.
    detail.pages = {Detail::PageDetail()};
    const Detail checked = dtpObjectWriteInterface::preDocumentWrite(detail, L"UT-Clothing");
    EXPECT_EQ(checked.status, L"OK");
    EXPECT_EQ(checked.object.objectTypeID, L"DTPDocument");
    EXPECT_EQ(checked.name, detail.name);
    EXPECT_EQ(checked.attributes.size(), 1u);
    EXPECT_EQ(checked.pages.size(), 1u);
    expectContains(onlyBody("preDocumentWrite"), {"<newObjectUserType_3>UT-Clothing</newObjectUserType_3>"});

    // The second answer has no status but brings another name and renameExisting set to true. The
    // status must be overwritten with an empty one, while the name and the flag must be ignored.
    server->faults().add(FaultTarget::operationNamed("preDocumentWrite"),
                         Fault::rawBody(preDocumentWriteAnswer("<contextID>EN</contextID><objectID>D-9</objectID>"
                                                               "<objectType>DTPDocument</objectType><name>Other</name>"
                                                               "<workspaceID>Main</workspaceID>"
                                                               "<renameExisting>true</renameExisting>"
                                                               "<currentRevision>12</currentRevision>")),
                         1);
    const Detail answered = dtpObjectWriteInterface::preDocumentWrite(detail, L"");
    EXPECT_EQ(answered.status, L"");  // absent in the answer, although the input said OK
    EXPECT_EQ(answered.object, dtpKARNObjectRef(L"D-9", L"DTPDocument"));
    EXPECT_EQ(answered.currentRevision, L"12");
    EXPECT_EQ(answered.name, detail.name);
    EXPECT_FALSE(answered.renameExisting);
    EXPECT_EQ(answered.attributes.size(), 1u);
}

TEST_F(dtpObjectWriteInterfaceTest, DocumentWriteUploadsTheBytesFirst) {
    // The zero byte in the middle makes sure that the upload goes by length; handling the data as
    // a C string would lose the last two bytes.
    const Detail detail = newDocument({'%', 'P', 'D', 'F', 0, '\n'});
    const dtpServiceResult stored = dtpObjectWriteInterface::documentWrite(detail);
    EXPECT_EQ(stored.status, L"OK");

    const auto sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_NE(sent[0].field("name"), nullptr);
    EXPECT_EQ(sent[0].field("name")->value, "catalogue page.indd");
    ASSERT_NE(sent[0].field("data"), nullptr);
    // The length 6 is needed, because a string built from the literal alone would end at the zero
    // after four characters.
    EXPECT_EQ(sent[0].field("data")->value, std::string("%PDF\0\n", 6));
    // The answer ended in CR LF; the path travels without it.
    const std::string body = onlyBody("documentWrite");
    const std::size_t at = body.find("<filePath>");
    ASSERT_NE(at, std::string::npos) << body;
    // 10 is the length of the opening tag, so the path starts at at + 10 and its length is the
    // distance from there to the closing tag.
    const std::string path = body.substr(at + 10, body.find("</filePath>") - at - 10);
    // The uploaded name ends in .indd; a line break left on the path would make the last character
    // something other than d.
    EXPECT_EQ(path.back(), 'd');
    // Looking the file up by the path from the request ties the document write to the bytes that
    // were uploaded before it.
    EXPECT_EQ(server->state().files.get(path), std::string("%PDF\0\n", 6));
    expectLacks(body, {"<objectID>"});
}

TEST_F(dtpObjectWriteInterfaceTest, AFailedUploadStopsTheDocumentWrite) {
    server->faults().add(FaultTarget::pathNamed("/IntegrationAPI/documentupload"), Fault::httpStatus(500), 1);
    const dtpServiceResult result = dtpObjectWriteInterface::documentWrite(newDocument({'x'}));
    // The upload failure reaches the caller as an empty status, which isOK() rejects.
    EXPECT_EQ(result.status, L"");
    EXPECT_FALSE(facade().isOK(result));
    EXPECT_TRUE(server->requests().forOperation("documentWrite").empty());
}

TEST_F(dtpObjectWriteInterfaceTest, UploadDocumentToServerAnswersThePath) {
    std::string path = "stale";
    // Nothing to upload counts as success with an empty path, so a caller must not take an empty
    // path alone for a failure.
    EXPECT_TRUE(dtpObjectWriteInterface::uploadDocumentToServer(newDocument({}), path));
    EXPECT_EQ(path, "");
    EXPECT_TRUE(uploads().empty());

    EXPECT_TRUE(dtpObjectWriteInterface::uploadDocumentToServer(newDocument({'a', 'b'}), path));
    EXPECT_EQ(path.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(server->state().files.get(path), std::string("ab"));
    // This call only stores the bytes; writing the document remains a separate step.
    EXPECT_TRUE(server->requests().forOperation("documentWrite").empty());
    EXPECT_TRUE(alerts().empty());
}

TEST_F(dtpObjectWriteInterfaceTest, AnAnswerOfOnlyLineBreaksIsAnEmptyReturnValue) {
    // Once the control characters are filtered out of this answer, nothing is left that could be a
    // path.
    server->faults().add(FaultTarget::pathNamed("/IntegrationAPI/documentupload"),
                         Fault::rawBody("\r\n\r\n", 200, "text/plain"), 1);
    std::string path = "stale";
    EXPECT_FALSE(dtpObjectWriteInterface::uploadDocumentToServer(newDocument({'a'}), path));
    EXPECT_EQ(path, "");
    // The HTTP status was 200, so the alert is what explains the failure to the user.
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_NE(alerts()[0].message.find("empty return value"), std::string::npos) << alerts()[0].message;
    EXPECT_EQ(alerts()[0].kind, AlertKind::Error);
}

// Only an answer that names where the bytes went is a stored upload: a redirect that is not
// followed, a page that came with a success status, an empty answer or several lines are not,
// and no document write goes out with them.
TEST_F(dtpObjectWriteInterfaceTest, UploadsWhoseAnswerIsNotAStoredPathFail) {
    struct Case {
        const char* name;
        Fault fault;
    };
    const Case cases[] = {
        {"302", Fault::httpStatus(302, "<html><body>Moved</body></html>")},
        {"HTML 200", Fault::rawBody("<html><body>Please log in</body></html>\r\n", 200, "text/html")},
        {"empty 200", Fault::rawBody("", 200, "text/plain")},
        {"several lines", Fault::rawBody("/1/a.indd\r\n/2/b.indd\r\n", 200, "text/plain")},
    };
    for (const Case& c : cases) {
        // A fault serves one request, so it is queued anew right before each of the three calls.
        // One left over would spoil the next case instead.
        server->faults().add(FaultTarget::pathNamed("/IntegrationAPI/fileupload"), c.fault, 1);
        EXPECT_TRUE(dtpObjectWriteInterface::writeFileToPath(L"/exports/c.pdf", {'c'})) << c.name;

        server->faults().add(FaultTarget::pathNamed("/IntegrationAPI/documentupload"), c.fault, 1);
        // Declared inside the loop so that the old text is back for each case and the clearing is
        // checked anew.
        std::string path = "stale";
        EXPECT_FALSE(dtpObjectWriteInterface::uploadDocumentToServer(newDocument({'a'}), path)) << c.name;
        EXPECT_EQ(path, "") << c.name;

        // documentWrite makes its own upload, so it meets the same fault and must stop there.
        server->faults().add(FaultTarget::pathNamed("/IntegrationAPI/documentupload"), c.fault, 1);
        EXPECT_EQ(dtpObjectWriteInterface::documentWrite(newDocument({'x'})).status, L"") << c.name;
    }
    // Checked once after the loop, which covers the four cases together.
    EXPECT_FALSE(server->state().files.get("/exports/c.pdf").has_value());
    EXPECT_TRUE(server->requests().forOperation("documentWrite").empty());
}

TEST_F(dtpObjectWriteInterfaceTest, WriteFileToPathAnswersTrueWhenNothingWasStored) {
    // The result answers whether the write failed, so false is the good outcome. The accented path
    // also checks the conversion to UTF-8, where each U+00E9 is stored as C3 A9.
    const dtpObjectWriteInterface::FileWriteFailed failed =
        dtpObjectWriteInterface::writeFileToPath(L"/exports/\u00e9t\u00e9.pdf", {'p', 'd', 'f'});
    EXPECT_FALSE(failed);
    EXPECT_EQ(server->state().files.get("/exports/\xC3\xA9t\xC3\xA9.pdf"), std::string("pdf"));

    server->faults().add(FaultTarget::pathNamed("/IntegrationAPI/fileupload"), Fault::httpStatus(500), 1);
    EXPECT_TRUE(dtpObjectWriteInterface::writeFileToPath(L"/exports/b.pdf", {'b'}));
    EXPECT_FALSE(server->state().files.get("/exports/b.pdf").has_value());
}

}  // namespace dtpobjectwriteinterfacetest
