/*
 * Reads script parameters into C++ values, returns results to the host and puts failures into
 * words. The readers share one course: extract the parameter, ask for the wanted kind, and on
 * failure set a code and note the parameter on the request, from which methodResult can later name
 * it. A counter of told errors, shared by all methods, keeps that from repeating what was already
 * said. MethodFailures brackets a method, so that messages gathered meanwhile end in one alert.
 * The remaining functions check the login, the server's answers and incoming XML, each telling its
 * own failure.
 */
#include "indesign/logicCode/inKARNLogicScriptUtils.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpCheckedXML.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpServiceResult.h"
#include "generic/dtpXMLElement.h"
#include "generic/functionHandling/dtpXMLActionText.h"
#include "host/script/IScript.h"
#include "host/script/IScriptErrorUtils.h"
#include "host/script/IScriptRequestData.h"
#include "host/script/ScriptData.h"
#include "host/script/ScriptInfoManager.h"
#include "host/session/Alerts.h"
#include "host/session/IScriptUtils.h"
#include "host/session/Session.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/inKARNLogicFailureCollection.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Only ever counted up, compared before and after a method: nothing to reset.
unsigned long sErrorsTold = 0;

// QueryUtils hands over a reference that has to be released. An object of the right type passes it
// on to the returned pointer; an object of another type is released here, as nobody else would do
// it. Without a session the result is null.
template <class Interface>
InterfacePtr<Interface> queryUtils(PMIID iid) {
    Session* session = Session::Current();
    IPMUnknown* found = session != nullptr ? session->QueryUtils(iid) : nullptr;
    auto* typed = dynamic_cast<Interface*>(found);
    if (typed == nullptr && found != nullptr) found->Release();
    return InterfacePtr<Interface>(typed);
}

// Steps 1 to 3 of every reader: the parameter's data, or false with the code.
bool extractParameter(IScriptRequestData* data, ScriptID id, ScriptData& out, ErrorCode& result) {
    // The two failures differ on purpose for methodResult: an absent parameter is a parameter
    // error, which it can put into words, while a failed extraction is a plain script failure,
    // which it passes on as it is.
    if (data == nullptr || !data->IsParameterPresent(id)) {
        result = kinKARNScriptParameterError;
        return false;
    }
    if (data->ExtractRequestData(id, out) != kSuccess) {
        result = kinKARNScriptFailure;
        return false;
    }
    return true;
}

// The request keeps which parameter was not of the kind asked for, so that the method's failure
// can name it.
void noteWrongKind(IScriptRequestData* data, ScriptID id) {
    // The expected kind is left empty, as tellParameterFault uses only the parameter's ID.
    if (data != nullptr) data->SetWrongTypeError(id, ScriptID());
}

// A reader of one value of a kind: the host getter's success sets the output.
template <class Value, class Getter>
bool readValue(Value& out, ScriptID id, IScriptRequestData* data, ErrorCode& result, Getter getter) {
    ScriptData script;
    if (!extractParameter(data, id, script, result)) return false;
    // Read into a local first, so that the caller's variable keeps its content when the getter
    // fails.
    Value value{};
    if ((script.*getter)(value) != kSuccess) {
        noteWrongKind(data, id);
        result = kinKARNScriptParameterError;
        return false;
    }
    out = std::move(value);
    return true;
}

// A control character (other than tab, line feed and carriage return, which texts and XML
// may hold) is no part of an ID, name, path or XML text: every later step would cut the text
// at a NUL or pass the character on to the server or the file system. The text is refused
// whole, never shortened.
bool refuseControlCharacters(const std::wstring& text, ScriptID id, ErrorCode& result) {
    for (std::size_t index = 0; index < text.size(); ++index) {
        const wchar_t c = text[index];
        if (c >= 0x20 || c == L'\t' || c == L'\n' || c == L'\r') continue;
        const uint32_t code = id.Get();
        // Unpacks the ID into its four characters, highest byte first: 0x706E616D gives p, n, a,
        // m.
        const std::string parameter{static_cast<char>(code >> 24), static_cast<char>(code >> 16),
                                    static_cast<char>(code >> 8), static_cast<char>(code)};
        // Counting the error keeps methodResult from adding a second message about the same
        // parameter, although the code returned is the parameter error.
        ++sErrorsTold;
        dtpReportError::method(__FILE__, __LINE__, "inKARNLogicScriptUtils::get",
                               "The text of the parameter %s holds the control character U+%04X at %lu: refused",
                               parameter.c_str(), static_cast<unsigned>(c), static_cast<unsigned long>(index));
        result = kinKARNScriptParameterError;
        return true;
    }
    return false;
}

