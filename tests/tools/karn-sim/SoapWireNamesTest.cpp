// The capture of requests that the client bindings send holds their exact wire form, and the
// replies carry the wire names the client reads.

#include "SampleServerFixture.h"
#include "SoapClient.h"

namespace karnsim::test::soapwirenamestest {
namespace {

using KarnSimSoapWireNames = SampleServer;

// Each part is searched for from the start of the text, so the order of the parts and what lies
// between them stay open. Within one part the match is exact: adjacent literals join into one
// string, so its elements must follow each other directly. EXPECT lets the remaining parts be
// checked after a miss.
void expectContains(const std::string& text, const std::vector<std::string>& parts)
{
    for (const std::string& part : parts) {
        EXPECT_NE(text.find(part), std::string::npos) << "missing: " << part << "\nin: " << text;
    }
}

TEST_F(KarnSimSoapWireNames, CapturedRequestsHoldTheWireNamesTheBindingsSend)
{
    // userDetail takes the password plain, while the captured requests must hold it in base64.
    const std::string password = base64(kPassword);

    SoapClient<ObjectRetrievalWSBinding> retrieval(*fServer, "ObjectRetrievalWS");
    auto objUser = userDetail<obj__UserDetail>(kUser, kPassword);
    obj__AttribSelector name;
    name.attribID = "A-Name";
    // Two numbers, so that the capture shows the list as one repeated priceNumber element per
    // value.
    name.priceNumber = {1, 2};
    obj__ObjectSelector selector;
    selector.assetForm = 4;
    selector.attribSelectors = {&name};
    selector.tableIDs = {"A-Sizes"};
    // The bindings take optional fields as pointers, so these strings must live until the call has
    // been made.
    std::string id = "P-1001", type = "Product";
    obj__ObjectDetailRetriever retriever;
    retriever.format = "InDesign";
    retriever.objectTypeID = &type;
    retriever.contextID = "EN";
    retriever.objectID = &id;
    retriever.selector = &selector;
    retriever.workspaceID = "Main";
    obj__ObjectDetailRetrieverArray retrievers;
    retrievers.value = {&retriever};
    obj__getObjectListResponse objects;
    ASSERT_EQ(retrieval->obj__getObjectList(&objUser, &retrievers, nullptr, objects), SOAP_OK) << retrieval.fault();

    SoapClient<ReferenceTypeWSSoapBinding> references(*fServer, "ReferenceTypeWS");
    auto refUser = userDetail<refType__UserDetail>(kUser, kPassword);
    refType__getProductReferenceTypeDetailListResponse productReferences;
    ASSERT_EQ(references->refType__getProductReferenceTypeDetailList(&refUser, "EN", productReferences), SOAP_OK);

    SoapClient<WfmWSSoapBinding> workflow(*fServer, "WfmWS");
    auto wfmUser = userDetail<wfm__UserDetail>(kUser, kPassword);
    // A pointer to an empty string is not the same as a null pointer: it makes the binding send an
    // empty note element, which is expected below.
    std::string empty;
    wfm__VariableArray variables;
    variables.note = &empty;
    wfm__releaseTaskResponse released;
    // Only the form of the request counts here. The status in the answer is not looked at, and
    // TASK-2 was not locked before.
    ASSERT_EQ(workflow->wfm__releaseTask(&wfmUser, "TASK-2", true, &variables, released), SOAP_OK);

    SoapClient<ObjectWriteWSBinding> writer(*fServer, "ObjectWriteWS");
    auto objwUser = userDetail<objw__UserDetail>(kUser, kPassword);
    // Both optional fields point to an empty or false value, to show that these still go out as
    // attributes of ObjectDetail_2.
    std::string before;
    bool inherited = false;
    std::string objectID = "P-1003";
    objw__AttributeWriteValue colour;
    colour.attribID = "A-Colour";
    // The empty second value must reach the wire as an attribValue element of its own and not be
    // dropped.
    colour.attribValue = {"Sand", ""};
    objw__ObjectWriteDetail detail;
    detail.beforePageInternalID = &before;
    detail.canWriteInheritedAttribute = &inherited;
    detail.attributes = {&colour};
    detail.contextID = "EN";
    detail.objectID = &objectID;
    detail.objectType = "Product";
    detail.workspaceID = "Main";
    objw__writeResponse written;
    ASSERT_EQ(writer->objw__write(&objwUser, &detail, written), SOAP_OK) << writer.fault();

    // The indexes below follow the order of the four calls above, so a call put between them
    // shifts every later index. The size is asserted first because the indexing relies on it.
    const auto captured = fServer->requests().all();
    ASSERT_EQ(captured.size(), 4u);
    for (const CapturedRequest& request : captured) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/IntegrationAPI/" + request.service);
        // The header holds two quote characters with nothing between them, which differs from an
        // empty header.
        EXPECT_EQ(request.header("SOAPAction"), "\"\"");
        // A result of 0 from rfind with position 0 means that the header starts with this text;
        // further parameters may follow.
        EXPECT_EQ(request.header("Content-Type").rfind("text/xml; charset=utf-8", 0), 0u);
        // Every request declares all sixteen prefixes of the namespace table.
        expectContains(request.body, {"xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"",
                                      "xmlns:attrib=\"urn:AttributeGroupWS\"", "xmlns:workspace=\"urn:WorkspaceWS\""});
    }
    EXPECT_EQ(captured[0].operation, "getObjectList");
    // The selector fields left unset above go out with their defaults, such as tableForm 0, and
    // the unset displayContextID goes out as an empty element.
    expectContains(captured[0].body,
                   {"<obj:getObjectList><UserDetail_1><password>" + password +
                        "</password><userName>editor</userName></UserDetail_1>",
                    "<arrayOfObjectDetailRetriever_2><value format=\"InDesign\" objectTypeID=\"Product\">"
                    "<contextID>EN</contextID><objectID>P-1001</objectID>",
                    "<selector assetForm=\"4\" getAllAttr=\"false\" getAllAsset=\"false\" tableForm=\"0\" "
                    "getDefaultTemplate=\"false\" getPriceTemplate=\"false\">",
                    "<attribSelectors><attribID>A-Name</attribID><priceNumber>1</priceNumber>"
                    "<priceNumber>2</priceNumber></attribSelectors><tableIDs>A-Sizes</tableIDs>",
                    "<workspaceID>Main</workspaceID><displayContextID/></value>"});
    EXPECT_EQ(captured[1].operation, "getProductReferenceTypeDetailList");
    // In this service the user detail carries password and userName as attributes, where
    // getObjectList sends them as child elements.
    expectContains(captured[1].body, {"<refType:getProductReferenceTypeDetailList><userDetail password=\"" + password +
                                          "\" userName=\"editor\"",
                                      "<displayContext>EN</displayContext>"});
    EXPECT_EQ(captured[2].operation, "releaseTask");
    expectContains(captured[2].body, {"<taskID>TASK-2</taskID><isCancel>true</isCancel><variables><note/>"
                                      "</variables></wfm:releaseTask>"});
    EXPECT_EQ(captured[3].operation, "write");
    // The unset referenceID, name and currentRevision appear as empty elements. What comes between
    // objectType and name is left open, as a new part begins there.
    expectContains(captured[3].body,
                   {"<objw:write><UserDetail_1>",
                    "<ObjectDetail_2 beforePageInternalID=\"\" canWriteInheritedAttribute=\"false\"><attributes>"
                    "<attribID>A-Colour</attribID><referenceID/><attribValue>Sand</attribValue>"
                    "<attribValue/></attributes><contextID>EN</contextID><objectID>P-1003</objectID>"
                    "<objectType>Product</objectType>",
                    "<name/><workspaceID>Main</workspaceID><renameExisting>false</renameExisting><currentRevision/>"
                    "</ObjectDetail_2></objw:write>"});
}

// The request is written by hand and sent without a binding, so that the reply can be checked as
// raw text; a binding would hand over parsed objects only.
TEST_F(KarnSimSoapWireNames, RepliesCarryTheWireNamesTheClientReads)
{
    // Asks for every asset in form 4, the default template and one attribute. The attribute has
    // two values in the reply, which shows how term values are numbered.
    const std::string selector =
        "<arrayOfObjectDetailRetriever_2><value format=\"InDesign\"><contextID>EN</contextID>"
        "<objectID>P-1008</objectID><selector assetForm=\"4\" getAllAttr=\"false\" getAllAsset=\"true\" "
        "tableForm=\"0\" getDefaultTemplate=\"true\" getPriceTemplate=\"false\"><attribSelectors>"
        "<attribID>A-Colour</attribID></attribSelectors></selector><workspaceID>Main</workspaceID>"
        "<displayContextID/></value></arrayOfObjectDetailRetriever_2>";
    const HttpResult reply = soap("ObjectRetrievalWS", "getObjectList", kUser, kPassword, selector);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.header("Content-Type"), "text/xml; charset=utf-8");
    // The term values count from 1: Red is number 1 and Navy number 2. The template asked for
    // comes as an xsi:nil element, not as a missing one. The last part stops before the closing
    // tag of userTypeID.
    expectContains(reply.body,
                   {"<obj:getObjectListResponse><result><value objectType=\"Product\"><status>OK</status>",
                    // The asset form 4 sends the place below the asset location, not the bytes.
                    "<assets refObjectTypeID=\"Asset\" refObjectVersion=\"1\" editDate=\"15.01.2024 09:30:00\" "
                    "width=\"120\" height=\"90\"><name>IMG-1008.png</name><referenceType>MainImage</referenceType>"
                    "<refObjectID>IMG-1008</refObjectID><relativePath>products</relativePath></assets>",
                    "<attributes termItem=\"1\"><attribID>A-Colour</attribID><termValues number=\"1\"><value>Red"
                    "</value></termValues><termValues number=\"2\"><value>Navy</value></termValues></attributes>",
                    "<workspaceID>Main</workspaceID><defaultTemplate xsi:nil=\"true\"/><userTypeID>UT-Clothing"});
    // The search covers the whole reply, so a content element under any asset would fail the test.
    EXPECT_EQ(reply.body.find("<content>"), std::string::npos);
}

}  // namespace
}  // namespace karnsim::test::soapwirenamestest
