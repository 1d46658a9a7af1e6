#include "host/script/DuktapeBridge.h"

#include "host/core/HostUnicode.h"
#include "host/core/InterfacePtr.h"
#include "host/script/IScript.h"
#include "host/script/IScriptProvider.h"
#include "host/script/ScriptEngineUtils.h"
#include "host/script/ScriptObject.h"
#include "host/script/ScriptRequestData.h"
#include "host/session/Session.h"

#include <duktape.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Duktape reports errors by a long jump through the calling frames, which skips C++
// destructors: every callback does its work in a function of its own that has returned
// before an error is thrown, and throws with nothing but plain data left in its frame.

namespace {

constexpr const char* kRunKey = "karnRun";
constexpr const char* kHandlerKey = "karnHandler";
constexpr const char* kObjectsKey = "karnObjects";
constexpr size_t kMessageSize = 512;

duk_ret_t callMethod(duk_context* ctx);

// The engine keeps a string as the UTF-8 form of its UTF-16 code units: a character beyond the
// Basic Multilingual Plane is its two surrogates, three bytes each. Host strings hold UTF-16,
// so each unit goes across as it is and a pair stays one character.
std::string toEngineString(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 3);
    for (const char16_t unit : text) {
        if (unit < 0x80) {
            bytes += static_cast<char>(unit);
        } else if (unit < 0x800) {
            bytes += static_cast<char>(0xC0 | (unit >> 6));
            bytes += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            bytes += static_cast<char>(0xE0 | (unit >> 12));
            bytes += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return bytes;
}

std::string toEngineString(std::string_view utf8) {
    return toEngineString(HostUnicode::Utf8ToUtf16(utf8));
}

// The engine's bytes as UTF-16. A four-byte sequence (the engine may hold a character beyond
// the plane whole) becomes its surrogate pair; a byte that starts no well-formed sequence
// becomes U+FFFD.
std::u16string fromEngineString(const char* bytes, size_t length) {
    std::u16string text;
    text.reserve(length);
    size_t at = 0;
    while (at < length) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        const size_t count = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                             : (lead & 0xF8) == 0xF0 ? 4 : 0;
        char32_t code = count == 1 ? lead : count == 2 ? (lead & 0x1F) : count == 3 ? (lead & 0x0F) : (lead & 0x07);
        bool wellFormed = count != 0 && at + count <= length;
        for (size_t i = 1; wellFormed && i < count; ++i) {
            const auto next = static_cast<unsigned char>(bytes[at + i]);
            wellFormed = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!wellFormed || code < kLeast[count] || code > 0x10FFFF) {
            text += u'\uFFFD';
            ++at;
            continue;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            text += static_cast<char16_t>(0xD800 + (code >> 10));
            text += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            text += static_cast<char16_t>(code);
        }
        at += count;
    }
    return text;
}

std::string fromEngineStringUtf8(const char* bytes, size_t length) {
    return HostUnicode::Utf16ToUtf8(fromEngineString(bytes, length));
}

std::string fromEngineStringUtf8(const char* text) {
    return text != nullptr ? fromEngineStringUtf8(text, std::char_traits<char>::length(text)) : std::string();
}

struct RunContext {
    ScriptEngineUtils& engine;
    std::vector<InterfacePtr<IScript>> objects;
    std::map<void*, size_t> proxies;
};

RunContext& runOf(duk_context* ctx) {
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, kRunKey);
    auto* run = static_cast<RunContext*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    return *run;
}

void pushScriptObject(duk_context* ctx, IScript* script) {
    RunContext& run = runOf(ctx);
    const size_t index = run.objects.size();
    script->AddRef();
    run.objects.emplace_back(script);
    duk_push_object(ctx);
    duk_push_uint(ctx, static_cast<duk_uint_t>(index));
    duk_put_prop_string(ctx, -2, DUK_HIDDEN_SYMBOL("h"));
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, kHandlerKey);
    duk_remove(ctx, -2);
    duk_push_proxy(ctx, 0);
    run.proxies[duk_get_heapptr(ctx, -1)] = index;
    // Kept reachable for the run, so that the heap pointer stays the object's.
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, kObjectsKey);
    duk_dup(ctx, -3);
    duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(index));
    duk_pop_2(ctx);
}