// The key's text, followed by the detail.
void tellInWords(const char* function, const char* key, const std::wstring& detail) {
    const std::wstring words = dtpKARNStringSupport::getLocalisedString(key) + L" " + detail;
    dtpReportError::method(__FILE__, __LINE__, function, "%s", dtpKARNStringUtils::toUTF8(words).c_str());
}

// A text of the server's as one line of at most a line's length: its text is not ours to trust.
std::wstring serverLine(std::wstring text) {
    constexpr std::size_t kLongestReason = 200;
    // Line breaks and other control characters become spaces before the cut, so the text cannot
    // start lines of its own in a message. A text of 250 characters ends as 200 plus three dots,
    // 203 in all.
    std::replace_if(text.begin(), text.end(), [](wchar_t c) { return c < L' '; }, L' ');
    if (text.size() > kLongestReason) text = text.substr(0, kLongestReason) + L"...";
    return text;
}

// The two parts are shortened separately, so a very long ID cannot push the type out of the
// message.
std::wstring named(const dtpKARNObjectRef& object) {
    return serverLine(object.objectID) + L" (" + serverLine(object.objectTypeID) + L")";
}

}  // namespace

bool inKARNLogicScriptUtils::getPMString(PMString& out, ScriptID id, IScriptRequestData* data, ErrorCode& result) {
    return readValue(out, id, data, result, &ScriptData::GetPMString);
}

bool inKARNLogicScriptUtils::get(std::wstring& out, ScriptID id, IScriptRequestData* data, ErrorCode& result) {
    PMString text;
    if (!getPMString(text, id, data, result)) return false;
    std::wstring value = inKARNStringUtils::toStdWstring(text, false);
    // Checked before the output is set, so a refused text leaves the caller's string as it was.
    if (refuseControlCharacters(value, id, result)) return false;
    out = std::move(value);
    return true;
}

// Appends to the output without clearing it. Texts read before a faulty element stay there even
// though the call returns false, so a caller has to look at the return value and not at the size.
bool inKARNLogicScriptUtils::getPMStrings(std::vector<PMString>& out, ScriptID id, IScriptRequestData* data,
                                          ErrorCode& result) {
    ScriptData script;
    if (!extractParameter(data, id, script, result)) return false;
    ScriptListData list;
    if (script.GetList(list) != kSuccess) {
        // The host's helper records the wrong kind and chooses the code; without the helper the
        // plain parameter error is used and nothing is noted on the request.
        InterfacePtr<IScriptErrorUtils> errors = queryUtils<IScriptErrorUtils>(IID_ISCRIPTERRORUTILS);
        result = errors != nullptr ? errors->SetWrongParameterTypeErrorData(data, id, kListOfStringsType)
                                   : kinKARNScriptParameterError;
        return false;
    }
    for (const ScriptData& element : list) {
        PMString text;
        if (element.GetPMString(text) != kSuccess) {
            noteWrongKind(data, id);
            result = kinKARNScriptParameterError;
            return false;
        }
        out.push_back(text);
    }
    // Unlike the readers of single values, this one sets the code on success as well, so a code
    // the caller put there beforehand does not survive.
    result = kSuccess;
    return true;
}

bool inKARNLogicScriptUtils::get(std::vector<std::wstring>& out, ScriptID id, IScriptRequestData* data,
                                 ErrorCode& result) {
    std::vector<PMString> texts;
    if (!getPMStrings(texts, id, data, result)) {
        // The texts read before the failing element are converted and handed on, while the call
        // still returns false.
        for (const PMString& text : texts) out.push_back(inKARNStringUtils::toStdWstring(text, false));
        return false;
    }
    // Each text is checked on its own. With a control character in the third text, the first two
    // are already in the output when the call fails.
    for (const PMString& text : texts) {
        std::wstring value = inKARNStringUtils::toStdWstring(text, false);
        if (refuseControlCharacters(value, id, result)) return false;
        out.push_back(std::move(value));
    }
    return true;
}

