// Reading reply records through real calls: values and their types, optional and nil children,
// repeated and duplicated children, child order, and elements that carry ids or hrefs.

#include <string>

#include <gtest/gtest.h>

#include "generic/dbInterface/WebServiceImpl/AttributeGroupWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/AuthenticationWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/ContextWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/ConversionWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/ObjectTypeWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/TableTypeWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/VersionWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/WfmWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/WorkspaceWSSoapBinding.h"
#include "tests/generic/dbInterface/WebServiceImpl/SoapExchange.h"

namespace soaprecordreadingtest {

namespace {

// One spelling of a boolean in a reply, the status the call must return for it, and the value to
// read when that status is SOAP_OK. In rows that expect an error, value is filler: both tests
// compare it only after a successful call.
struct BoolCase {
    const char* text;
    int status;
    bool value;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BoolCase. It makes a failing case show its text, such as "yes" in quotes, instead of the raw
// bytes of the struct.
void PrintTo(const BoolCase& c, std::ostream* out)
{
    *out << '"' << c.text << '"';
}

// Four spellings are accepted: true, false, 1 and 0. Matching is case-sensitive, so TRUE is
// refused, and numbers do not follow the C rule that nonzero means true: 2 and -1 give SOAP_TYPE.
const BoolCase kBoolCases[] = {
    {"true", SOAP_OK, true}, {"false", SOAP_OK, false}, {"1", SOAP_OK, true},
    {"0", SOAP_OK, false},   {"yes", SOAP_TYPE, false}, {"TRUE", SOAP_TYPE, false},
    {"2", SOAP_TYPE, false}, {"-1", SOAP_TYPE, false},
};

// Adds no state of its own; it only carries the row. Each TEST_P on it runs once per row, so the
// eight rows and two tests make sixteen cases, and a new row is tried both as element and as
// attribute.
class SoapBooleans : public ::testing::TestWithParam<BoolCase> {};

TEST_P(SoapBooleans, ElementValue)
{
    const BoolCase& c = GetParam();
    // The leading std::string turns the chain of + into string concatenation. Without it a literal
    // and c.text would be two char pointers, which cannot be added.
    SoapExchange<TableTypeWSSoapBinding> exchange(
        "tableType:getList", std::string("<out><value><id>t</id><isGroup>") + c.text +
                                 "</isGroup></value><status>OK</status></out>");
    tableType__getListResponse response;
    int status = exchange.binding.tableType__getList(nullptr, "", "", "", response);
    // Checked before anything is read from the response. A row such as "2" ends here with
    // SOAP_TYPE as expected, and the block below is skipped because a failed call promises no
    // usable result.
    ASSERT_EQ(status, c.status);
    if (status == SOAP_OK) {
        ASSERT_NE(response._result, nullptr);
        ASSERT_EQ(response._result->value.size(), 1u);
        EXPECT_EQ(response._result->value[0]->isGroup, c.value);
    }
}

// Runs the same rows through an XML attribute instead of a child element, so both ways of reading
// a boolean are held to the same spellings and the same error status.
TEST_P(SoapBooleans, AttributeValue)
{
    const BoolCase& c = GetParam();
    SoapExchange<WorkspaceWSSoapBinding> exchange(
        "workspace:getWorkspaceList",
        std::string("<out><value terminated=\"") + c.text + "\"><workspaceID>w</workspaceID></value></out>");
    workspace__getWorkspaceListResponse response;
    int status = exchange.binding.workspace__getWorkspaceList(nullptr, response);
    ASSERT_EQ(status, c.status);
    if (status == SOAP_OK) {
        ASSERT_NE(response._result, nullptr);
        ASSERT_EQ(response._result->value.size(), 1u);
        EXPECT_EQ(response._result->value[0]->terminated, c.value);
    }
}

// The cases are named Soap/SoapBooleans.ElementValue/0 to /7, and likewise for AttributeValue. The
// number is the position in the table, so inserting a row in the middle renumbers the ones after
// it.
INSTANTIATE_TEST_SUITE_P(Soap, SoapBooleans, ::testing::ValuesIn(kBoolCases));

// Two tasks swap roles: the first has a nil startDate and a filled deadline, the second an empty
// startDate and a nil deadline. Together they show that nil gives a null pointer whether the
// element is self-closed or has a separate end tag, while an element that is merely empty gives an
// object.
TEST(SoapRecordReading, NilChildrenReadAsNull)
{
    SoapExchange<WfmWSSoapBinding> exchange(
        "wfm:getTaskList",
        "<out><status>OK</status>"
        "<values priority=\"3\" karnFlowSpecifics=\"true\" canRelease=\"false\"><taskID>t1</taskID>"
        "<startDate xsi:nil=\"true\"/><deadline d=\"2\" m=\"3\" y=\"2024\" h=\"4\" tm=\"5\" s=\"6\"/>"
        "</values><values><startDate/><deadline xsi:nil=\"1\"></deadline></values></out>");
    wfm__getTaskListResponse response;
    ASSERT_EQ(exchange.binding.wfm__getTaskList(nullptr, "v", response), SOAP_OK);
    ASSERT_NE(response._result, nullptr);
    // Has to be an ASSERT: the lines below index the vector, and going past its end would be
    // undefined behaviour rather than a reported failure.
    ASSERT_EQ(response._result->values.size(), 2u);

    const wfm__TaskInfo& first = *response._result->values[0];
    EXPECT_EQ(first.priority, 3);
    EXPECT_TRUE(first.karnFlowSpecifics);
    EXPECT_FALSE(first.canRelease);
    EXPECT_EQ(first.taskID, "t1");
    EXPECT_EQ(first.startDate, nullptr);
    ASSERT_NE(first.deadline, nullptr);
    // All six parts of the date carry different numbers, so two attributes stored in each other's
    // field would show up here.
    EXPECT_EQ(first.deadline->d, 2);
    EXPECT_EQ(first.deadline->m, 3);
    EXPECT_EQ(first.deadline->y, 2024);
    EXPECT_EQ(first.deadline->h, 4);
    EXPECT_EQ(first.deadline->tm, 5);
    EXPECT_EQ(first.deadline->s, 6);
    // Absent optional attributes and texts stay null.
    EXPECT_EQ(first.nodeUserObjectType, nullptr);
    EXPECT_EQ(first.plannedPageNumber, nullptr);
    EXPECT_EQ(first.lockedBy, nullptr);

    // A date without attributes is a date of zeros; nil written as "1" is nil too.
    const wfm__TaskInfo& second = *response._result->values[1];
    ASSERT_NE(second.startDate, nullptr);
    EXPECT_EQ(second.startDate->d + second.startDate->m + second.startDate->y, 0);
    EXPECT_EQ(second.deadline, nullptr);
}

// Leaving the record out and sending it as nil must look the same to the caller. Status is
// compared as well, so that a null taskInfo is known to come from a reply that was otherwise read.
TEST(SoapRecordReading, OptionalRecordAbsentOrNilStaysNull)
{
    for (const char* taskInfo : {"", "<taskInfo xsi:nil=\"true\"/>"}) {
        // The reply is handed over at construction, so each variant gets its own exchange and a
        // fresh response; nothing from the first pass can leak into the second.
        SoapExchange<WfmWSSoapBinding> exchange(
            "wfm:lockTask", std::string("<out><status>locked elsewhere</status>") + taskInfo + "</out>");
        wfm__lockTaskResponse response;
        ASSERT_EQ(exchange.binding.wfm__lockTask(nullptr, "t", response), SOAP_OK) << taskInfo;
        ASSERT_NE(response._result, nullptr);
        EXPECT_EQ(response._result->status, "locked elsewhere");
        EXPECT_EQ(response._result->taskInfo, nullptr) << taskInfo;
    }
}

// Optional parts are held by pointer, and each is checked for null before it is dereferenced. The
// reply mixes attributes, texts and a repeated record, with some parts left out to show the
// contrast.
TEST(SoapRecordReading, OptionalAttributesAndTextsAreReadWhenPresent)
{
    SoapExchange<WfmWSSoapBinding> exchange(
        "wfm:lockTask",
        "<out><status>OK</status><taskInfo nodeUserObjectType=\"Page\" plannedPageNumber=\"-7\">"
        "<lockedBy>anna</lockedBy><nodeURL></nodeURL><publicationName>a &amp; b &lt;c&gt;</publicationName>"
        "<variables><name>n1</name><type>2</type><marking>-1</marking></variables>"
        "<variables><name>n2</name></variables></taskInfo></out>");
    wfm__lockTaskResponse response;
    ASSERT_EQ(exchange.binding.wfm__lockTask(nullptr, "t", response), SOAP_OK);
    const wfm__TaskInfo* task = response._result->taskInfo;
    ASSERT_NE(task, nullptr);
    ASSERT_NE(task->nodeUserObjectType, nullptr);
    EXPECT_EQ(*task->nodeUserObjectType, "Page");
    ASSERT_NE(task->plannedPageNumber, nullptr);
    EXPECT_EQ(*task->plannedPageNumber, -7);
    ASSERT_NE(task->lockedBy, nullptr);
    EXPECT_EQ(*task->lockedBy, "anna");
    // Present but empty differs from absent: the empty nodeURL element gives a pointer to an empty
    // string, while nodeName, which the reply lacks, stays null. Code that tests only for null
    // will therefore meet empty texts.
    ASSERT_NE(task->nodeURL, nullptr);
    EXPECT_EQ(*task->nodeURL, "");
    EXPECT_EQ(task->nodeName, nullptr);
    ASSERT_NE(task->publicationName, nullptr);
    // Entities are decoded on reading, so the markup characters arrive as plain text and callers
    // must not unescape them again.
    EXPECT_EQ(*task->publicationName, "a & b <c>");
    ASSERT_EQ(task->variables.size(), 2u);
    EXPECT_EQ(task->variables[0]->type, 2);
    EXPECT_EQ(task->variables[0]->marking, -1);
    EXPECT_EQ(task->variables[1]->name, "n2");
}

// The second id neither overwrites the first nor fails the call. The name between the two ids is
// still read, and the item is not split in two, which is why the list size is checked too.
TEST(SoapRecordReading, ADuplicatedSingleChildKeepsTheFirst)
{
    SoapExchange<ContextWSSoapBinding> exchange(
        "context:getContextList",
        "<out><value><id>first</id><name>n</name><id>second</id></value></out>");
    context__getContextListResponse response;
    ASSERT_EQ(exchange.binding.context__getContextList(nullptr, response), SOAP_OK);
    ASSERT_EQ(response._result->value.size(), 1u);
    EXPECT_EQ(response._result->value[0]->id, "first");
    EXPECT_EQ(response._result->value[0]->name, "n");
}

// Fields are matched by element name, not by position. The first configValues has value before
// name, build comes before version, and status comes last. The unknown element must be skipped
// with its whole subtree, or the children after it, from defaultAssetPath on, would be misread.
TEST(SoapRecordReading, ChildrenInAnyOrderWithUnknownChildrenSkipped)
{
    SoapExchange<AuthenticationWSSoapBinding> exchange(
        "auth:authenticate",
        "<out><configValues><value>v1</value><name>n1</name></configValues>"
        "<unknown><deep><deeper>x</deeper></deep></unknown>"
        "<defaultAssetPath>/assets</defaultAssetPath><build>b7</build><version>6.3.1</version>"
        "<configValues><name>n2</name><value>v2</value></configValues><status>OK</status></out>");
    auth__authenticateResponse response;
    ASSERT_EQ(exchange.binding.auth__authenticate(nullptr, response), SOAP_OK);
    const auth__AuthReply* reply = response._result;
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->status, "OK");
    EXPECT_EQ(reply->version, "6.3.1");
    EXPECT_EQ(reply->build, "b7");
    EXPECT_EQ(reply->defaultAssetPath, "/assets");
    // The two entries stand at opposite ends of the reply, yet they land in one list in document
    // order: n1 first, then n2.
    ASSERT_EQ(reply->configValues.size(), 2u);
    EXPECT_EQ(reply->configValues[0]->name, "n1");
    EXPECT_EQ(reply->configValues[0]->value, "v1");
    EXPECT_EQ(reply->configValues[1]->name, "n2");
}

TEST(SoapRecordReading, ListItemsSeparatedByOtherChildrenFormOneList)
{
    // The status of a version answer follows its items; read it before, between or after them.
    for (const char* layout : {"<value><versionID>v1</versionID></value><status>OK</status>"
                               "<value><versionID>v2</versionID></value>",
                               "<status>OK</status><value><versionID>v1</versionID></value>"
                               "<value><versionID>v2</versionID></value>"}) {
        SoapExchange<VersionWSSoapBinding> exchange("version:getMapping",
                                                    std::string("<out>") + layout + "</out>");
        version__getMappingResponse response;
        ASSERT_EQ(exchange.binding.version__getMapping(nullptr, nullptr, response), SOAP_OK);
        // Two is expected in both layouts. If the status in the first layout ended the list, only
        // v1 would be left; the layout text in the message tells which variant failed.
        ASSERT_EQ(response._result->value.size(), 2u) << layout;
        EXPECT_EQ(response._result->value[0]->versionID, "v1");
        EXPECT_EQ(response._result->value[1]->versionID, "v2");
        EXPECT_EQ(response._result->status, "OK");
        // A repeated child that never occurs gives an empty vector, not a null pointer, unlike an
        // optional single child.
        EXPECT_TRUE(response._result->value[0]->mappingList.empty());
    }
}

TEST(SoapRecordReading, AnElementWithAnHrefOrIdIsReadAsAnOrdinaryElement)
{
    // The href is not followed: the element reads as what it holds itself. The referenced element
    // is an unknown child of the response and skipped.
    SoapExchange<WfmWSSoapBinding> exchange(
        "wfm:getTaskList",
        "<out id=\"r\"><status>OK</status><values href=\"#t1\"/>"
        "<values href=\"#t1\"><taskID>own</taskID></values>"
        "<values id=\"t2\"><taskID>second</taskID></values></out>"
        "<task id=\"t1\"><taskID>referenced</taskID></task>");
    wfm__getTaskListResponse response;
    ASSERT_EQ(exchange.binding.wfm__getTaskList(nullptr, "v", response), SOAP_OK);
    ASSERT_NE(response._result, nullptr);
    // All three values elements count, including the one that has nothing but an href. That one
    // becomes a record with default fields, not a null entry, so its taskID is empty and not
    // "referenced".
    ASSERT_EQ(response._result->values.size(), 3u);
    ASSERT_NE(response._result->values[0], nullptr);
    EXPECT_EQ(response._result->values[0]->taskID, "");
    ASSERT_NE(response._result->values[1], nullptr);
    EXPECT_EQ(response._result->values[1]->taskID, "own");
    ASSERT_NE(response._result->values[2], nullptr);
    EXPECT_EQ(response._result->values[2]->taskID, "second");
}

// The first entry leaves out each optional part; the second has them all. The convNo values need
// 64 bits: 9876543210123 is far above the 32-bit limit of 2147483647, and -9223372036854775808 is
// the lowest 64-bit value.
TEST(SoapRecordReading, ConversionEntriesWithAndWithoutOptionalParts)
{
    SoapExchange<ConversionWSSoapBinding> exchange(
        "conv:getConvDetail",
        "<out><value pubID=\"12\" convNo=\"9876543210123\"><name>lt</name></value>"
        "<value wrapInTags=\"true\" pubID=\"-1\" convNo=\"-9223372036854775808\"><name>b</name>"
        "<convStart>&lt;b&gt;</convStart><convStop>&lt;/b&gt;</convStop></value></out>");
    conv__getConvDetailResponse response;
    ASSERT_EQ(exchange.binding.conv__getConvDetail(nullptr, "InDesign", response), SOAP_OK);
    ASSERT_EQ(response._result->value.size(), 2u);
    const conv__ConvDetail& plain = *response._result->value[0];
    EXPECT_EQ(plain.pubID, 12);
    EXPECT_EQ(plain.convNo, 9876543210123LL);
    EXPECT_EQ(plain.name, "lt");
    // wrapInTags is a pointer to a bool, so it has three states: null when not sent, otherwise
    // false or true. Testing the pointer alone says only that the attribute was there.
    EXPECT_EQ(plain.wrapInTags, nullptr);
    EXPECT_EQ(plain.convStart, nullptr);
    EXPECT_EQ(plain.convStop, nullptr);
    const conv__ConvDetail& full = *response._result->value[1];
    ASSERT_NE(full.wrapInTags, nullptr);
    EXPECT_TRUE(*full.wrapInTags);
    EXPECT_EQ(full.pubID, -1);
    // Compared with INT64_MIN because -9223372036854775808 cannot be written as a plain literal:
    // the digits without the sign exceed the largest signed 64-bit value.
    EXPECT_EQ(full.convNo, INT64_MIN);
    ASSERT_NE(full.convStart, nullptr);
    EXPECT_EQ(*full.convStart, "<b>");
    EXPECT_EQ(*full.convStop, "</b>");
}

// Status is an attribute of the out element here, while many other replies in these tests send it
// as a child. The nil info and the children record between the validAttr texts must not disturb
// the list around them.
TEST(SoapRecordReading, UserTypeDetailWithAttributeStatusNilInfoAndTextList)
{
    SoapExchange<ObjectTypeWSSoapBinding> exchange(
        "objt:getUserTypeDetail",
        "<out status=\"OK\"><info xsi:nil=\"true\"/><validAttr>a1</validAttr>"
        "<children userTypeID=\"c1\"><name>Child</name></children><validAttr></validAttr>"
        "<validAttr>a2</validAttr></out>");
    objt__getUserTypeDetailResponse response;
    ASSERT_EQ(exchange.binding.objt__getUserTypeDetail(nullptr, "c", "w", "u", response), SOAP_OK);
    const objt__UserTypeDetail* detail = response._result;
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->status, "OK");
    EXPECT_EQ(detail->info, nullptr);
    ASSERT_EQ(detail->children.size(), 1u);
    ASSERT_NE(detail->children[0]->userTypeID, nullptr);
    EXPECT_EQ(*detail->children[0]->userTypeID, "c1");
    EXPECT_EQ(detail->children[0]->name, "Child");
    // The empty validAttr keeps its place as an empty string. Dropping it would shift a2 from
    // index 2 to index 1.
    EXPECT_EQ(detail->validAttr, (std::vector<std::string>{"a1", "", "a2"}));
}

// One item is self-closed and the other has an end tag; both must give a full record although
// neither has children.
TEST(SoapRecordReading, UserTypeIconsHoldOnlyAttributes)
{
    SoapExchange<ObjectTypeWSSoapBinding> exchange(
        "objt:getObjectUserTypeIcon",
        "<out><value objectUserTypeID=\"u1\" iconName=\"i\" icon=\"iVBORw0=\" status=\"OK\"/>"
        "<value status=\"none\"></value></out>");
    objt__getObjectUserTypeIconResponse response;
    ASSERT_EQ(exchange.binding.objt__getObjectUserTypeIcon(nullptr, nullptr, false, response), SOAP_OK);
    ASSERT_EQ(response._result->value.size(), 2u);
    const objt__ObjectUserTypeIcon& first = *response._result->value[0];
    ASSERT_NE(first.icon, nullptr);
    // The icon text comes back exactly as sent. It is not decoded while reading, so whoever needs
    // the bytes has to do that.
    EXPECT_EQ(*first.icon, "iVBORw0=");
    EXPECT_EQ(*first.objectUserTypeID, "u1");
    EXPECT_EQ(first.status, "OK");
    const objt__ObjectUserTypeIcon& second = *response._result->value[1];
    EXPECT_EQ(second.icon, nullptr);
    EXPECT_EQ(second.status, "none");
}

// The record type contains itself, so reading recurses: g1 holds g2, which holds g3, which holds
// the detail a3. Detail a1 follows the end of g2 and must therefore land in g1, not in the group
// read just before it.
TEST(SoapRecordReading, AttributeGroupsNestToTheDepthTheServerSends)
{
    SoapExchange<AttributeGroupWSSoapBinding> exchange(
        "attrib:getAttributeGroup",
        "<out><id>g1</id><attributeGroups><id>g2</id><attributeGroups><id>g3</id>"
        "<attributeDetails><id>a3</id><name>A3</name></attributeDetails></attributeGroups>"
        "</attributeGroups><attributeDetails><id>a1</id></attributeDetails><status>OK</status></out>");
    attrib__getAttributeGroupResponse response;
    ASSERT_EQ(exchange.binding.attrib__getAttributeGroup(nullptr, "g1", "c", "w", true, response),
              SOAP_OK);
    const attrib__AttributeGroupDetail* g1 = response._result;
    ASSERT_NE(g1, nullptr);
    EXPECT_EQ(g1->status, "OK");
    ASSERT_EQ(g1->attributeDetails.size(), 1u);
    ASSERT_EQ(g1->attributeGroups.size(), 1u);
    const attrib__AttributeGroupDetail* g2 = g1->attributeGroups[0];
    EXPECT_EQ(g2->id, "g2");
    ASSERT_EQ(g2->attributeGroups.size(), 1u);
    const attrib__AttributeGroupDetail* g3 = g2->attributeGroups[0];
    EXPECT_EQ(g3->id, "g3");
    ASSERT_EQ(g3->attributeDetails.size(), 1u);
    EXPECT_EQ(g3->attributeDetails[0]->name, "A3");
}

// Element names are case-sensitive, and the two calls differ in one letter: getTransformations
// collects Transforms, getAllTransformations collects transforms. The other spelling counts as an
// unknown child and is dropped without an error, so t2 is lost in the first call and t1 in the
// second.
TEST(SoapRecordReading, TransformListsMatchOnlyTheirOwnSpellingOfTheItemName)
{
    SoapExchange<AttributeGroupWSSoapBinding> exchange(
        "attrib:getTransformations",
        "<out><status>OK</status><Transforms><id>t1</id></Transforms><transforms><id>t2</id></transforms></out>");
    attrib__getTransformationsResponse response;
    ASSERT_EQ(exchange.binding.attrib__getTransformations(nullptr, "c", "w", "t", true, response),
              SOAP_OK);
    ASSERT_EQ(response._result->Transforms.size(), 1u);
    EXPECT_EQ(response._result->Transforms[0]->id, "t1");

    SoapExchange<AttributeGroupWSSoapBinding> all(
        "attrib:getAllTransformations",
        "<out><transforms><transID>t2</transID><appliesTo typeIsAttr=\"1\"><typeID>a</typeID>"
        "</appliesTo><appliesTo><typeID>b</typeID></appliesTo></transforms>"
        "<Transforms><transID>t1</transID></Transforms><transforms><transID>t3</transID></transforms></out>");
    attrib__getAllTransformationsResponse allResponse;
    ASSERT_EQ(all.binding.attrib__getAllTransformations(nullptr, "c", "w", allResponse), SOAP_OK);
    // Of t2, t1 and t3 only t2 and t3 are kept. They end up next to each other although the
    // skipped t1 stands between them.
    ASSERT_EQ(allResponse._result->transforms.size(), 2u);
    const attrib__TransformationInfo& info = *allResponse._result->transforms[0];
    EXPECT_EQ(info.transID, "t2");
    ASSERT_EQ(info.appliesTo.size(), 2u);
    ASSERT_NE(info.appliesTo[0]->typeIsAttr, nullptr);
    EXPECT_TRUE(*info.appliesTo[0]->typeIsAttr);
    EXPECT_EQ(info.appliesTo[1]->typeIsAttr, nullptr);
    EXPECT_TRUE(allResponse._result->transforms[1]->appliesTo.empty());
}

// A bad number is not read as 0; it makes the whole call fail. The first exchange has it in an
// attribute, the second in an element two levels deeper, and both give SOAP_TYPE.
TEST(SoapRecordReading, ANumberThatDoesNotParseFailsTheCall)
{
    SoapExchange<WfmWSSoapBinding> exchange(
        "wfm:lockTask", "<out><status>OK</status><taskInfo priority=\"high\"/></out>");
    wfm__lockTaskResponse response;
    EXPECT_EQ(exchange.binding.wfm__lockTask(nullptr, "t", response), SOAP_TYPE);

    SoapExchange<WfmWSSoapBinding> element(
        "wfm:lockTask",
        "<out><taskInfo><variables><type>two</type></variables></taskInfo></out>");
    // The response is used again without a reset, which is enough because only the returned status
    // is compared.
    EXPECT_EQ(element.binding.wfm__lockTask(nullptr, "t", response), SOAP_TYPE);
}

// Unknown children are normally skipped, but not when they belong to the SOAP envelope namespace:
// a Body inside a value means the message structure is broken. Only the failure is checked, not a
// particular error code.
TEST(SoapRecordReading, AnUnknownChildInTheEnvelopeNamespaceFailsTheCall)
{
    SoapExchange<ContextWSSoapBinding> exchange(
        "context:getContextList", "<out><value><SOAP-ENV:Body/></value></out>");
    context__getContextListResponse response;
    EXPECT_NE(exchange.binding.context__getContextList(nullptr, response), SOAP_OK);
}

TEST(SoapRecordReading, ReplyHeadersAreSkippedUnlessTheyMustBeUnderstood)
{
    // Inserts a header block into an ordinary reply. Replacing zero characters at the found
    // position is an insertion, so the header ends up directly before the body, where SOAP
    // requires it. The start tag must appear in the reply exactly as searched; if it did not, find
    // would return npos and replace would throw.
    auto replyWithHeader = [](const std::string& header) {
        std::string reply = SoapTestMessages::reply("context:getContextList",
                                                    "<out><value><id>c1</id></value></out>");
        return reply.replace(reply.find("<SOAP-ENV:Body>"), 0,
                             "<SOAP-ENV:Header>" + header + "</SOAP-ENV:Header>");
    };
    {
        // Passes the complete message instead of an operation name and a body, since the header
        // lies outside the part that the other form of the constructor takes.
        SoapExchange<ContextWSSoapBinding> exchange(
            replyWithHeader("<x:Trace xmlns:x=\"urn:x\">1</x:Trace>"), 200);
        context__getContextListResponse response;
        ASSERT_EQ(exchange.binding.context__getContextList(nullptr, response), SOAP_OK);
        EXPECT_EQ(response._result->value[0]->id, "c1");
    }
    {
        // Under SOAP rules, a receiver that does not know a header marked mustUnderstand="1" has
        // to refuse the message. The body is the same valid one as above, so the marked header
        // alone causes the error.
        SoapExchange<ContextWSSoapBinding> exchange(
            replyWithHeader("<x:Session xmlns:x=\"urn:x\" SOAP-ENV:mustUnderstand=\"1\">1</x:Session>"),
            200);
        context__getContextListResponse response;
        EXPECT_EQ(exchange.binding.context__getContextList(nullptr, response), SOAP_MUSTUNDERSTAND);
    }
}

}  // namespace

}  // namespace soaprecordreadingtest
