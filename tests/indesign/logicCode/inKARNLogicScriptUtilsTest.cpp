/*
 * Checks how script parameters are read from a host request and refused when missing, of the wrong
 * type or out of range, and how the helpers around them behave: return values, method names,
 * server log, error frames, identifier factories and the size limit of a request. Small reader
 * functions preset the output and the result code, call the get overload under test and return
 * answer, code and output together as a Read. A table of cases fills a fresh request, runs one
 * reader on it and compares all three. The presets make it visible whether a refused read left its
 * output alone.
 */
#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/script/ScriptObject.h"
#include "host/script/ScriptRequestData.h"
#include "host/session/IScriptUtils.h"
#include "indesign/logicCode/inKARNLogicScriptUtils.h"
#include "indesign/logicCode/inKARNLogicScriptUtils_Factory.h"
#include "tests/indesign/logicCode/ScriptEventFixture.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpXMLElement.h"
#include "generic/functionHandling/dtpXMLActionText.h"

#include <cmath>
#include <functional>
#include <limits>

namespace inkarnlogicscriptutilstest {

namespace {

using namespace logictest;

// Two IDs, so that a request can hold data under one and lack it under the other, and so that two
// lists can be read from one request.
constexpr ScriptID kFirst = FourCharCode("tPa1");
constexpr ScriptID kSecond = FourCharCode("tPa2");
// Stands in the result code before a read. A case that expects kStart therefore says that the
// reader did not touch the code, while one that expects kSuccess says that the reader wrote it.
constexpr ErrorCode kStart = 0x5555;

// A literal picks this overload, and its text ends at the first NUL. A text with a NUL inside has
// to be passed as a string_view, which selects the overload below.
ScriptData text(const char* value) {
    ScriptData data;
    data.SetPMString(PMString(value, false));
    return data;
}
// The length comes from the view and not from a terminator, so a NUL inside the value reaches the
// parameter.
ScriptData text(std::string_view value) {
    ScriptData data;
    data.SetPMString(PMString(value, false));
    return data;
}
ScriptData real(double value) {
    ScriptData data;
    data.SetReal(value);
    return data;
}
ScriptData boolean(bool value) {
    ScriptData data;
    data.SetBoolean(value);
    return data;
}
ScriptData list(const ScriptListData& elements) {
    ScriptData data;
    data.SetList(elements);
    return data;
}

// What a reader gave: its answer, the result code and its output as text.
struct Read {
    // What get returned. It is compared separately from the code, because a successful scalar read
    // leaves the code as it was and so cannot be told by the code alone.
    bool ok;
    ErrorCode code;
    std::string output;
};

// The output starts as true, so "false" proves that the reader wrote it, and "true" after a
// refusal means that it was left alone. A real of 1 is refused too: a number is not converted to a
// boolean.
Read readBool(IScriptRequestData* request) {
    bool out = true;
    ErrorCode code = kStart;
    const bool ok = inKARNLogicScriptUtils::get(out, kFirst, request, code);
    return {ok, code, out ? "true" : "false"};
}
// 99 is a value that no case passes in, so finding it afterwards means that the refused number did
// not reach the output.
Read readInt(IScriptRequestData* request) {
    int32_t out = 99;
    ErrorCode code = kStart;
    const bool ok = inKARNLogicScriptUtils::get(out, kFirst, request, code);
    return {ok, code, std::to_string(out)};
}
// A text replaces what the output held, unlike a list, which appends. After a refusal "old" must
// still be there whole.
Read readText(IScriptRequestData* request) {
    std::wstring out = L"old";
    ErrorCode code = kStart;
    const bool ok = inKARNLogicScriptUtils::get(out, kFirst, request, code);
    return {ok, code, dtpKARNStringUtils::toUTF8(out)};
}
// The comma depends on whether anything has been written so far, so an empty text at the front
// leaves no trace: {"", "a"} gives "a". The cases therefore use texts that are not empty.
std::string joined(const std::vector<std::wstring>& texts) {
    std::string out;
    for (const std::wstring& t : texts) out += (out.empty() ? "" : ",") + dtpKARNStringUtils::toUTF8(t);
    return out;
}
// The list starts with one entry to show that reading appends: a and b give "kept,a,b". A refused
// element ends the read but does not take back those before it, so a, 2, c gives "kept,a", with
// neither the number nor the c behind it.
Read readList(IScriptRequestData* request) {
    std::vector<std::wstring> out{L"kept"};
    ErrorCode code = kStart;
    const bool ok = inKARNLogicScriptUtils::get(out, kFirst, request, code);
    return {ok, code, joined(out)};
}
// Both reads share one output and one code. The second runs only if the first succeeded, and it
// must add to what the first left: a, then b and c, gives "a,b,c".
Read readTwoLists(IScriptRequestData* request) {
    std::vector<std::wstring> out;
    ErrorCode code = kStart;
    const bool ok = inKARNLogicScriptUtils::get(out, kFirst, request, code) &&
                    inKARNLogicScriptUtils::get(out, kSecond, request, code);
    return {ok, code, joined(out)};
}
// A null pointer stands for "nothing read". The output is reduced to present or absent, so which
// object came back is not compared.
Read readObject(IScriptRequestData* request) {
    InterfacePtr<IScript> out;
    ErrorCode code = kStart;
    const bool ok = inKARNLogicScriptUtils::get(out, kFirst, request, code);
    return {ok, code, out != nullptr ? "object" : "none"};
}

struct ReaderCase {
    const char* what;
    std::function<Read(IScriptRequestData*)> reader;
    std::vector<std::pair<ScriptID, ScriptData>> parameters;
    // When false, the reader gets a null request although the parameters above are still filled
    // in.
    bool withRequest;
    Read expected;
};

class ScriptParameterReaders : public ScriptEventFixture {};

// Boolean, integer, text and object readers leave the code alone on success and set
// kinKARNScriptParameterError on refusal. List readers set kSuccess on success; a value that is no
// list gives the host's kScriptWrongParameterTypeError, whereas a bad element inside a list gives
// the plug-in's own error. Callers that test the code must allow for both habits.
TEST_F(ScriptParameterReaders, EveryReaderFollowsTheResultCodeConvention) {
    // C++ leaves the conversion of NaN or infinity to an integer undefined, so the integer reader
    // has to refuse them before it converts.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    InterfacePtr<IScript> object(ScriptObjects::Make(kPageItemScriptClass, {UIDRef()}));
    ScriptData objectData;
    objectData.SetObject(object);
    // Integers are cut towards zero: 2.7 gives 2 and -2.7 gives -2, where rounding down would give
    // -3. 2147483647.9 still fits after the cut, 1e10 does not. Two literals are split on purpose:
    // "\0" followed directly by 02 would be read as one octal escape, and "\x1b" followed by a
    // would take the a as a further hex digit. The length 7 counts P-10, the NUL and 02.
    const ReaderCase cases[] = {
        {"the host's true", readBool, {{kFirst, boolean(true)}}, true, {true, kStart, "true"}},
        {"a boolean other than true", readBool, {{kFirst, boolean(false)}}, true, {true, kStart, "false"}},
        {"a number for a boolean", readBool, {{kFirst, real(1)}}, true, {false, kinKARNScriptParameterError, "true"}},
        {"a missing boolean", readBool, {}, true, {false, kinKARNScriptParameterError, "true"}},
        {"no request data", readBool, {{kFirst, boolean(false)}}, false, {false, kinKARNScriptParameterError, "true"}},
        {"2.7", readInt, {{kFirst, real(2.7)}}, true, {true, kStart, "2"}},
        {"-2.7", readInt, {{kFirst, real(-2.7)}}, true, {true, kStart, "-2"}},
        {"the largest int", readInt, {{kFirst, real(2147483647.9)}}, true, {true, kStart, "2147483647"}},
        {"1e10", readInt, {{kFirst, real(1e10)}}, true, {false, kinKARNScriptParameterError, "99"}},
        {"-1e10", readInt, {{kFirst, real(-1e10)}}, true, {false, kinKARNScriptParameterError, "99"}},
        {"not a number", readInt, {{kFirst, real(nan)}}, true, {false, kinKARNScriptParameterError, "99"}},
        {"infinity", readInt, {{kFirst, real(inf)}}, true, {false, kinKARNScriptParameterError, "99"}},
        {"a missing integer", readInt, {}, true, {false, kinKARNScriptParameterError, "99"}},
        {"a text replaces", readText, {{kFirst, text("new")}}, true, {true, kStart, "new"}},
        {"a number for a text", readText, {{kFirst, real(3)}}, true, {false, kinKARNScriptParameterError, "old"}},
        // A control character is refused with the whole text, never cut off: the text keeps
        // what it held.
        {"a NUL inside a text", readText, {{kFirst, text(std::string_view("P-10\0" "02", 7))}}, true,
         {false, kinKARNScriptParameterError, "old"}},
        {"an escape character inside a text", readText, {{kFirst, text("/pdf/\x1b" "a.pdf")}}, true,
         {false, kinKARNScriptParameterError, "old"}},
        {"tabs and line ends", readText, {{kFirst, text("<a>\t\r\n</a>")}}, true, {true, kStart, "<a>\t\r\n</a>"}},
        {"a NUL inside a list's text", readList, {{kFirst, list({text("a"), text(std::string_view("b\0c", 3))})}}, true,
         {false, kinKARNScriptParameterError, "kept,a"}},
        {"a list appends", readList, {{kFirst, list({text("a"), text("b")})}}, true, {true, kSuccess, "kept,a,b"}},
        {"a list whose second element is a number", readList, {{kFirst, list({text("a"), real(2), text("c")})}}, true,
         {false, kinKARNScriptParameterError, "kept,a"}},
        {"a text where a list is expected", readList, {{kFirst, text("a")}}, true,
         {false, kScriptWrongParameterTypeError, "kept"}},
        {"two lists into one", readTwoLists, {{kFirst, list({text("a")})}, {kSecond, list({text("b"), text("c")})}}, true,
         {true, kSuccess, "a,b,c"}},
        {"an object", readObject, {{kFirst, objectData}}, true, {true, kStart, "object"}},
        {"a text for an object", readObject, {{kFirst, text("x")}}, true, {false, kinKARNScriptParameterError, "none"}},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new request for each case keeps one case's parameters from satisfying the next, which
        // matters for the cases of a missing value.
        ScriptRequestData request;
        for (const auto& [id, data] : c.parameters) request.AddParameter(id, data);
        // In the null case the parameter exists but cannot be reached, so the refusal comes from
        // the absent request and not from absent data.
        const Read read = c.reader(c.withRequest ? &request : nullptr);
        EXPECT_EQ(read.ok, c.expected.ok);
        EXPECT_EQ(read.code, c.expected.code);
        EXPECT_EQ(read.output, c.expected.output);
    }
}

// Besides answering false, the reader notes on the request which parameter had the wrong type and
// which type was expected, so the host can name both.
TEST_F(ScriptParameterReaders, AListThatIsNoListIsRecordedAsTheHostsWrongTypeError) {
    ScriptRequestData request;
    request.AddParameter(kFirst, text("single"));
    std::vector<PMString> out;
    ErrorCode code = kStart;
    EXPECT_FALSE(inKARNLogicScriptUtils::getPMStrings(out, kFirst, &request, code));
    ScriptID parameter;
    ScriptID type;
    // Fills both IDs, which have no value before this call; the assertion stops the test before
    // they are compared if no error was recorded.
    ASSERT_TRUE(request.HasWrongTypeError(parameter, type));
    EXPECT_EQ(parameter, kFirst);
    EXPECT_EQ(type, ScriptID(0x770D));
}

TEST_F(ScriptParameterReaders, PresenceExtractionAndReturnValues) {
    ScriptRequestData request;
    request.AddParameter(kFirst, real(4));
    // A null request counts as one without data, so callers may ask before they have checked the
    // pointer.
    EXPECT_FALSE(inKARNLogicScriptUtils::hasData(nullptr, kFirst));
    EXPECT_TRUE(inKARNLogicScriptUtils::hasData(&request, kFirst));
    EXPECT_FALSE(inKARNLogicScriptUtils::hasData(&request, kSecond));
    ScriptData data;
    EXPECT_TRUE(inKARNLogicScriptUtils::extractData(&request, kFirst, data));
    EXPECT_FALSE(inKARNLogicScriptUtils::extractData(&request, kSecond, data));
    // The script argument may be null here. The value is then read back from the request under the
    // same ID, to show that it was stored and not merely accepted.
    EXPECT_EQ(inKARNLogicScriptUtils::setReturnValue(&request, nullptr, kSecond, text("back")), kSuccess);
    PMString back;
    EXPECT_EQ(request.GetReturnValue(kSecond).GetPMString(back), kSuccess);
    EXPECT_EQ(back.GetUTF8String(), "back");
}

TEST_F(ScriptParameterReaders, TheMethodNameComesFromTheRequestsScriptInfoTable) {
    InterfacePtr<IScriptUtils> utils(dynamic_cast<IScriptUtils*>(session->QueryUtils(IID_ISCRIPTUTILS)));
    // The name lookup works on the table that the request carries, so the request is built with
    // the host's own; the default request further down has none.
    ScriptRequestData engineRequest(IScriptRequestData::Access::Method, utils->GetScriptInfoTable());
    EXPECT_EQ(inKARNLogicScriptUtils::getScriptMethodName(&engineRequest, FourCharCode("Gtsv")), L"getValue");
    EXPECT_EQ(inKARNLogicScriptUtils::getScriptMethodName(&engineRequest, FourCharCode("pacd")), L"")
        << "a property is no method";

    // A preset that differs from the expected empty name, so that the check also shows that the
    // call inside the lambda ran.
    std::wstring name = L"x";
    // A null request is reported as an assert in the log, naming the failed expression, and the
    // call still returns an empty name.
    std::string logged = loggedWhile([&] { name = inKARNLogicScriptUtils::getScriptMethodName(nullptr, kFirst); });
    EXPECT_EQ(name, L"");
    EXPECT_NE(logged.find("software assert: "), std::string::npos) << logged;
    EXPECT_NE(logged.find("pData"), std::string::npos) << logged;

    // A request without a script info table passes the first check and fails at the next one,
    // which is why the log names a different expression.
    ScriptRequestData outside;
    logged = loggedWhile([&] { name = inKARNLogicScriptUtils::getScriptMethodName(&outside, kFirst); });
    EXPECT_EQ(name, L"");
    EXPECT_NE(logged.find("scriptInfoManager"), std::string::npos) << logged;
}

// Both kinds of line are tried, since the error flag alone must not raise an alert on a desktop
// host.
TEST_F(ScriptParameterReaders, ServerLogOnADesktopHostOnlyTraces) {
    inKARNLogicScriptUtils::serverLog(L"checked", true);
    inKARNLogicScriptUtils::serverLog(L"noted", false);
    EXPECT_TRUE(alerts().empty());
}

class ScriptServerLog : public ScriptEventFixture {
protected:
    // The argument turns the fixture's host into a server, the one difference from the desktop
    // fixture above.
    ScriptServerLog() : ScriptEventFixture(true) {}
};

// An error is shown as the host's error alert; a line that is no error (a method entered or
// done) is the log's alone: no alert a user reads says it.
TEST_F(ScriptServerLog, OnAServerHostAnErrorIsAlsoShownAndAnyOtherLineOnlyLogged) {
    inKARNLogicScriptUtils::serverLog(L"checked", true);
    inKARNLogicScriptUtils::serverLog(L"noted", false);
    // Exactly one alert for two lines shows that the second stayed in the log, and guards the
    // access to the first entry below.
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].kind, AlertKind::Error);
    EXPECT_EQ(alerts()[0].message, "checked");
}

