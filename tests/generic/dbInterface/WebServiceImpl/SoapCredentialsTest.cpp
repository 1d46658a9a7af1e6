// The credential record that opens every request: child elements in ten services, attributes in
// ReferenceTypeWS and VersionWS, password first, never left out; and request parts left out only
// when they are null records.

#include <string>

#include <gtest/gtest.h>

#include "generic/dbInterface/WebServiceImpl/AttributeGroupWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/ReferenceTypeWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/VersionWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/WfmWSSoapBinding.h"
#include "tests/generic/dbInterface/WebServiceImpl/SoapExchange.h"

namespace soapcredentialstest {

namespace {

using SoapTestMessages::element;
using SoapTestMessages::writeRecord;

// "Jürgen" in UTF-8.
const std::string kUtf8Name = "J\xC3\xBCrgen";

// Serialises one credential record under the tag cred and strips the namespace declarations, so
// the expected texts hold only the record's own markup. The record types share no base here; the
// template relies only on their password and userName members.
template <class UserDetail>
std::string written(const std::string& password, const std::string& userName)
{
    UserDetail user;
    user.password = password;
    user.userName = userName;
    // Starts at a value other than SOAP_OK, so a status that was never set fails the check below.
    int status = -1;
    std::string text = writeRecord(user, "cred", &status);
    // A non-fatal check, because GoogleTest's fatal ones need a function returning void.
    EXPECT_EQ(status, SOAP_OK);
    return SoapTestMessages::withoutNamespaceDeclarations(element(text, "cred"));
}

struct ElementFormCase {
    const char* record;
    // Points at an instance of the template above, which hides the record type and lets one test
    // body serve all the element-form services.
    std::string (*write)(const std::string&, const std::string&);
};

void PrintTo(const ElementFormCase& c, std::ostream* out)
{
    *out << c.record;
}

// A service whose credentials travel as child elements belongs in this table; the two
// attribute-form records are checked separately below.
const ElementFormCase kElementForm[] = {
    {"attrib__UserDetail", &written<attrib__UserDetail>},
    {"auth__UserDetail", &written<auth__UserDetail>},
    {"context__UserDetail", &written<context__UserDetail>},
    {"conv__UserDetail", &written<conv__UserDetail>},
    {"obj__UserDetail", &written<obj__UserDetail>},
    {"objt__UserDetail", &written<objt__UserDetail>},
    {"objw__UserDetail", &written<objw__UserDetail>},
    {"tableType__UserDetail", &written<tableType__UserDetail>},
    {"wfm__UserDetail", &written<wfm__UserDetail>},
    {"workspace__UserDetail", &written<workspace__UserDetail>},
};

class SoapCredentialElements : public ::testing::TestWithParam<ElementFormCase> {};

// The whole element is compared, so swapped children or any additional one would fail, not just a
// wrong value.
TEST_P(SoapCredentialElements, PasswordThenUserNameAsChildren)
{
    EXPECT_EQ(GetParam().write("cHc=", "anna"),
              "<cred><password>cHc=</password><userName>anna</userName></cred>");
}

// Empty texts still produce their elements, in the self-closing form, so the server sees an empty
// password rather than a missing one.
TEST_P(SoapCredentialElements, AnEmptyPasswordIsAnEmptyElement)
{
    EXPECT_EQ(GetParam().write("", ""), "<cred><password/><userName/></cred>");
}

INSTANTIATE_TEST_SUITE_P(Soap, SoapCredentialElements, ::testing::ValuesIn(kElementForm));

// The element has no content, yet it is written with separate start and end tags, unlike the
// self-closing form of empty text elements.
TEST(SoapCredentialAttributes, PasswordThenUserNameOnAnElementWithoutContent)
{
    EXPECT_EQ(written<refType__UserDetail>("cHc=", "anna"),
              "<cred password=\"cHc=\" userName=\"anna\"></cred>");
    EXPECT_EQ(written<version__UserDetail>("cHc=", "anna"),
              "<cred password=\"cHc=\" userName=\"anna\"></cred>");
}

TEST(SoapCredentialAttributes, AnEmptyPasswordIsAnEmptyAttribute)
{
    EXPECT_EQ(written<refType__UserDetail>("", "anna"), "<cred password=\"\" userName=\"anna\"></cred>");
    EXPECT_EQ(written<version__UserDetail>("", ""), "<cred password=\"\" userName=\"\"></cred>");
}

// Escaping depends on the place: the double quote is replaced in the attribute value, where it
// would end the value early, while the element text covers the greater-than sign as well.
TEST(SoapCredentialAttributes, MarkupInTheTextsIsEscaped)
{
    EXPECT_EQ(written<version__UserDetail>("a\"<&", "b"),
              "<cred password=\"a&quot;&lt;&amp;\" userName=\"b\"></cred>");
    EXPECT_EQ(written<wfm__UserDetail>("a<&>", "b"),
              "<cred><password>a&lt;&amp;&gt;</password><userName>b</userName></cred>");
}

TEST(SoapCredentials, ANonAsciiUserNameTravelsAsItsUtf8Bytes)
{
    // The call set-up puts every context in UTF-8 string mode; so does this test.
    SoapExchange<WfmWSSoapBinding> exchange("wfm:lockTask", "");
    // Tells gSOAP that the program's strings already hold UTF-8, so the two bytes of the ü go out
    // unchanged. It must be set before the call that writes the request.
    soap_set_omode(exchange.binding.soap, SOAP_C_UTFSTRING);
    wfm__UserDetail user;
    user.userName = kUtf8Name;
    wfm__lockTaskResponse response;
    ASSERT_EQ(exchange.binding.wfm__lockTask(&user, "t", response), SOAP_OK);
    EXPECT_EQ(element(exchange.requestBody(), "userName"), "<userName>" + kUtf8Name + "</userName>");

    SoapExchange<VersionWSSoapBinding> attributes("version:getMapping", "");
    // The mode belongs to one context, so the second exchange needs its own setting.
    soap_set_omode(attributes.binding.soap, SOAP_C_UTFSTRING);
    version__UserDetail versionUser;
    versionUser.userName = kUtf8Name;
    version__getMappingResponse mapping;
    ASSERT_EQ(attributes.binding.version__getMapping(&versionUser, nullptr, mapping), SOAP_OK);
    // A search in the body instead of an element comparison, because in this service the name is
    // an attribute of the credential element.
    EXPECT_NE(attributes.requestBody().find("userName=\"" + kUtf8Name + "\""), std::string::npos)
        << attributes.requestBody();
}

// Null is the only thing that drops a part. In the second call the credentials and the ID list
// vanish, but the two texts remain and keep their numbered names, contextID_2 and workspaceID_3;
// the numbers do not close up.
TEST(SoapRequestParts, NullRecordsAreLeftOutAndTheCallIsStillSent)
{
    SoapExchange<VersionWSSoapBinding> version("version:getMapping", "");
    version__getMappingResponse mapping;
    ASSERT_EQ(version.binding.version__getMapping(nullptr, nullptr, mapping), SOAP_OK);
    EXPECT_EQ(version.requestBody(), "<version:getMapping></version:getMapping>");

    SoapExchange<AttributeGroupWSSoapBinding> details("attrib:getAttributeDetails", "");
    attrib__getAttributeDetailsResponse detailsResponse;
    ASSERT_EQ(details.binding.attrib__getAttributeDetails(nullptr, "c", "w", nullptr, detailsResponse),
              SOAP_OK);
    EXPECT_EQ(details.requestBody(),
              "<attrib:getAttributeDetails><contextID_2>c</contextID_2><workspaceID_3>w</workspaceID_3>"
              "</attrib:getAttributeDetails>");
}

// The counterpart of the null case: a list that exists but has no entries is still written, as a
// start and end tag with nothing between, while empty texts use the self-closing form. Only the
// null credentials are absent.
TEST(SoapRequestParts, EmptyTextsAndEmptyListsAreWrittenAsEmptyElements)
{
    SoapExchange<AttributeGroupWSSoapBinding> details("attrib:getAttributeDetails", "");
    attrib__StringArray noIds;
    attrib__getAttributeDetailsResponse response;
    ASSERT_EQ(details.binding.attrib__getAttributeDetails(nullptr, "", "", &noIds, response), SOAP_OK);
    EXPECT_EQ(details.requestBody(),
              "<attrib:getAttributeDetails><contextID_2/><workspaceID_3/>"
              "<attribIDArray_4></attribIDArray_4></attrib:getAttributeDetails>");
}

TEST(SoapRequestParts, ReleasedVariablesCarryTheirFieldsInWireOrder)
{
    SoapExchange<WfmWSSoapBinding> exchange("wfm:releaseTask", "");
    wfm__Variable first;
    first.name = "size";
    first.type = 3;
    first.value = "12";
    wfm__Variable second;
    second.name = "colour";
    std::string note = "done";
    wfm__VariableArray variables;
    // The array record holds only pointers to the note and the variables, so these locals must
    // live until the call has returned.
    variables.note = &note;
    // The null entry in the middle is skipped without leaving an empty element: three pointers
    // give two array elements, in list order. The second variable sets only its name, so its type
    // and marking appear as 0 and its value and description as empty elements.
    variables.array = {&first, nullptr, &second};
    wfm__releaseTaskResponse response;
    ASSERT_EQ(exchange.binding.wfm__releaseTask(nullptr, "t9", true, &variables, response), SOAP_OK);
    EXPECT_EQ(exchange.requestBody(),
              "<wfm:releaseTask><taskID>t9</taskID><isCancel>true</isCancel><variables>"
              "<note>done</note>"
              "<array><name>size</name><type>3</type><value>12</value><description/>"
              "<marking>0</marking></array>"
              "<array><name>colour</name><type>0</type><value/><description/>"
              "<marking>0</marking></array>"
              "</variables></wfm:releaseTask>");
}

TEST(SoapRequestParts, AnExplicitEndpointReplacesTheDefault)
{
    SoapExchange<ReferenceTypeWSSoapBinding> exchange("refType:getAssetReferenceTypeDetailList", "");
    // Has to be assigned before the call, which reads the endpoint when it connects.
    exchange.binding.endpoint = "https://pim.example.com:8443/IntegrationAPI/ReferenceTypeWS";
    refType__getAssetReferenceTypeDetailListResponse response;
    ASSERT_EQ(exchange.binding.refType__getAssetReferenceTypeDetailList(nullptr, "c", response), SOAP_OK);
    EXPECT_EQ(exchange.channel.connectedEndpoint(), exchange.binding.endpoint);
    // The Host header carries host and port but neither scheme nor path; the port has to appear
    // because 8443 is not the default for https.
    EXPECT_EQ(exchange.channel.headerValue("Host"), "pim.example.com:8443");
}

}  // namespace

}  // namespace soapcredentialstest
