#pragma once

// The toolbox of the plug-in's scripting objects: typed readers of a request's parameters,
// return values, the name of the method being run, messages for a host running as server and
// the error frame of a script object's document.
//
// Readers take the output, the parameter's ID, the request and the method's result code. They
// answer true when the output was set. On failure they write the code and leave the output
// as it was: 0xa7a01 when the request or the parameter is missing or the value is not of the
// expected kind, 0xa7a00 when the host cannot extract the parameter. Callers start with their
// own failure code and stop at the first reader that fails.

#include "host/cmd/ErrorCode.h"
#include "host/core/InterfacePtr.h"
#include "host/core/PMString.h"
#include "host/script/ScriptIDs.h"

#include <string>
#include <vector>

class IScript;
class IScriptRequestData;
class dtpKARNObjectRef;
class dtpServiceResult;
class ScriptData;
class dtpXMLElement;

// The plug-in's result codes of script methods.
inline constexpr ErrorCode kinKARNScriptFailure = 0xa7a00;
inline constexpr ErrorCode kinKARNScriptParameterError = 0xa7a01;
inline constexpr ErrorCode kinKARNScriptNotDone = 0xa7a03;

class inKARNLogicScriptUtils {
public:
    inKARNLogicScriptUtils() = delete;

    static bool getPMString(PMString& out, ScriptID id, IScriptRequestData* data, ErrorCode& result);
    // Replaces the output.
    static bool get(std::wstring& out, ScriptID id, IScriptRequestData* data, ErrorCode& result);
    // Append to the output; a list that is no list is recorded as the host's wrong-type error,
    // whose code becomes the result. An element that is no text stops the reading with
    // 0xa7a01, the texts before it appended. Success sets the result to 0.
    static bool get(std::vector<std::wstring>& out, ScriptID id, IScriptRequestData* data, ErrorCode& result);
    static bool getPMStrings(std::vector<PMString>& out, ScriptID id, IScriptRequestData* data, ErrorCode& result);
    // True only for the host's true.
    static bool get(bool& out, ScriptID id, IScriptRequestData* data, ErrorCode& result);
    static bool get(double& out, ScriptID id, IScriptRequestData* data, ErrorCode& result);
    // A real truncated toward zero; not a number, infinities and reals beyond the 32-bit
    // range are no integers (0xa7a01).
    static bool get(int32_t& out, ScriptID id, IScriptRequestData* data, ErrorCode& result);
    // Takes over the object, releasing what the output held.
    static bool get(InterfacePtr<IScript>& out, ScriptID id, IScriptRequestData* data, ErrorCode& result);

    static bool hasData(const IScriptRequestData* data, ScriptID id);
    static bool extractData(const IScriptRequestData* data, ScriptID id, ScriptData& out);
    static ErrorCode setReturnValue(IScriptRequestData* data, IScript* target, ScriptID id, const ScriptData& value);

    // The script-visible name of the method; empty (with an assertion logged) without the
    // request or its script-info table.
    static std::wstring getScriptMethodName(const IScriptRequestData* data, ScriptID method);

    // Traced always; on a host running as server also shown as an error or information alert,
    // which such a host writes to its log.
    static void serverLog(const std::wstring& message, bool isError);

    // The record a script sets as a property (the document's, a page item's or a page's), read
    // by the reader that checks what a user writes: the record's text as the holders read it
    // (its start tag, its child elements, its close tag, each as the records are written), so
    // that what the check took is what the holder reads. False, told once naming the property
    // and the line, and nothing changes, when the text is not well-formed or is another element.
    static bool readRecord(const std::wstring& text, const char* record, const char* property, std::wstring& read);
    // An XML request a script hands to a method (an action, a place request), read by the same
    // reader: the element, and its text as the readers after the check take it (the whole tree
    // written again, each value escaped). False, nothing done, when the text is not one
    // well-formed element or is larger than an XML action may be: told once in words ("<what>
    // is not well-formed XML: line N: cause"), refusal holding "Malformed XML: " and the cause.
    static bool readRequest(const std::wstring& text, const char* what, dtpXMLElement& element, std::wstring& read,
                            std::wstring& refusal);

    // A script method's failures, told once: while it lives, what the method meets (failed server
    // calls in words, its steps' errors, its own reports) is collected, and when it goes the
    // method's failure is told in one alert (its own words first, the server's reasons below
    // them), or its warnings in one, or nothing when it went through (a read that failed was
    // asked again and answered). Opened by every script method but the login, which tells its
    // own; nothing is collected here while a user's action collects already.
    class MethodFailures {
    public:
        explicit MethodFailures(bool collect = true);
        ~MethodFailures();
        MethodFailures(const MethodFailures&) = delete;
        MethodFailures& operator=(const MethodFailures&) = delete;

    private:
        bool fCollecting;
    };

    // How many errors the script objects have told (server-log errors, refused parameters)
    // since the process began: a method compares the count before and after.
    static unsigned long errorsTold();
    // What a provider's method answers the host: a handler's own failure (1) as 0xa7a00, any
    // other result as it is; a parameter fault (0xa7a01) that the method did not tell itself
    // (errorsTold still as it was when the method began) is told in words.
    static ErrorCode methodResult(ErrorCode result, const IScriptRequestData* data, const IScript* target,
                                  ScriptID method, unsigned long errorsToldBefore);
    // When a method of the target's class ends with 0xa7a01, tells in words which of its
    // parameters the script left out (the first required one the call does not have) or gave of
    // the wrong kind, naming the parameter and the method. A parameter refused with its own
    // report is not told again.
    static void tellParameterFault(const IScriptRequestData* data, const IScript* target, ScriptID method);

    // Whether a script method could reach the server: false, told in words naming the method,
    // when nobody is logged in.
    static bool loggedIn(const std::wstring& method);
    // Whether the server object a script method named was read. When it was not, the cause is
    // told in words, naming the object and the method: nobody is logged in, the server does not
    // give the object (with the server's own reason), or nothing came back for it. A call that
    // failed (callFailed) told its own reason already.
    static bool objectRead(const dtpServiceResult& answer, bool found, const dtpKARNObjectRef& object,
                           bool callFailed, const std::wstring& method);

    // An error frame listing the logged errors in the document of the target's one object, those
    // collected since the mark (inKARNLogicUtils::monitoredMark) when one is given: 0, or 0xa7a00
    // when the target does not stand for exactly one object.
    static ErrorCode insertErrorFrame(IScript* target, std::size_t since = 0);
};