bool inKARNLogicScriptUtils::get(bool& out, ScriptID id, IScriptRequestData* data, ErrorCode& result) {
    return readValue(out, id, data, result, &ScriptData::GetBoolean);
}

bool inKARNLogicScriptUtils::get(double& out, ScriptID id, IScriptRequestData* data, ErrorCode& result) {
    return readValue(out, id, data, result, &ScriptData::GetReal);
}

// Reads the number as a real and drops the fraction towards zero: 2.9 becomes 2 and -2.9 becomes
// -2. A value such as 3000000000, an infinity or a NaN is refused as a parameter error. The range
// is tested after truncation, so 2147483647.5 still passes as 2147483647.
bool inKARNLogicScriptUtils::get(int32_t& out, ScriptID id, IScriptRequestData* data, ErrorCode& result) {
    double real = 0;
    ErrorCode code = result;
    if (!get(real, id, data, code)) {
        result = code;
        return false;
    }
    const double truncated = std::trunc(real);
    // Converting anything outside the range is undefined.
    if (!std::isfinite(truncated) || truncated < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
        truncated > static_cast<double>(std::numeric_limits<int32_t>::max())) {
        noteWrongKind(data, id);
        result = kinKARNScriptParameterError;
        return false;
    }
    out = static_cast<int32_t>(truncated);
    return true;
}

bool inKARNLogicScriptUtils::get(InterfacePtr<IScript>& out, ScriptID id, IScriptRequestData* data, ErrorCode& result) {
    ScriptData script;
    if (!extractParameter(data, id, script, result)) return false;
    IScript* object = nullptr;
    if (script.GetObject(object) != kSuccess) {
        noteWrongKind(data, id);
        result = kinKARNScriptParameterError;
        return false;
    }
    out.reset(object);
    return true;
}

bool inKARNLogicScriptUtils::hasData(const IScriptRequestData* data, ScriptID id) {
    return data != nullptr && data->IsParameterPresent(id);
}

// Sets no code and notes nothing on the request, so a false here leaves no trace for methodResult;
// the caller has to judge it.
bool inKARNLogicScriptUtils::extractData(const IScriptRequestData* data, ScriptID id, ScriptData& out) {
    return data != nullptr && data->ExtractRequestData(id, out) == kSuccess;
}

ErrorCode inKARNLogicScriptUtils::setReturnValue(IScriptRequestData* data, IScript* target, ScriptID id,
                                                 const ScriptData& value) {
    return data != nullptr ? data->AppendReturnData(target, id, value) : kinKARNScriptFailure;
}

// Each failure gives an empty name and an assertion, never an error code, so a method that only
// wants its name for timing goes on regardless.
std::wstring inKARNLogicScriptUtils::getScriptMethodName(const IScriptRequestData* data, ScriptID method) {
    if (data == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pData");
        return {};
    }
    InterfacePtr<IScriptUtils> scripts = queryUtils<IScriptUtils>(IID_ISCRIPTUTILS);
    const ScriptInfoManager* manager = scripts != nullptr ? scripts->GetScriptInfoManager(data) : nullptr;
    if (manager == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "scriptInfoManager");
        return {};
    }
    return inKARNStringUtils::toStdWstring(manager->GetElementName(method, ScriptElementKind::Method), false);
}

void inKARNLogicScriptUtils::serverLog(const std::wstring& message, bool isError) {
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, "serverLog", "Message %ls, error %d", message.c_str(),
                         isError ? 1 : 0);
    // Counted before the server check, so that methodResult knows of the error even where nothing
    // is logged or shown.
    if (isError) ++sErrorsTold;
    if (!dtpKARNUtils::runningAsServer()) return;
    // The host keeps its alerts to itself: the plug-in's log has the message too, the other
    // lines at warning level, which the log writes without further options. Those other lines
    // (a method entered, a method done) are the log's alone: no alert a user reads says them.
    if (!isError) {
        dtpLogMessage::warning(__FILE__, __LINE__, __func__, "%ls\n", message.c_str());
        return;
    }
    dtpLogMessage::error(__FILE__, __LINE__, __func__, "%ls\n", message.c_str());
    inKARNLogicFailureCollection& failures = inKARNLogicFailureCollection::it();
    // While a method is collecting, the message waits for the alert its MethodFailures shows at
    // the end; showing it here too would give the user the same words twice.
    if (failures.collecting()) {
        failures.addFailure(message);
        failures.noteAlert(message);
        return;
    }
    PMString text = inKARNStringUtils::toPMString(message);
    // The words are final, so the host must not treat them as a key to translate.
    text.SetTranslatable(false);
    Alerts::ErrorAlert(text);
}