void pushData(duk_context* ctx, const ScriptData& data) {
    switch (data.GetKind()) {
    case ScriptData::Kind::Text: {
        PMString text;
        data.GetPMString(text);
        const std::string engine = toEngineString(text.GetUTF16());
        duk_push_lstring(ctx, engine.data(), engine.size());
        return;
    }
    case ScriptData::Kind::Boolean: {
        bool value = false;
        data.GetBoolean(value);
        duk_push_boolean(ctx, value);
        return;
    }
    case ScriptData::Kind::Real: {
        double value = 0;
        data.GetReal(value);
        duk_push_number(ctx, value);
        return;
    }
    case ScriptData::Kind::List: {
        ScriptListData list;
        data.GetList(list);
        const duk_idx_t array = duk_push_array(ctx);
        for (size_t i = 0; i < list.size(); ++i) {
            pushData(ctx, list[i]);
            duk_put_prop_index(ctx, array, static_cast<duk_uarridx_t>(i));
        }
        return;
    }
    case ScriptData::Kind::Object: {
        IScript* object = nullptr;
        data.GetObject(object);
        InterfacePtr<IScript> held(object);
        pushScriptObject(ctx, held);
        return;
    }
    case ScriptData::Kind::None:
        duk_push_undefined(ctx);
        return;
    }
}

ScriptData toData(duk_context* ctx, duk_idx_t index) {
    ScriptData data;
    if (duk_is_number(ctx, index)) {
        data.SetReal(duk_get_number(ctx, index));
    } else if (duk_is_boolean(ctx, index)) {
        data.SetBoolean(duk_get_boolean(ctx, index) != 0);
    } else if (duk_is_string(ctx, index)) {
        duk_size_t length = 0;
        const char* text = duk_get_lstring(ctx, index, &length);
        data.SetPMString(PMString(fromEngineString(text, length), false));
    } else if (duk_is_array(ctx, index)) {
        ScriptListData list;
        const duk_size_t length = duk_get_length(ctx, index);
        for (duk_size_t i = 0; i < length; ++i) {
            duk_get_prop_index(ctx, index, static_cast<duk_uarridx_t>(i));
            list.push_back(toData(ctx, -1));
            duk_pop(ctx);
        }
        data.SetList(list);
    } else if (duk_is_object(ctx, index)) {
        RunContext& run = runOf(ctx);
        const auto found = run.proxies.find(duk_get_heapptr(ctx, index));
        if (found != run.proxies.end()) data.SetObject(run.objects[found->second]);
    }
    return data;
}

size_t handleOf(duk_context* ctx, duk_idx_t index, const char* key) {
    duk_get_prop_string(ctx, index, key);
    const size_t handle = duk_get_uint(ctx, -1);
    duk_pop(ctx);
    return handle;
}

void describeFailure(char* message, const std::string& member, ErrorCode code) {
    std::snprintf(message, kMessageSize, "%s failed with error 0x%X", member.c_str(), static_cast<unsigned>(code));
}

// The property through its provider; false with the message when the provider fails.
bool accessProperty(RunContext& run, const ScriptElementInfo& element, ScriptRequestData& request, IScript* script,
                    char* message) {
    IScriptProvider* provider = run.engine.GetProvider(element.provider);
    const ErrorCode code = provider != nullptr ? provider->AccessProperty(element.id, &request, script) : kScriptNoProviderError;
    if (code == kSuccess) return true;
    describeFailure(message, element.name, code);
    return false;
}