TEST_F(ScriptParameterReaders, AnErrorFrameGoesIntoTheDocumentOfExactlyOneObject) {
    const UIDRef document = builder.Pages(1).Build();
    const UIDRef item = frame(0, 20);
    // Counts page items at any depth below the spreads, going through children that are no page
    // items as well. The walk is held in a std::function because it has to call itself by name.
    const auto itemCount = [&] {
        size_t count = 0;
        std::function<void(UID)> walk = [&](UID parent) {
            for (UID child : DocAccess::GetChildren(builder.GetDataBase(), parent)) {
                if (DocAccess::IsPageItem(builder.GetDataBase(), child)) ++count;
                walk(child);
            }
        };
        for (UID spread : DocAccess::GetSpreads(builder.GetDataBase())) walk(spread);
        return count;
    };
    // An error frame needs one object to tell which document it belongs to. Two objects are
    // refused even though both lie in the same document.
    InterfacePtr<IScript> two(ScriptObjects::Make(kPageItemScriptClass, {item, document}));
    EXPECT_EQ(inKARNLogicScriptUtils::insertErrorFrame(two), kinKARNScriptFailure);
    EXPECT_EQ(inKARNLogicScriptUtils::insertErrorFrame(nullptr), kinKARNScriptFailure);
    // Taken after both refusals, so one count shows that neither left a frame behind: the one item
    // is the frame made at the start.
    EXPECT_EQ(itemCount(), 1u);
    InterfacePtr<IScript> one(ScriptObjects::Query(item));
    EXPECT_EQ(inKARNLogicScriptUtils::insertErrorFrame(one), kSuccess);
    // Compared with "more than one" because inserting the frame may add more than a single page
    // item.
    EXPECT_GT(itemCount(), 1u) << "the error frame is in the item's document";
}