// Only the outermost object collects. If a method runs inside another that is already collecting,
// the inner object stays passive, and its messages end up in the outer method's alert. Passing
// false for collect has the same passive effect.
inKARNLogicScriptUtils::MethodFailures::MethodFailures(bool collect)
    : fCollecting(collect && !inKARNLogicFailureCollection::it().collecting()) {
    if (fCollecting) inKARNLogicFailureCollection::it().begin();
}

inKARNLogicScriptUtils::MethodFailures::~MethodFailures() {
    if (!fCollecting) return;
    // The collection is closed before any alert appears, and its content is taken over as a copy
    // to work on.
    const inKARNCollectedFailures collected = inKARNLogicFailureCollection::it().end();
    const auto show = [](const std::wstring& words) {
        PMString text = inKARNStringUtils::toPMString(words);
        text.SetTranslatable(false);
        return text;
    };
    if (collected.failed) {
        // The method's own words say what failed; the server's reasons below them, each once,
        // say why. A method without words of its own tells the reasons, or its first report.
        std::wstring told = collected.firstAlert;
        // Lets a reason be recognised that equals the alert except for line breaks: an alert of A,
        // line break, B is compared as A B, so a reason A B is not added again.
        std::wstring asWords = told;
        std::replace(asWords.begin(), asWords.end(), L'\n', L' ');
        // Searching the growing text also drops repeats and fragments. With the alert Save failed
        // and the reasons Disk full, Disk full and full, the result is Save failed and, below it,
        // Disk full once.
        for (const std::wstring& reason : collected.reasons)
            if (!reason.empty() && reason != asWords && told.find(reason) == std::wstring::npos)
                told += (told.empty() ? L"" : L"\n") + reason;
        // The fallback is used only when there was neither an alert nor a reason. If it is empty
        // too, nothing is shown and no error is counted.
        if (told.empty()) told = collected.firstReport;
        if (told.empty()) return;
        ++sErrorsTold;
        Alerts::ErrorAlert(show(told));
        return;
    }
    // Reached only when nothing failed; the notes of a failed method are not shown. They are
    // joined one per line into a single warning, which does not count as an error.
    std::wstring notes;
    for (const std::wstring& note : collected.notes) notes += (notes.empty() ? L"" : L"\n") + note;
    if (!notes.empty()) Alerts::WarningAlert(show(notes));
}

// Needs a target of exactly one object, because the document that receives the frame is found from
// that object. The value since is passed through unchanged.
ErrorCode inKARNLogicScriptUtils::insertErrorFrame(IScript* target, std::size_t since) {
    const std::vector<UIDRef> objects = target != nullptr ? target->GetObjectList() : std::vector<UIDRef>();
    if (objects.size() != 1) return kinKARNScriptFailure;
    inKARNLogicUtils::createErrorFrame(inKARNLogicUtils::getDocumentUIDRef(objects.front()), since);
    return kSuccess;
}

void inKARNLogicScriptUtils::tellParameterFault(const IScriptRequestData* data, const IScript* target,
                                                ScriptID method) {
    const ScriptInfoManager* table = data != nullptr ? data->GetScriptInfoContext() : nullptr;
    if (table == nullptr) return;
    ScriptID wrongKind;
    ScriptID expected;
    // The ID is only meaningful when this is true, which is why the test below combines the two.
    const bool wrong = data->HasWrongTypeError(wrongKind, expected);
    for (const ScriptElementInfo& element : table->GetElements()) {
        if (element.id != method || element.kind != ScriptElementKind::Method) continue;
        // Classes may share a method's ID under names and parameters of their own.
        if (target != nullptr && element.ownerClass != target->GetScriptClass()) continue;
        for (const ScriptParameterInfo& parameter : element.parameters) {
            // Parameters are checked in their declared order, and the first fault found is told
            // alone. For getValue called without its key the detail reads key (getValue). A
            // parameter that is absent counts as missing even if a wrong kind was noted for it.
            const bool missing = !parameter.optional && !data->IsParameterPresent(parameter.id);
            if (!missing && !(wrong && parameter.id == wrongKind)) continue;
            const std::wstring which = dtpKARNStringUtils::fromUTF8(parameter.name + " (" + element.name + ")");
            tellInWords(__func__,
                        missing ? "0xa7a00kKARNScriptParameterMissingKey" : "0xa7a00kKARNScriptParameterWrongKindKey",
                        which);
            return;
        }
    }
}

