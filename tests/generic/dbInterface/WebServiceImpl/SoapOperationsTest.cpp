// Every operation of the twelve services, through its binding: the request element, the
// names and order of its parts, the envelope's namespace declarations, the HTTP request line and
// headers, and the reading of a result of any element name.

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "generic/dbInterface/WebServiceImpl/AttributeGroupWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/AuthenticationWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/ContextWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/ConversionWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/ObjectRetrievalWSBinding.h"
#include "generic/dbInterface/WebServiceImpl/ObjectTypeWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/ObjectWriteWSBinding.h"
#include "generic/dbInterface/WebServiceImpl/ReferenceTypeWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/TableTypeWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/VersionWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/WfmWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/WorkspaceWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"
#include "tests/generic/dbInterface/WebServiceImpl/SoapMemoryChannel.h"
#include "tests/generic/dbInterface/WebServiceImpl/SoapTestMessages.h"

namespace soapoperationstest {

namespace {

// What one call leaves behind, copied out as plain values because the binding, the channel and the
// response all end when run returns. The two ways through run fill different members: with a
// context, the request strings and resultRead; without one, only status and responseUntouched. The
// rest keep their defaults.
struct Outcome {
    // Both ways through run overwrite this, so -1 never passes for SOAP_OK, which is 0, or for the
    // 20 expected without a context.
    int status = -1;
    std::string request;  // the whole HTTP request
    std::string requestBody;
    std::string endpoint;
    std::string soapAction;
    std::string contentLength;
    bool resultRead = false;
    bool responseUntouched = false;
};

// Each service declares its own UserDetail type with the same two members, hence the template. The
// texts here are repeated in kElementCredentials and kAttributeCredentials, so the three must be
// changed together. The result is returned by value; a caller keeps it in a local and passes its
// address, so that local has to live until the operation returns.
template <class UserDetail>
UserDetail credentials()
{
    UserDetail user;
    user.password = "cHc=";
    user.userName = "user";
    return user;
}

// A result is a record pointer, or for documentWrite a text. A marker shows that a call without a
// context left the response alone; a result counts as read when the pointer is set or the text is
// not empty.
template <class Record>
Record* markerRecord()
{
    // One static object for each record type. Only its address matters: it differs from null and
    // from any record a call could produce, and it stays valid for the whole program. Nothing
    // reads its contents.
    static Record marker;
    return &marker;
}

// Overload resolution picks this version or the text one from the type of _result, so run can be
// written once for both kinds of response.
template <class Record>
void setMarker(Record*& result)
{
    result = markerRecord<Record>();
}

// The text must not be empty, or a call that clears the result would look the same as a call that
// leaves it alone.
void setMarker(std::string& result)
{
    result = "untouched";
}

// Compares addresses, so a pointer reset to null and a pointer set to another record both count as
// a touched response.
template <class Record>
bool hasMarker(Record* result)
{
    return result == markerRecord<Record>();
}

bool hasMarker(const std::string& result)
{
    return result == "untouched";
}

// Means "set by the call" only when nothing set the pointer beforehand. That is why run places the
// marker only on the path without a context, where isRead is not asked.
template <class Record>
bool isRead(const Record* result)
{
    return result != nullptr;
}

// A result element that is present but holds no text counts as not read, which is why
// documentWrite needs a resultContent of its own.
bool isRead(const std::string& result)
{
    return !result.empty();
}

// Runs one operation on a fresh binding, over the memory channel, or with the context taken away.
template <class Binding, class Response, class Invoke>
Outcome run(const std::string& reply, bool withContext, Invoke invoke)
{
    // The caller names the binding and response types and the compiler deduces Invoke. The status
    // is the operation's own return value, passed on unchanged, so the tests decide what counts as
    // success.
    Outcome outcome;
    // Binding and response are new for each run, so a test that calls an operation several times
    // carries no state from one call to the next.
    Binding binding;
    Response response;
    if (!withContext) {
        // The context is released before the pointer is cleared; the other order would lose the
        // only handle used here to reach it.
        karnWSContext::release(binding.soap);
        binding.soap = nullptr;
        // The marker has to be in place before the call, since the check afterwards can only tell
        // whether it is still there.
        setMarker(response._result);
        outcome.status = invoke(binding, response);
        outcome.responseUntouched = hasMarker(response._result);
        // Returns before a channel is made, because the channel is built on binding.soap, which is
        // null here. The reply argument is therefore not used on this path.
        return outcome;
    }
    // Declared after the binding, so it is destroyed first, while the binding whose context it was
    // given still exists.
    SoapMemoryChannel channel(binding.soap);
    // The reply has to be in place before the call, because a single invoke both sends the request
    // and reads the answer.
    channel.setReply(reply);
    outcome.status = invoke(binding, response);
    // Everything is taken from the channel after the call and stored in strings that Outcome owns,
    // so the tests can look at it once the channel is gone.
    outcome.request = channel.sent();
    outcome.requestBody = channel.requestBody();
    outcome.endpoint = channel.connectedEndpoint();
    outcome.soapAction = channel.headerValue("SOAPAction");
    outcome.contentLength = channel.headerValue("Content-Length");
    // Only a flag leaves the function. A result pointer would have to outlive the binding and its
    // context, so it is judged here and not handed to the test.
    outcome.resultRead = isRead(response._result);
    return outcome;
}

// One row of the table that drives all the parameterised tests. The tests take the expected texts
// from it and run the operation through call, so a new operation needs a new row but no new test.
// A row that leaves out the last member gets the empty resultContent.
struct OperationCase {
    // Becomes the last part of the GoogleTest name, which has to be unique and may hold only
    // letters, digits and underscores. So "attrib:getAttributeGroup" appears here as
    // "attrib_getAttributeGroup".
    std::string testName;
    // Used twice: as the tag expected around the request parts, and as the name from which the
    // reply is built. A wrong name here therefore affects both directions.
    std::string element;  // the request element, "prefix:operation"
    std::string defaultEndpoint;
    // Only what stands inside the request element; the test adds the outer tags itself. It is
    // compared as exact text, so <a/> and <a></a> are not interchangeable here.
    std::string expectedRequest;
    // Hides the binding and response types behind one signature, so operations of different
    // services fit in one vector. Each call builds its arguments anew, so it can be called any
    // number of times.
    std::function<Outcome(const std::string& reply, bool withContext)> call;
    // What a result element holds for the result to count as read: nothing for a record, some
    // text for documentWrite's text result.
    std::string resultContent = "";
};

// GoogleTest finds this function through the namespace of OperationCase, so the two must stay in
// the same one. Without it, a failing test would describe its parameter as raw bytes.
void PrintTo(const OperationCase& op, std::ostream* out)
{
    *out << op.element;
}

// The services expect the credentials in one of two forms. Most rows use child elements; version
// and refType use attributes. Password comes before user name in both forms, and the comparison
// depends on that order.
const std::string kElementCredentials = "<password>cHc=</password><userName>user</userName>";
// Starts with a space so that it can follow a tag name directly: "<userDetail" plus this text plus
// ">" makes a complete start tag.
const std::string kAttributeCredentials = " password=\"cHc=\" userName=\"user\"";

// The part name is passed in because it differs between operations: in0, userDetail, userDetail_1
// and UserDetail_1 all occur. For example, "in0" gives
// <in0><password>cHc=</password><userName>user</userName></in0>.
std::string withCredentials(const std::string& part)
{
    return "<" + part + ">" + kElementCredentials + "</" + part + ">";
}

// The object write record that the three ObjectWriteWS operations send: a new object (no
// identifier), no values, pages, parent or document bytes.
objw__ObjectWriteDetail writeDetail()
{
    // Two members that are not set here still reach the message, as
    // <renameExisting>false</renameExisting> and <currentRevision/>, while the other unset ones
    // are left out. Setting another member here changes the expected text of all three objw rows.
    objw__ObjectWriteDetail detail;
    detail.contextID = "c1";
    detail.objectType = "Product";
    detail.name = "n";
    detail.workspaceID = "w1";
    return detail;
}

// Builds the whole table anew at each call. The expected texts are written out by hand and not
// derived from the records, so a change in how a binding writes its parts shows up as a
// difference. Each row passes distinct sample values such as g1, c1 and w1, so that swapped
// arguments put a value under the wrong name.
std::vector<OperationCase> operationCases()
{
    using AG = AttributeGroupWSSoapBinding;
    using OR = ObjectRetrievalWSBinding;
    using OW = ObjectWriteWSBinding;
    // The operations with their own argument lists are spelled out here; the four refType
    // operations, which share one list, are added by the loop below.
    std::vector<OperationCase> cases = {
        {"attrib_getAttributeGroup", "attrib:getAttributeGroup", karnWSEndpoints::attributeGroupWS,
         withCredentials("userDetail_1") +
             "<groupID_2>g1</groupID_2><contextID_3>c1</contextID_3>"
             "<workspaceID_4>w1</workspaceID_4><recurse_5>true</recurse_5>",
         [](const std::string& reply, bool withContext) {
             // The pattern of the rows that follow: the outer lambda fixes the types for run, and
             // the inner one makes the records as locals and passes their addresses. They stay
             // valid because the operation has finished with them when it returns. Here "g1", "c1"
             // and "w1" land in groupID_2, contextID_3 and workspaceID_4, and true is written as
             // the word "true".
             return run<AG, attrib__getAttributeGroupResponse>(reply, withContext, [](auto& b, auto& r) {
                 auto user = credentials<attrib__UserDetail>();
                 return b.attrib__getAttributeGroup(&user, "g1", "c1", "w1", true, r);
             });
         }},
        {"attrib_getAttributeDetails", "attrib:getAttributeDetails",
         karnWSEndpoints::attributeGroupWS,
         withCredentials("userDetail_1") +
             "<contextID_2>c1</contextID_2><workspaceID_3>w1</workspaceID_3>"
             "<attribIDArray_4><value>a1</value><value>a2</value></attribIDArray_4>",
         [](const std::string& reply, bool withContext) {
             // A list becomes one wrapper element with a repeated <value> for each entry, in
             // vector order: a1 first, then a2.
             return run<AG, attrib__getAttributeDetailsResponse>(reply, withContext, [](auto& b, auto& r) {
                 auto user = credentials<attrib__UserDetail>();
                 attrib__StringArray ids;
                 ids.value = {"a1", "a2"};
                 return b.attrib__getAttributeDetails(&user, "c1", "w1", &ids, r);
             });
         }},
        {"attrib_getTransformations", "attrib:getTransformations", karnWSEndpoints::attributeGroupWS,
         withCredentials("userDetail_1") +
             "<contextID_2>c1</contextID_2><workspaceID_3>w1</workspaceID_3>"
             "<typeID_4>t1</typeID_4><typeIsAttrib>false</typeIsAttrib>",
         [](const std::string& reply, bool withContext) {
             // The last part, typeIsAttrib, carries no number although the parts before it do. A
             // false flag is written out as "false" and not left out.
             return run<AG, attrib__getTransformationsResponse>(reply, withContext, [](auto& b, auto& r) {
                 auto user = credentials<attrib__UserDetail>();
                 return b.attrib__getTransformations(&user, "c1", "w1", "t1", false, r);
             });
         }},
        {"attrib_getRefAttributes", "attrib:getRefAttributes", karnWSEndpoints::attributeGroupWS,
         withCredentials("userDetail_1") +
             "<contextID_2>c1</contextID_2><workspaceID_3>w1</workspaceID_3>"
             "<refTypeID_4>r1</refTypeID_4>",
         [](const std::string& reply, bool withContext) {
             // The number in a part name counts the credentials as well, so "r1", the third text
             // argument, is found in refTypeID_4.
             return run<AG, attrib__getRefAttributesResponse>(reply, withContext, [](auto& b, auto& r) {
                 auto user = credentials<attrib__UserDetail>();
                 return b.attrib__getRefAttributes(&user, "c1", "w1", "r1", r);
             });
         }},
        {"attrib_getAllTransformations", "attrib:getAllTransformations",
         karnWSEndpoints::attributeGroupWS,
         withCredentials("userDetail_1") +
             "<contextID_2>c1</contextID_2><workspaceID_3>w1</workspaceID_3>",
         [](const std::string& reply, bool withContext) {
             return run<AG, attrib__getAllTransformationsResponse>(reply, withContext, [](auto& b, auto& r) {
                 auto user = credentials<attrib__UserDetail>();
                 return b.attrib__getAllTransformations(&user, "c1", "w1", r);
             });
         }},
        {"attrib_getPathToAttribute", "attrib:getPathToAttribute", karnWSEndpoints::attributeGroupWS,
         withCredentials("userDetail_1") +
             "<contextID_2>c1</contextID_2><workspaceID_3>w1</workspaceID_3>"
             "<searchID_4>s1</searchID_4>",
         [](const std::string& reply, bool withContext) {
             return run<AG, attrib__getPathToAttributeResponse>(reply, withContext, [](auto& b, auto& r) {
                 auto user = credentials<attrib__UserDetail>();
                 return b.attrib__getPathToAttribute(&user, "c1", "w1", "s1", r);
             });
         }},
        {"attrib_getPathToAttributeGroup", "attrib:getPathToAttributeGroup",
         karnWSEndpoints::attributeGroupWS,
         withCredentials("userDetail_1") +
             "<contextID_2>c1</contextID_2><workspaceID_3>w1</workspaceID_3>"
             "<searchID_4>s2</searchID_4>",
         [](const std::string& reply, bool withContext) {
             // Takes the same parts as getPathToAttribute. The search text is s2 instead of s1, so
             // the two messages differ in more than the name of the operation.
             return run<AG, attrib__getPathToAttributeGroupResponse>(reply, withContext, [](auto& b, auto& r) {
                 auto user = credentials<attrib__UserDetail>();
                 return b.attrib__getPathToAttributeGroup(&user, "c1", "w1", "s2", r);
             });
         }},
        {"auth_authenticate", "auth:authenticate", karnWSEndpoints::authenticationWS,
         withCredentials("in0"),
         [](const std::string& reply, bool withContext) {
             // The credentials are the only part here, and the part is called in0 and not
             // userDetail.
             return run<AuthenticationWSSoapBinding, auth__authenticateResponse>(
                 reply, withContext, [](auto& b, auto& r) {
                     auto user = credentials<auth__UserDetail>();
                     return b.auth__authenticate(&user, r);
                 });
         }},
        {"auth_getConfigSetting", "auth:getConfigSetting", karnWSEndpoints::authenticationWS,
         withCredentials("userDetail") + "<configName>maxRows</configName>",
         [](const std::string& reply, bool withContext) {
             return run<AuthenticationWSSoapBinding, auth__getConfigSettingResponse>(
                 reply, withContext, [](auto& b, auto& r) {
                     auto user = credentials<auth__UserDetail>();
                     return b.auth__getConfigSetting(&user, "maxRows", r);
                 });
         }},
        {"context_getContextList", "context:getContextList", karnWSEndpoints::contextWS,
         withCredentials("in0"),
         [](const std::string& reply, bool withContext) {
             return run<ContextWSSoapBinding, context__getContextListResponse>(
                 reply, withContext, [](auto& b, auto& r) {
                     auto user = credentials<context__UserDetail>();
                     return b.context__getContextList(&user, r);
                 });
         }},
        {"conv_getConvDetail", "conv:getConvDetail", karnWSEndpoints::convWS,
         withCredentials("userDetail") + "<format>InDesign</format>",
         [](const std::string& reply, bool withContext) {
             return run<ConversionWSSoapBinding, conv__getConvDetailResponse>(
                 reply, withContext, [](auto& b, auto& r) {
                     auto user = credentials<conv__UserDetail>();
                     return b.conv__getConvDetail(&user, "InDesign", r);
                 });
         }},
        {"objt_getObjectUserTypeIcon", "objt:getObjectUserTypeIcon", karnWSEndpoints::objectTypeWS,
         withCredentials("userDetail_1") +
             "<objectUserTypeList_2><value>u1</value></objectUserTypeList_2>"
             "<getStandardIcons_3>true</getStandardIcons_3>",
         [](const std::string& reply, bool withContext) {
             // Even a list of one entry keeps its wrapper: {"u1"} gives one <value> inside
             // objectUserTypeList_2.
             return run<ObjectTypeWSSoapBinding, objt__getObjectUserTypeIconResponse>(
                 reply, withContext, [](auto& b, auto& r) {
                     auto user = credentials<objt__UserDetail>();
                     objt__StringList types;
                     types.value = {"u1"};
                     return b.objt__getObjectUserTypeIcon(&user, &types, true, r);
                 });
         }},
        {"objt_getUserTypeDetail", "objt:getUserTypeDetail", karnWSEndpoints::objectTypeWS,
         withCredentials("userDetail_1") +
             "<contextID>c1</contextID><workspaceID>w1</workspaceID><userTypeID>u1</userTypeID>",
         [](const std::string& reply, bool withContext) {
             // Only the credentials part is numbered in this operation; contextID, workspaceID and
             // userTypeID have plain names.
             return run<ObjectTypeWSSoapBinding, objt__getUserTypeDetailResponse>(
                 reply, withContext, [](auto& b, auto& r) {
                     auto user = credentials<objt__UserDetail>();
                     return b.objt__getUserTypeDetail(&user, "c1", "w1", "u1", r);
                 });
         }},
        {"tableType_getList", "tableType:getList", karnWSEndpoints::tableTypeWS,
         withCredentials("userDetail") +
             "<parentID>p1</parentID><contextID>c1</contextID><workspaceID>w1</workspaceID>",
         [](const std::string& reply, bool withContext) {
             // The parent comes before context and workspace, both in the arguments and in the
             // message: p1, c1, w1.
             return run<TableTypeWSSoapBinding, tableType__getListResponse>(
                 reply, withContext, [](auto& b, auto& r) {
                     auto user = credentials<tableType__UserDetail>();
                     return b.tableType__getList(&user, "p1", "c1", "w1", r);
                 });
         }},
        {"version_getMapping", "version:getMapping", karnWSEndpoints::versionWS,
         "<userDetail" + kAttributeCredentials + "></userDetail>"
             "<versionObjectArray><versionObjectID>v3</versionObjectID>"
             "<versionObjectID>v1</versionObjectID><versionObjectID>v2</versionObjectID>"
             "</versionObjectArray>",
         [](const std::string& reply, bool withContext) {
             // The credentials are attributes here, so the userDetail element has no content but
             // is still written with a start and an end tag. The versions are given as v3, v1, v2
             // on purpose out of order: a binding that sorted them would fail the comparison.
             return run<VersionWSSoapBinding, version__getMappingResponse>(
                 reply, withContext, [](auto& b, auto& r) {
                     auto user = credentials<version__UserDetail>();
                     version__VersionObjectArray versions;
                     versions.versionObjectID = {"v3", "v1", "v2"};
                     return b.version__getMapping(&user, &versions, r);
                 });
         }},
        {"wfm_getTaskList", "wfm:getTaskList", karnWSEndpoints::wfmWS,
         withCredentials("userDetail") + "<versionID>v1</versionID>",
         [](const std::string& reply, bool withContext) {
             return run<WfmWSSoapBinding, wfm__getTaskListResponse>(reply, withContext, [](auto& b, auto& r) {
                 auto user = credentials<wfm__UserDetail>();
                 return b.wfm__getTaskList(&user, "v1", r);
             });
         }},
        {"wfm_lockTask", "wfm:lockTask", karnWSEndpoints::wfmWS,
         withCredentials("userDetail") + "<taskID>t1</taskID>",
         [](const std::string& reply, bool withContext) {
             return run<WfmWSSoapBinding, wfm__lockTaskResponse>(reply, withContext, [](auto& b, auto& r) {
                 auto user = credentials<wfm__UserDetail>();
                 return b.wfm__lockTask(&user, "t1", r);
             });
         }},
        {"wfm_releaseTask", "wfm:releaseTask", karnWSEndpoints::wfmWS,
         withCredentials("userDetail") +
             "<taskID>t1</taskID><isCancel>false</isCancel><variables><note/></variables>",
         [](const std::string& reply, bool withContext) {
             // The note member is a pointer. Pointing it at an empty string makes the element
             // appear as <note/>, whereas a null pointer leaves an optional element out, as
             // getPathsToObject below shows for objectID.
             return run<WfmWSSoapBinding, wfm__releaseTaskResponse>(reply, withContext, [](auto& b, auto& r) {
                 auto user = credentials<wfm__UserDetail>();
                 std::string note;
                 wfm__VariableArray variables;
                 variables.note = &note;
                 return b.wfm__releaseTask(&user, "t1", false, &variables, r);
             });
         }},
        {"obj_getObjectList", "obj:getObjectList", karnWSEndpoints::objectRetrievalWS,
         withCredentials("UserDetail_1") +
             "<arrayOfObjectDetailRetriever_2><value format=\"InDesign\" objectTypeID=\"Product\">"
             "<contextID>c1</contextID><objectID>o1</objectID><workspaceID>w1</workspaceID>"
             "<displayContextID/></value></arrayOfObjectDetailRetriever_2>"
             "<arrayOfAssetDetail_3></arrayOfAssetDetail_3>",
         [](const std::string& reply, bool withContext) {
             // One retriever shows three kinds of member: format and objectTypeID become
             // attributes, contextID, objectID and workspaceID become elements, and the unset
             // displayContextID still appears as an empty element. objectTypeID and objectID are
             // set by pointer, so their texts need named locals. The empty asset array gives a
             // start and an end tag with nothing between them.
             return run<OR, obj__getObjectListResponse>(reply, withContext, [](auto& b, auto& r) {
                 auto user = credentials<obj__UserDetail>();
                 std::string type = "Product", id = "o1";
                 obj__ObjectDetailRetriever retriever;
                 retriever.format = "InDesign";
                 retriever.objectTypeID = &type;
                 retriever.contextID = "c1";
                 retriever.objectID = &id;
                 retriever.workspaceID = "w1";
                 obj__ObjectDetailRetrieverArray retrievers;
                 retrievers.value = {&retriever};
                 obj__AssetDetailArray assets;
                 return b.obj__getObjectList(&user, &retrievers, &assets, r);
             });
         }},
        {"obj_getPathsToObject", "obj:getPathsToObject", karnWSEndpoints::objectRetrievalWS,
         withCredentials("UserDetail_1") +
             "<ObjectDetailRetriever_2 format=\"\"><contextID>c1</contextID>"
             "<workspaceID>w1</workspaceID><displayContextID>d1</displayContextID>"
             "</ObjectDetailRetriever_2>",
         [](const std::string& reply, bool withContext) {
             // The counterpart of the row above: objectTypeID and objectID stay null and vanish
             // from the message, while the unset format, which is held by value, is written as
             // format="". displayContextID is filled this time.
             return run<OR, obj__getPathsToObjectResponse>(reply, withContext, [](auto& b, auto& r) {
                 auto user = credentials<obj__UserDetail>();
                 obj__ObjectDetailRetriever retriever;
                 retriever.contextID = "c1";
                 retriever.workspaceID = "w1";
                 retriever.displayContextID = "d1";
                 return b.obj__getPathsToObject(&user, &retriever, r);
             });
         }},
        {"obj_search", "obj:search", karnWSEndpoints::objectRetrievalWS,
         withCredentials("UserDetail_1") +
             "<SearchParameters_2 caseSensitive=\"true\" firstResult=\"10\" resultCount=\"20\" "
             "searchFreeText=\"false\"><searchString>shoe</searchString>"
             "<searchTypes>1</searchTypes></SearchParameters_2>",
         [](const std::string& reply, bool withContext) {
             // searchFreeText is not set and is still written, as "false". All attributes come
             // first, then the elements; a searchTypes of {1} gives one <searchTypes> element
             // without a wrapper.
             return run<OR, obj__searchResponse>(reply, withContext, [](auto& b, auto& r) {
                 auto user = credentials<obj__UserDetail>();
                 std::string text = "shoe";
                 obj__SearchParameters parameters;
                 parameters.caseSensitive = true;
                 parameters.firstResult = 10;
                 parameters.resultCount = 20;
                 parameters.searchString = &text;
                 parameters.searchTypes = {1};
                 return b.obj__search(&user, &parameters, r);
             });
         }},
        {"obj_getMountSettings", "obj:getMountSettings", karnWSEndpoints::objectRetrievalWS,
         withCredentials("userDetail") +
             "<mountRequest objectTypeID=\"Product\" pageNumber=\"3\" nthOnPage=\"0\" column=\"0\" "
             "nthInColumn=\"0\" nthInSection=\"0\"><versionID/><objectID>o1</objectID>"
             "<sectionID/></mountRequest>"
             "<arrayOfAssetDetail><value refObjectTypeID=\"DTPDocument\" refObjectVersion=\"2\" "
             "editDate=\"\" width=\"210\" height=\"297\"><name>doc</name><referenceType/>"
             "<refObjectID>d1</refObjectID></value></arrayOfAssetDetail>",
         [](const std::string& reply, bool withContext) {
             // Unset numbers are written as 0 and unset texts as empty attributes or elements, so
             // the request spells out every position even though only pageNumber is given. The
             // order in the message does not follow the assignments: width is set before name
             // here, yet refObjectTypeID, refObjectVersion and editDate come first, then width and
             // height, and name only as a child element.
             return run<OR, obj__getMountSettingsResponse>(reply, withContext, [](auto& b, auto& r) {
                 auto user = credentials<obj__UserDetail>();
                 obj__MountRequest request;
                 request.objectTypeID = "Product";
                 request.pageNumber = 3;
                 request.objectID = "o1";
                 obj__AssetDetail document;
                 document.refObjectTypeID = "DTPDocument";
                 document.refObjectVersion = "2";
                 document.width = 210;
                 document.height = 297;
                 document.name = "doc";
                 document.refObjectID = "d1";
                 obj__AssetDetailArray documents;
                 documents.value = {&document};
                 return b.obj__getMountSettings(&user, &request, &documents, r);
             });
         }},
        {"obj_tableMount", "obj:tableMount", karnWSEndpoints::objectRetrievalWS,
         withCredentials("userDetail") +
             "<objectDetail format=\"InDesign\"><contextID/><workspaceID/><displayContextID/>"
             "</objectDetail><tableMounted frameWidth=\"100.5\" frameHeight=\"50\" "
             "pageColumnHeight=\"250\" mountedOnLeftPage=\"true\" nextMountIsLeftPage=\"false\">"
             "<colWidths>40</colWidths><colWidths>60.5</colWidths><rowHeights>12</rowHeights>"
             "<state>s1</state></tableMounted>",
         [](const std::string& reply, bool withContext) {
             // Fractions are written in their shortest form: 100.5 stays "100.5" and 50 is "50"
             // without a decimal point. All values are whole or end in .5, which binary floating
             // point holds exactly, so no rounding can disturb the text. The two column widths
             // become two <colWidths> elements side by side, and the unset nextMountIsLeftPage
             // appears as "false".
             return run<OR, obj__tableMountResponse>(reply, withContext, [](auto& b, auto& r) {
                 auto user = credentials<obj__UserDetail>();
                 obj__ObjectDetailRetriever retriever;
                 retriever.format = "InDesign";
                 obj__TableMounted mounted;
                 mounted.frameWidth = 100.5;
                 mounted.frameHeight = 50;
                 mounted.pageColumnHeight = 250;
                 mounted.mountedOnLeftPage = true;
                 mounted.colWidths = {40, 60.5};
                 mounted.rowHeights = {12};
                 mounted.state = "s1";
                 return b.obj__tableMount(&user, &retriever, &mounted, r);
             });
         }},
        {"obj_checkPlansForPublication", "obj:checkPlansForPublication",
         karnWSEndpoints::objectRetrievalWS,
         withCredentials("userDetail") +
             "<publicationID>p1</publicationID><planList><elements><pageNumber>4</pageNumber>"
             "<planID>pl1</planID><planPath>a/b</planPath></elements></planList>",
         [](const std::string& reply, bool withContext) {
             // planID and planPath are pointers, so their texts live in locals beside the record.
             // The list holds pointers too, and each entry is written as one <elements> inside
             // planList.
             return run<OR, obj__checkPlansForPublicationResponse>(reply, withContext, [](auto& b, auto& r) {
                 auto user = credentials<obj__UserDetail>();
                 std::string plan = "pl1", path = "a/b";
                 obj__PagePlanState state;
                 state.pageNumber = 4;
                 state.planID = &plan;
                 state.planPath = &path;
                 obj__PagePlanStateList plans;
                 plans.elements = {&state};
                 return b.obj__checkPlansForPublication(&user, "p1", &plans, r);
             });
         }},
        {"obj_getPlanState", "obj:getPlanState", karnWSEndpoints::objectRetrievalWS,
         withCredentials("userDetail") +
             "<documentID>doc1</documentID><sectionID>sec1</sectionID><planList></planList>",
         [](const std::string& reply, bool withContext) {
             // An empty plan list is still sent, as a start and an end tag. Distinct values, doc1
             // and sec1, show which argument went into which part.
             return run<OR, obj__getPlanStateResponse>(reply, withContext, [](auto& b, auto& r) {
                 auto user = credentials<obj__UserDetail>();
                 obj__PagePlanStateList plans;
                 return b.obj__getPlanState(&user, "doc1", "sec1", &plans, r);
             });
         }},
        {"obj_getNodeFilters", "obj:getNodeFilters", karnWSEndpoints::objectRetrievalWS,
         withCredentials("userDetail"),
         [](const std::string& reply, bool withContext) {
             return run<OR, obj__getNodeFiltersResponse>(reply, withContext, [](auto& b, auto& r) {
                 auto user = credentials<obj__UserDetail>();
                 return b.obj__getNodeFilters(&user, r);
             });
         }},
        {"obj_typeAheadSearch", "obj:typeAheadSearch", karnWSEndpoints::objectRetrievalWS,
         withCredentials("userDetail_1") +
             "<typeAheadParams_2 contextID=\"c1\" workspaceID=\"w1\" searchString=\"sh\" "
             "resultLimit=\"5\" product=\"true\" asset=\"false\" classification=\"false\" "
             "entity=\"false\" publishing=\"false\" attrGroup=\"false\" attribute=\"false\" "
             "reference=\"false\" tableType=\"false\" commercial=\"true\"></typeAheadParams_2>",
         [](const std::string& reply, bool withContext) {
             // Every parameter is an attribute, so the element has no content. Of the ten flags
             // only the first, product, and the last, commercial, are true; the eight between them
             // must come out as "false", which makes a flag written under a neighbour's name
             // visible at either end.
             return run<OR, obj__typeAheadSearchResponse>(reply, withContext, [](auto& b, auto& r) {
                 auto user = credentials<obj__UserDetail>();
                 obj__TypeAheadParams parameters;
                 parameters.contextID = "c1";
                 parameters.workspaceID = "w1";
                 parameters.searchString = "sh";
                 parameters.resultLimit = 5;
                 parameters.product = true;
                 parameters.commercial = true;
                 return b.obj__typeAheadSearch(&user, &parameters, r);
             });
         }},
        {"objw_write", "objw:write", karnWSEndpoints::objectWriteWS,
         withCredentials("UserDetail_1") +
             "<ObjectDetail_2><contextID>c1</contextID>"
             "<objectType>Product</objectType><name>n</name><workspaceID>w1</workspaceID>"
             "<renameExisting>false</renameExisting><currentRevision/></ObjectDetail_2>",
         [](const std::string& reply, bool withContext) {
             // The record is a local copy from writeDetail, so this row can be called repeatedly
             // without one call affecting the next.
             return run<OW, objw__writeResponse>(reply, withContext, [](auto& b, auto& r) {
                 auto user = credentials<objw__UserDetail>();
                 objw__ObjectWriteDetail detail = writeDetail();
                 return b.objw__write(&user, &detail, r);
             });
         }},
        {"objw_preDocumentWrite", "objw:preDocumentWrite", karnWSEndpoints::objectWriteWS,
         withCredentials("UserDetail_1") +
             "<ObjectDetail_2><contextID>c1</contextID>"
             "<objectType>Product</objectType><name>n</name><workspaceID>w1</workspaceID>"
             "<renameExisting>false</renameExisting><currentRevision/></ObjectDetail_2>"
             "<newObjectUserType_3>Layout</newObjectUserType_3>",
         [](const std::string& reply, bool withContext) {
             // The same record as for write, followed by one more part: the user type is a part of
             // its own after ObjectDetail_2 and not a member of the record.
             return run<OW, objw__preDocumentWriteResponse>(reply, withContext, [](auto& b, auto& r) {
                 auto user = credentials<objw__UserDetail>();
                 objw__ObjectWriteDetail detail = writeDetail();
                 return b.objw__preDocumentWrite(&user, &detail, "Layout", r);
             });
         }},
        {"objw_documentWrite", "objw:documentWrite", karnWSEndpoints::objectWriteWS,
         withCredentials("UserDetail_1") +
             "<ObjectDetail_2><contextID>c1</contextID>"
             "<objectType>Product</objectType><name>n</name><workspaceID>w1</workspaceID>"
             "<renameExisting>false</renameExisting><currentRevision/></ObjectDetail_2>",
         [](const std::string& reply, bool withContext) {
             // Sends the same parts as write, but its result is a text. An empty text would count
             // as not read, so this row fills resultContent, its last member, with "OK".
             return run<OW, objw__documentWriteResponse>(reply, withContext, [](auto& b, auto& r) {
                 auto user = credentials<objw__UserDetail>();
                 objw__ObjectWriteDetail detail = writeDetail();
                 return b.objw__documentWrite(&user, &detail, r);
             });
         },
         "OK"},
        {"workspace_getWorkspaceList", "workspace:getWorkspaceList", karnWSEndpoints::workspaceWS,
         withCredentials("in0"),
         [](const std::string& reply, bool withContext) {
             return run<WorkspaceWSSoapBinding, workspace__getWorkspaceListResponse>(
                 reply, withContext, [](auto& b, auto& r) {
                     auto user = credentials<workspace__UserDetail>();
                     return b.workspace__getWorkspaceList(&user, r);
                 });
         }},
    };
    // These four operations take the same parts and differ only in name, so the rows are
    // generated.
    const char* referenceKinds[] = {"Asset", "Product", "Classification", "Entity"};
    for (const char* kind : referenceKinds) {
        // For "Asset" this gives getAssetReferenceTypeDetailList, which the next lines turn into a
        // test name with an underscore and a request element with a colon.
        std::string operation = std::string("get") + kind + "ReferenceTypeDetailList";
        // The lambda keeps its own std::string copy of the kind, because it runs long after the
        // loop variable is gone. The copy also makes the comparisons below compare text; two const
        // char pointers would compare addresses.
        cases.push_back(
            {"refType_" + operation, "refType:" + operation, karnWSEndpoints::referenceTypeWS,
             "<userDetail" + kAttributeCredentials + "></userDetail><displayContext>c1</displayContext>",
             [kind = std::string(kind)](const std::string& reply, bool withContext) {
                 using B = ReferenceTypeWSSoapBinding;
                 // Made outside the inner lambdas, which capture it by reference. That holds
                 // because run calls invoke before it returns.
                 auto user = credentials<refType__UserDetail>();
                 // A method name cannot be chosen from a string at run time, and each operation
                 // has its own response type, so each kind needs a branch with its own
                 // instantiation of run.
                 if (kind == "Asset")
                     return run<B, refType__getAssetReferenceTypeDetailListResponse>(
                         reply, withContext, [&](auto& b, auto& r) {
                             return b.refType__getAssetReferenceTypeDetailList(&user, "c1", r);
                         });
                 if (kind == "Product")
                     return run<B, refType__getProductReferenceTypeDetailListResponse>(
                         reply, withContext, [&](auto& b, auto& r) {
                             return b.refType__getProductReferenceTypeDetailList(&user, "c1", r);
                         });
                 if (kind == "Classification")
                     return run<B, refType__getClassificationReferenceTypeDetailListResponse>(
                         reply, withContext, [&](auto& b, auto& r) {
                             return b.refType__getClassificationReferenceTypeDetailList(&user, "c1", r);
                         });
                 // Takes whatever the branches above did not match, which is "Entity" with the
                 // present array. A further kind added to the array without a branch would end up
                 // here, and its request test would fail because the element sent would not be the
                 // one expected.
                 return run<B, refType__getEntityReferenceTypeDetailListResponse>(
                     reply, withContext, [&](auto& b, auto& r) {
                         return b.refType__getEntityReferenceTypeDetailList(&user, "c1", r);
                     });
             }});
    }
    return cases;
}

// The reply of an operation, its result under a name the reply wrapper never declares.
std::string replyWithResult(const std::string& requestElement, const std::string& result)
{
    // The result is XML text: "<out/>" puts one element into the reply, and an empty string leaves
    // the wrapper without any child.
    return SoapTestMessages::reply(requestElement, result);
}

// Four general SOAP and schema namespaces, then one for each of the twelve services, sixteen in
// all. It is a vector of pairs and not a map because the test compares the order too, and a map
// would sort the entries and hide repeated ones.
const std::vector<std::pair<std::string, std::string>> kNamespaceTable = {
    {"SOAP-ENV", "http://schemas.xmlsoap.org/soap/envelope/"},
    {"SOAP-ENC", "http://schemas.xmlsoap.org/soap/encoding/"},
    {"xsi", "http://www.w3.org/2001/XMLSchema-instance"},
    {"xsd", "http://www.w3.org/2001/XMLSchema"},
    {"attrib", "urn:AttributeGroupWS"},
    {"auth", "urn:AuthenticationWS"},
    {"context", "urn:ContextWS"},
    {"conv", "urn:ConvWS"},
    {"obj", "urn:ObjectRetrievalWS"},
    {"objt", "urn:ObjectTypeWS"},
    {"objw", "urn:ObjectWriteWS"},
    {"refType", "urn:ReferenceTypeWS"},
    {"tableType", "urn:TableTypeWS"},
    {"version", "urn:VersionWS"},
    {"wfm", "urn:WfmWS"},
    {"workspace", "urn:WorkspaceWS"},
};

// The fixture holds nothing, since each test gets its own binding through call. Each of the seven
// tests below runs once for each of the 35 rows, which makes 245 tests.
class SoapOperations : public ::testing::TestWithParam<OperationCase> {};

TEST_P(SoapOperations, WritesTheRequestElementWithItsPartsInOrder)
{
    const OperationCase& op = GetParam();
    // The reply only has to let the call finish here. Whether a result was read is not asked, so
    // an empty <out/> will do for documentWrite as well.
    Outcome outcome = op.call(replyWithResult(op.element, "<out/>"), true);
    // Stops the test at a failed call, so that the comparison below does not add a second,
    // misleading failure about an incomplete request.
    ASSERT_EQ(outcome.status, SOAP_OK);
    // The outer start tag is expected without attributes, so a namespace declaration repeated on
    // the request element would fail. For obj:getNodeFilters the whole text is that tag, the
    // userDetail credentials and the end tag.
    EXPECT_EQ(SoapTestMessages::bodyContent(outcome.requestBody),
              "<" + op.element + ">" + op.expectedRequest + "</" + op.element + ">");
}

TEST_P(SoapOperations, DeclaresAllSixteenNamespacesOnTheEnvelope)
{
    const OperationCase& op = GetParam();
    Outcome outcome = op.call(replyWithResult(op.element, "<out/>"), true);
    ASSERT_EQ(outcome.status, SOAP_OK);
    // The full table is expected in every message, though a request uses the prefix of only one
    // service.
    EXPECT_EQ(SoapTestMessages::namespaceDeclarations(outcome.requestBody), kNamespaceTable);
}

TEST_P(SoapOperations, PostsToTheDefaultEndpointWithAnEmptySoapAction)
{
    const OperationCase& op = GetParam();
    Outcome outcome = op.call(replyWithResult(op.element, "<out/>"), true);
    ASSERT_EQ(outcome.status, SOAP_OK);
    EXPECT_EQ(outcome.endpoint, op.defaultEndpoint);
    // Cuts off the scheme and host, since the request line carries only the path. The endpoint
    // must contain "/IntegrationAPI/": without it, find returns npos and substr throws an
    // exception, which fails the test.
    std::string path = op.defaultEndpoint.substr(op.defaultEndpoint.find("/IntegrationAPI/"));
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" test. It fixes the method, the path, the protocol version and the line ending
    // together.
    EXPECT_EQ(outcome.request.rfind("POST " + path + " HTTP/1.1\r\n", 0), 0u) << outcome.request;
    // The expected value is two quote characters, a quoted empty string. A missing header or one
    // with no value at all would not match.
    EXPECT_EQ(outcome.soapAction, "\"\"") << outcome.request;
    // The length is counted in a first pass and the message written in a second: both must agree.
    EXPECT_EQ(outcome.contentLength, std::to_string(outcome.requestBody.size()));
}

TEST_P(SoapOperations, ReadsAResultOfAnyElementName)
{
    const OperationCase& op = GetParam();
    // A self-closed element, a start and end tag, and a name with a prefix and a namespace of its
    // own: for a record, each must yield a non-null result although the element is empty.
    std::vector<std::string> results = {"<return/>", "<out></out>", "<x:whatever xmlns:x=\"urn:x\"/>"};
    // For a text result the same three names are used with content, because an empty text cannot
    // be told from a result that was not read.
    if (!op.resultContent.empty())
        results = {"<return>" + op.resultContent + "</return>", "<out>" + op.resultContent + "</out>",
                   "<x:whatever xmlns:x=\"urn:x\">" + op.resultContent + "</x:whatever>"};
    for (const std::string& result : results) {
        // Each spelling runs as a separate call on a new binding, so a result from an earlier pass
        // cannot make a later one succeed. The expectations do not stop the loop, and the streamed
        // text tells which spelling failed.
        Outcome outcome = op.call(replyWithResult(op.element, result), true);
        EXPECT_EQ(outcome.status, SOAP_OK) << result;
        EXPECT_TRUE(outcome.resultRead) << result;
    }
}

TEST_P(SoapOperations, AnEmptyResponseElementGivesANullResultAndSuccess)
{
    const OperationCase& op = GetParam();
    // The response wrapper arrives without a child. That is no error: the status stays SOAP_OK,
    // and the absence shows only in the result, as a null pointer or, for documentWrite, as an
    // empty text.
    Outcome outcome = op.call(replyWithResult(op.element, ""), true);
    EXPECT_EQ(outcome.status, SOAP_OK);
    EXPECT_FALSE(outcome.resultRead);
}

TEST_P(SoapOperations, ANilResultGivesANullResult)
{
    const OperationCase& op = GetParam();
    // The element is present, just as <out/> is in the test above that expects a result, but
    // xsi:nil says it has no value. For a record, the attribute alone makes the difference between
    // a set pointer and null.
    Outcome outcome = op.call(replyWithResult(op.element, "<out xsi:nil=\"true\"/>"), true);
    EXPECT_EQ(outcome.status, SOAP_OK);
    EXPECT_FALSE(outcome.resultRead);
}

TEST_P(SoapOperations, WithoutAContextReturns20AndLeavesTheResponseAlone)
{
    const OperationCase& op = GetParam();
    // The reply is empty because run makes no channel without a context, so nothing is sent or
    // read.
    Outcome outcome = op.call("", false);
    EXPECT_EQ(outcome.status, 20);
    // The status alone would not be enough: an operation that cleared the response first and then
    // noticed the missing context would also return 20, but the marker would be gone. The context
    // therefore has to be checked before the response is touched.
    EXPECT_TRUE(outcome.responseUntouched);
}

// The lambda names each test after its row, as in
// Soap/SoapOperations.ReadsAResultOfAnyElementName/wfm_lockTask, so a single operation can be
// picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Soap, SoapOperations, ::testing::ValuesIn(operationCases()),
                         [](const auto& info) { return info.param.testName; });

TEST(SoapOperationTable, CoversEveryOperationOfTheServicesBuilt)
{
    // The sum is 7 attrib, 2 auth, 1 context, 1 conv, 2 objt, 1 tableType, 1 version, 3 wfm, 9
    // obj, 3 objw, 1 workspace and 4 refType. The number is kept by hand: adding or removing a row
    // means changing it here, so a row cannot drop out of the table unnoticed.
    EXPECT_EQ(operationCases().size(), 35u);
}

}  // namespace

}  // namespace soapoperationstest