TEST_F(ScriptParameterReaders, TheFactoriesMakeIdentifiersOfTheTexts) {
    // attribIDCompare answers 0 for equal identifiers, so this is a test for equality and not for
    // false.
    EXPECT_EQ(inKARNLogicScriptUtils_Factory::createAttribID(L"Name").attribIDCompare(dtpAttribID(L"Name")), 0);
    EXPECT_EQ(inKARNLogicScriptUtils_Factory::createContextID(L"C1").id, L"C1");
    EXPECT_EQ(inKARNLogicScriptUtils_Factory::createWorkspaceID(L"W1").id, L"W1");
    EXPECT_EQ(inKARNLogicScriptUtils_Factory::createKARNObjectRef(L"1", L"T"), dtpKARNObjectRef(L"1", L"T"));
}

// A request is held to the size an XML action may have in the bytes of its UTF-8, not in its
// characters: an accented text within the limit in characters is refused, told once in words.
TEST_F(ScriptParameterReaders, ARequestLargerThanAnActionMayBeInUTF8IsRefusedWithItsSize) {
    // U+00E9 takes two bytes in UTF-8. With the limit of 8388608 bytes, a quarter of it in
    // characters is 4194304 bytes and passes. Half of it plus one is 4194305 characters, well
    // below the limit as a count, but 8388610 bytes and therefore refused.
    const struct {
        const char* what;
        std::wstring value;
        bool refused;
    } cases[] = {
        {"within the limit", std::wstring(dtpXMLActionText::kMaxBytes / 4, L'\u00e9'), false},
        {"two bytes each, beyond the limit in bytes alone", std::wstring(dtpXMLActionText::kMaxBytes / 2 + 1, L'\u00e9'),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dtpXMLElement element;
        std::wstring read;
        std::wstring refusal;
        // The value is wrapped in an element because an accepted request must also parse. The
        // markup around it adds a few bytes to the measured size.
        const bool accepted = inKARNLogicScriptUtils::readRequest(L"<placedata versionid=\"" + c.value + L"\"/>",
                                                                  "The placement request", element, read, refusal);
        EXPECT_EQ(accepted, !c.refused);
        if (c.refused)
            EXPECT_NE(dtpKARNStringUtils::toUTF8(refusal).find("bytes is larger than the 8388608 bytes"), std::string::npos)
                << dtpKARNStringUtils::toUTF8(refusal);
    }
}

}  // namespace

}  // namespace inkarnlogicscriptutilstest