// Not a mere query: when there is no connection it also tells the user, so call it only where that
// message is wanted.
bool inKARNLogicScriptUtils::loggedIn(const std::wstring& method) {
    if (dtpDBInterface::it()->isConnected()) return true;
    tellInWords(__func__, "0xa7a00kKARNNotLoggedInKey", method + L".");
    return false;
}

bool inKARNLogicScriptUtils::objectRead(const dtpServiceResult& answer, bool found, const dtpKARNObjectRef& object,
                                        bool callFailed, const std::wstring& method) {
    if (answer.isOK() && found) return true;
    // The login is checked first because a missing connection explains the failure better than a
    // missing object, and loggedIn tells it itself. With callFailed set the function returns
    // without words of its own.
    if (!loggedIn(method) || callFailed) return false;
    std::wstring detail = named(object) + L" to " + method;
    // The server's status is added only when the answer was not OK. An object that was simply not
    // found gets the message without a reason.
    if (!answer.isOK() && !answer.status.empty()) detail += L": " + serverLine(answer.status);
    tellInWords(__func__, "0xa7a00kKARNObjectNotGivenKey", detail);
    return false;
}

bool inKARNLogicScriptUtils::readRecord(const std::wstring& text, const char* record, const char* property,
                                        std::wstring& read) {
    dtpXMLElement element;
    std::string reason;
    if (!dtpCheckedXML::readText(text, record, element, reason)) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "%s refused: the text is no %s record (%s); nothing is changed\n",
                               property, record, reason.c_str());
        return false;
    }
    // The record is written anew from the parsed element and its direct children, so the caller
    // goes on with this form and not with the text it passed in. On a refusal the output is left
    // untouched.
    read = element.toString(dtpXMLElement::OpenTag);
    for (const dtpXMLElement& child : element.children) read += child.toString(dtpXMLElement::EmptyElement);
    read += element.toString(dtpXMLElement::CloseTag);
    return true;
}

bool inKARNLogicScriptUtils::readRequest(const std::wstring& text, const char* what, dtpXMLElement& element,
                                         std::wstring& read, std::wstring& refusal) {
    // Counted before any copy: a text beyond what an action may hold is not read at all.
    std::string reason = dtpXMLActionText::oversizeReason(text);
    // An empty reason means that the size is acceptable; only then is the text parsed, and a parse
    // failure fills the same variable. Both refusals therefore share the report below.
    if (reason.empty() && dtpCheckedXML::readText(text, nullptr, element, reason)) {
        read = element.toString(dtpXMLElement::Hierarchy);
        return true;
    }
    dtpReportError::method(__FILE__, __LINE__, __func__, "%s is not well-formed XML: %s; nothing is done", what,
                           reason.c_str());
    // The report goes to the log front end, while this text lets the caller answer the script with
    // the same reason. It is set only on a refusal.
    refusal = L"Malformed XML: " + dtpKARNStringUtils::fromUTF8(reason);
    return false;
}

// Meant for comparison with an earlier reading; the number alone says nothing about a single
// method.
unsigned long inKARNLogicScriptUtils::errorsTold() {
    return sErrorsTold;
}

ErrorCode inKARNLogicScriptUtils::methodResult(ErrorCode result, const IScriptRequestData* data, const IScript* target,
                                               ScriptID method, unsigned long errorsToldBefore) {
    if (result == kFailure) return kinKARNScriptFailure;
    // Equal counts mean that the failure has not been told yet. With 4 before and 4 now the
    // parameter is named here; a refused control character has already raised it to 5, so nothing
    // is added. The code itself is returned unchanged.
    if (result == kinKARNScriptParameterError && sErrorsTold == errorsToldBefore) tellParameterFault(data, target, method);
    return result;
}