// The element the trap's key names for the trap's object, with the object.
const ScriptElementInfo* memberOf(duk_context* ctx, RunContext& run, const std::string& key, IScript*& script) {
    script = run.objects[handleOf(ctx, 0, DUK_HIDDEN_SYMBOL("h"))];
    return run.engine.GetTable().FindMember(script->GetScriptClass(), key);
}

// The member of the object for a script: its value for a property, a bound function for a
// method, a description for toString, undefined for anything else. False with the message
// when the provider fails.
bool pushMember(duk_context* ctx, char* message) {
    RunContext& run = runOf(ctx);
    const std::string key = duk_get_string(ctx, 1);
    const ScriptInfoManager& table = run.engine.GetTable();
    IScript* script = nullptr;
    const ScriptElementInfo* element = memberOf(ctx, run, key, script);
    if (element == nullptr) {
        if (key == "toString") {
            duk_push_string(ctx, "[object ScriptObject]");
            duk_push_c_function(
                ctx, [](duk_context* c) -> duk_ret_t {
                    duk_push_current_function(c);
                    duk_get_prop_string(c, -1, DUK_HIDDEN_SYMBOL("text"));
                    return 1;
                },
                0);
            duk_dup(ctx, -2);
            duk_put_prop_string(ctx, -2, DUK_HIDDEN_SYMBOL("text"));
            duk_remove(ctx, -2);
        } else {
            duk_push_undefined(ctx);
        }
        return true;
    }
    if (element->kind == ScriptElementKind::Method) {
        duk_push_c_function(ctx, callMethod, DUK_VARARGS);
        duk_push_uint(ctx, static_cast<duk_uint_t>(handleOf(ctx, 0, DUK_HIDDEN_SYMBOL("h"))));
        duk_put_prop_string(ctx, -2, DUK_HIDDEN_SYMBOL("h"));
        duk_push_uint(ctx, static_cast<duk_uint_t>(element - table.GetElements().data()));
        duk_put_prop_string(ctx, -2, DUK_HIDDEN_SYMBOL("m"));
        return true;
    }
    ScriptRequestData request(IScriptRequestData::Access::PropertyGet, &table);
    if (!accessProperty(run, *element, request, script, message)) return false;
    pushData(ctx, request.GetReturnValue(element->id));
    return true;
}

duk_ret_t getTrap(duk_context* ctx) {
    if (!duk_is_string(ctx, 1)) return 0;
    char message[kMessageSize] = {};
    if (pushMember(ctx, message)) return 1;
    duk_push_error_object(ctx, DUK_ERR_ERROR, "%s", message);
    return duk_throw(ctx);
}

// Sets a property the table knows; false with the message when its provider refuses.
bool putMember(duk_context* ctx, char* message) {
    RunContext& run = runOf(ctx);
    IScript* script = nullptr;
    const ScriptElementInfo* element = memberOf(ctx, run, duk_get_string(ctx, 1), script);
    if (element == nullptr || element->kind != ScriptElementKind::Property) return true;
    const ScriptInfoManager& table = run.engine.GetTable();
    ScriptRequestData request(IScriptRequestData::Access::PropertyPut, &table);
    request.AddParameter(element->id, toData(ctx, 2));
    return accessProperty(run, *element, request, script, message);
}

duk_ret_t setTrap(duk_context* ctx) {
    if (!duk_is_string(ctx, 1)) return 0;
    char message[kMessageSize] = {};
    if (putMember(ctx, message)) {
        duk_push_true(ctx);
        return 1;
    }
    duk_push_error_object(ctx, DUK_ERR_ERROR, "%s", message);
    return duk_throw(ctx);
}

