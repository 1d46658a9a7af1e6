// Writing records on their own: attribute order, dates and infos that are not set, optional
// parts, and attribute groups that contain themselves.

#include <string>

#include <gtest/gtest.h>

#include "karnWSH.h"
#include "tests/generic/dbInterface/WebServiceImpl/SoapTestMessages.h"

namespace soaprecordwritingtest {

namespace {

// The record as written, without the XML declaration and the namespace declarations.
template <class Record>
std::string written(const Record& record, const char* tag)
{
    // Starts at a value other than SOAP_OK, so the check below would also fail if the status were
    // never set.
    int status = -1;
    std::string text = SoapTestMessages::recordText(record, tag, &status);
    // EXPECT is needed because ASSERT macros return without a value and do not compile in a
    // function that returns a string. The text is returned even after a failure, so the caller's
    // comparison still shows what was written.
    EXPECT_EQ(status, SOAP_OK);
    return text;
}

// With a null tag the element takes the type name, with the double underscore turned into a
// prefix: wfm__Variable becomes wfm:Variable.
TEST(SoapRecordWriting, WithoutATagARecordIsNamedByItsType)
{
    wfm__Variable variable;
    variable.name = "n";
    EXPECT_EQ(written(variable, nullptr),
              "<wfm:Variable><name>n</name><type>0</type><value/><description/><marking>0</marking>"
              "</wfm:Variable>");
    workspace__WorkspaceDetail workspace;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test on
    // the opening tag; the children are left unchecked.
    EXPECT_EQ(written(workspace, nullptr).rfind("<workspace:WorkspaceDetail terminated=\"false\">", 0), 0u);
}

// Unset parts fall into three groups: empty texts are written as empty elements, null dates as nil
// elements, and null optional parts such as lockedBy or plannedPageNumber not at all.
TEST(SoapRecordWriting, TaskAttributesInOrderAndUnsetDatesAsNil)
{
    wfm__TaskInfo task;
    task.priority = 2;
    task.canRelease = true;
    EXPECT_EQ(written(task, "task"),
              "<task priority=\"2\" karnFlowSpecifics=\"false\" canRelease=\"true\">"
              "<taskID/><procDescription/><description/><karnDescription/><startedBy/>"
              "<startDate xsi:nil=\"true\"/><deadline xsi:nil=\"true\"/></task>");

    std::string objectType = "Page";
    int page = 12;
    std::string lockedBy = "anna";
    wfm__Date start;
    start.d = 1;
    start.m = 2;
    start.y = 2025;
    start.h = 3;
    start.tm = 4;
    start.s = 5;
    wfm__Variable variable;
    // The record stores the addresses of these locals, so they have to live until it has been
    // written.
    task.nodeUserObjectType = &objectType;
    task.plannedPageNumber = &page;
    task.startDate = &start;
    task.lockedBy = &lockedBy;
    task.variables = {&variable};
    EXPECT_EQ(written(task, "task"),
              "<task priority=\"2\" karnFlowSpecifics=\"false\" canRelease=\"true\" "
              "nodeUserObjectType=\"Page\" plannedPageNumber=\"12\">"
              "<taskID/><procDescription/><description/><karnDescription/><startedBy/>"
              "<startDate d=\"1\" m=\"2\" y=\"2025\" h=\"3\" tm=\"4\" s=\"5\"></startDate>"
              "<deadline xsi:nil=\"true\"/><lockedBy>anna</lockedBy>"
              "<variables><name/><type>0</type><value/><description/><marking>0</marking></variables>"
              "</task>");
}

// Info has to appear even when it is null, unlike optional parts that are left out. The empty
// validAttr is written too, so the list keeps its length.
TEST(SoapRecordWriting, UserTypeDetailWithoutInfoWritesANilInfo)
{
    objt__UserTypeDetail detail;
    detail.status = "OK";
    detail.validAttr = {"a1", ""};
    EXPECT_EQ(written(detail, "detail"),
              "<detail status=\"OK\"><info xsi:nil=\"true\"/><validAttr>a1</validAttr><validAttr/></detail>");
}

TEST(SoapRecordWriting, ConversionEntrySetsOptionalPartsOnlyWhenPresent)
{
    conv__ConvDetail entry;
    entry.pubID = 7;
    entry.convNo = 4294967296123LL;
    entry.name = "lt";
    EXPECT_EQ(written(entry, "entry"),
              "<entry pubID=\"7\" convNo=\"4294967296123\"><name>lt</name></entry>");
    // The pointer decides whether the attribute is written, not the value behind it: a pointer to
    // false gives wrapInTags="false". convStop stays null and is left out.
    bool wrap = false;
    std::string startText = "<";
    entry.wrapInTags = &wrap;
    entry.convStart = &startText;
    EXPECT_EQ(written(entry, "entry"),
              "<entry wrapInTags=\"false\" pubID=\"7\" convNo=\"4294967296123\"><name>lt</name>"
              "<convStart>&lt;</convStart></entry>");
}

TEST(SoapRecordWriting, TableTypeListCarriesItsStatusAfterTheItems)
{
    tableType__TableTypeDetail item;
    item.id = "t1";
    item.isGroup = true;
    tableType__TableTypeDetailArray list;
    list.value = {&item};
    list.status = "OK";
    EXPECT_EQ(written(list, "list"),
              "<list><value><id>t1</id><name/><isGroup>true</isGroup></value><status>OK</status></list>");
}

// The outermost record does not count as open, so g appears once more inside itself. That nested g
// does count, so its own list leaves g out and the recursion ends.
TEST(SoapRecordWriting, AGroupThatContainsItselfIsWrittenOnceNested)
{
    attrib__AttributeGroupDetail group;
    group.id = "g";
    group.attributeGroups = {&group};
    EXPECT_EQ(written(group, "group"),
              "<group><attributeGroups><id>g</id><name/><status/></attributeGroups>"
              "<id>g</id><name/><status/></group>");

    // Deeper cycles end the same way, and one group may still appear in separate branches: c holds
    // s and c, s holds c; each branch stops at the first group that is already open above it.
    attrib__AttributeGroupDetail child;
    child.id = "c";
    attrib__AttributeGroupDetail shared;
    shared.id = "s";
    child.attributeGroups = {&shared, &child};
    shared.attributeGroups = {&child};
    group.attributeGroups = {&child, &shared};
    // Under child, shared is written, but its entry for child is dropped because child is open,
    // and so is child's entry for itself. Under shared, child is written and both of its entries
    // are dropped. Marks last only while a group is open, otherwise the second branch would lose
    // child.
    EXPECT_EQ(written(group, "group"),
              "<group>"
              "<attributeGroups><attributeGroups><id>s</id><name/><status/></attributeGroups>"
              "<id>c</id><name/><status/></attributeGroups>"
              "<attributeGroups><attributeGroups><id>c</id><name/><status/></attributeGroups>"
              "<id>s</id><name/><status/></attributeGroups>"
              "<id>g</id><name/><status/></group>");
}

TEST(SoapRecordWriting, AnAttributeGroupBuiltOnItsOwnHasNoContextUntilDefaulted)
{
    attrib__AttributeGroupDetail plain;
    EXPECT_EQ(plain.soap, nullptr);
    struct soap* context = karnWSContext::create();
    plain.soap_default(context);
    EXPECT_EQ(plain.soap, context);
    attrib__AttributeGroupDetail* copy = plain.soap_alloc();
    // The allocated object does not take over the context of plain. It belongs to the caller,
    // which is why it is deleted by hand before the context is released.
    EXPECT_EQ(copy->soap, nullptr);
    EXPECT_EQ(copy->soap_type(), SOAP_TYPE_attrib__AttributeGroupDetail);
    delete copy;
    karnWSContext::release(context);
}

}  // namespace

}  // namespace soaprecordwritingtest