bool invokeMethod(duk_context* ctx, char* message) {
    RunContext& run = runOf(ctx);
    const duk_idx_t count = duk_get_top(ctx);
    duk_push_current_function(ctx);
    IScript* script = run.objects[handleOf(ctx, -1, DUK_HIDDEN_SYMBOL("h"))];
    const ScriptElementInfo& element = run.engine.GetTable().GetElements()[handleOf(ctx, -1, DUK_HIDDEN_SYMBOL("m"))];
    duk_pop(ctx);
    ScriptRequestData request(IScriptRequestData::Access::Method, &run.engine.GetTable());
    for (size_t i = 0; i < element.parameters.size() && static_cast<duk_idx_t>(i) < count; ++i)
        if (!duk_is_undefined(ctx, static_cast<duk_idx_t>(i)))
            request.AddParameter(element.parameters[i].id, toData(ctx, static_cast<duk_idx_t>(i)));
    IScriptProvider* provider = run.engine.GetProvider(element.provider);
    const ErrorCode code = provider != nullptr ? provider->HandleMethod(element.id, &request, script) : kScriptNoProviderError;
    if (code != kSuccess) {
        describeFailure(message, element.name, code);
        return false;
    }
    pushData(ctx, request.GetReturnValue(element.id));
    return true;
}

duk_ret_t callMethod(duk_context* ctx) {
    char message[kMessageSize] = {};
    if (invokeMethod(ctx, message)) return 1;
    duk_push_error_object(ctx, DUK_ERR_ERROR, "%s", message);
    return duk_throw(ctx);
}

void setUpGlobals(duk_context* ctx, RunContext& run) {
    duk_push_global_stash(ctx);
    duk_push_pointer(ctx, &run);
    duk_put_prop_string(ctx, -2, kRunKey);
    duk_push_array(ctx);
    duk_put_prop_string(ctx, -2, kObjectsKey);
    duk_push_object(ctx);
    duk_push_c_function(ctx, getTrap, 3);
    duk_put_prop_string(ctx, -2, "get");
    duk_push_c_function(ctx, setTrap, 4);
    duk_put_prop_string(ctx, -2, "set");
    duk_put_prop_string(ctx, -2, kHandlerKey);
    duk_pop(ctx);

    Session* session = Session::Current();
    InterfacePtr<IScript> application(session != nullptr ? ScriptObjects::Query(session->GetWorkspaceRef()) : nullptr);
    if (application == nullptr) return;
    duk_push_global_object(ctx);
    pushScriptObject(ctx, application);
    duk_put_prop_string(ctx, -2, "app");
    duk_pop(ctx);
}

struct HeapDeleter {
    void operator()(duk_context* ctx) const { duk_destroy_heap(ctx); }
};

// Sets up the heap and runs the source in protected calls only.
duk_ret_t runProtected(duk_context* ctx, void* udata) {
    auto* run = static_cast<RunContext*>(udata);
    setUpGlobals(ctx, *run);
    return 0;
}

}  // namespace

bool DuktapeBridge::Evaluate(ScriptEngineUtils& engine, const std::string& source, const std::string& fileName,
                             std::string& result, std::string& error) {
    std::unique_ptr<duk_context, HeapDeleter> heap(duk_create_heap_default());
    if (!heap) {
        error = "cannot start the script engine";
        return false;
    }
    duk_context* ctx = heap.get();
    RunContext run{engine, {}, {}};
    if (duk_safe_call(ctx, runProtected, &run, 0, 1) != DUK_EXEC_SUCCESS) {
        error = fromEngineStringUtf8(duk_safe_to_string(ctx, -1));
        return false;
    }
    duk_pop(ctx);
    duk_push_string(ctx, fileName.c_str());
    const std::string engineSource = toEngineString(source);
    if (duk_pcompile_lstring_filename(ctx, DUK_COMPILE_EVAL, engineSource.data(), engineSource.size()) != 0 ||
        duk_pcall(ctx, 0) != DUK_EXEC_SUCCESS) {
        error = fromEngineStringUtf8(duk_safe_to_string(ctx, -1));
        return false;
    }
    result = duk_is_undefined(ctx, -1) ? std::string() : fromEngineStringUtf8(duk_safe_to_string(ctx, -1));
    duk_pop(ctx);
    return true;
}
