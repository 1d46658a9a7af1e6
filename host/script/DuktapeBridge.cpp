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

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "files/HeldFolders.h"
#include <map>
#include <memory>
#include <sstream>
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

// The run of the environment the code runs in; none for a finalizer the collector calls after
// its run ended (it runs on the heap's own thread, whose environment no run has).
RunContext* currentRun(duk_context* ctx) {
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, kRunKey);
    auto* run = static_cast<RunContext*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    return run;
}

RunContext& runOf(duk_context* ctx) {
    return *currentRun(ctx);
}

duk_ret_t throwRunEnded(duk_context* ctx) {
    duk_push_error_object(ctx, DUK_ERR_ERROR, "%s", "the script's run has ended");
    return duk_throw(ctx);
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
    if (currentRun(ctx) == nullptr) return throwRunEnded(ctx);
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
    if (currentRun(ctx) == nullptr) return throwRunEnded(ctx);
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
    if (currentRun(ctx) == nullptr) return throwRunEnded(ctx);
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

// What one run needs inside its protected calls: plain pointers only, as the calls may end in
// a long jump.
struct Job {
    RunContext* run;
    const std::string* fileName;
    const std::string* engineSource;  // to compile, or null
    const std::string* bytecode;      // to load when there is no source
    std::string* compiled;            // receives the compiled form of the source, or null
};

void keepBytes(std::string* into, const void* bytes, size_t size) {
    into->assign(static_cast<const char*>(bytes), size);
}

// The session's built-in objects, reached by a run's global object through its prototype.
constexpr const char* kBuiltInsKey = "karnBuiltIns";

// On the heap's own context: a thread over the session's built-in objects with a global object
// of its own. The global object's prototype is the heap's first global object, which no run can
// reach otherwise: a name a run declares or assigns lands on its own global object, and the
// built-in names (Array, Math, JSON...) are found through the prototype. Built-in objects made
// afresh for every run (duk_push_thread_new_globalenv) cost five times what the rest of a run
// costs, so they are shared by the session's runs: a prototype a run changes stays changed.
duk_ret_t pushEnvironment(duk_context* heap, void*) {
    duk_require_stack(heap, 4);
    duk_push_thread(heap);
    duk_context* ctx = duk_get_context(heap, -1);
    duk_require_stack(ctx, 4);
    duk_push_object(ctx);
    duk_push_heap_stash(ctx);
    if (!duk_get_prop_string(ctx, -1, kBuiltInsKey)) {
        // The first run: the heap's first global object is the one its threads start with.
        duk_pop(ctx);
        duk_push_global_object(ctx);
        duk_dup_top(ctx);
        duk_put_prop_string(ctx, -3, kBuiltInsKey);
    }
    duk_set_prototype(ctx, -3);
    duk_pop(ctx);
    // globalThis names the run's own global object, never the shared one.
    duk_push_string(ctx, "globalThis");
    duk_dup(ctx, -2);
    duk_def_prop(ctx, -3, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WRITABLE | DUK_DEFPROP_CLEAR_ENUMERABLE |
                              DUK_DEFPROP_SET_CONFIGURABLE);
    duk_set_global_object(ctx);
    return 1;
}

// Sets up the run's globals and leaves the script as a function: compiled from the source (its
// compiled form kept when asked), or loaded from the compiled form.
duk_ret_t prepareRun(duk_context* ctx, void* udata) {
    auto* job = static_cast<Job*>(udata);
    setUpGlobals(ctx, *job->run);
    if (job->engineSource != nullptr) {
        duk_push_string(ctx, job->fileName->c_str());
        duk_compile_lstring_filename(ctx, DUK_COMPILE_EVAL, job->engineSource->data(), job->engineSource->size());
        if (job->compiled != nullptr) {
            duk_dup(ctx, -1);
            duk_dump_function(ctx);
            duk_size_t size = 0;
            const void* bytes = duk_get_buffer(ctx, -1, &size);
            keepBytes(job->compiled, bytes, size);
            duk_pop(ctx);
        }
        return 1;
    }
    void* buffer = duk_push_fixed_buffer(ctx, job->bytecode->size());
    std::memcpy(buffer, job->bytecode->data(), job->bytecode->size());
    duk_load_function(ctx);
    return 1;
}

// The run in the environment's thread; the value the script completed with, or its error.
bool runIn(duk_context* ctx, Job& job, std::string& result, std::string& error) {
    if (duk_safe_call(ctx, prepareRun, &job, 0, 1) != DUK_EXEC_SUCCESS || duk_pcall(ctx, 0) != DUK_EXEC_SUCCESS) {
        error = fromEngineStringUtf8(duk_safe_to_string(ctx, -1));
        return false;
    }
    result = duk_is_undefined(ctx, -1) ? std::string() : fromEngineStringUtf8(duk_safe_to_string(ctx, -1));
    return true;
}

struct alignas(std::max_align_t) BlockHeader {
    size_t size;
};

// A stamp written less than this before it was read may be followed by another write in the
// same tick of the file system's clock (coarse, or whole seconds on some file systems).
constexpr std::int64_t kSettledNanoseconds = 2'000'000'000;

std::int64_t nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// Only a plain file of one name, never waited on: a named pipe in a script's place would stop
// the host.
bool readWhole(const std::string& path, std::string& text) {
    std::string read;
    if (!HeldFolders::readFile(path, read)) return false;
    text = std::move(read);
    return true;
}

}  // namespace

DuktapeHeap::DuktapeHeap() {
    fHeap = duk_create_heap(&DuktapeHeap::Allocate, &DuktapeHeap::Reallocate, &DuktapeHeap::Free, this, nullptr);
}

DuktapeHeap::~DuktapeHeap() {
    if (fHeap != nullptr) duk_destroy_heap(fHeap);
}

void* DuktapeHeap::Allocate(void* self, size_t size) {
    if (size == 0) return nullptr;
    auto* block = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
    if (block == nullptr) return nullptr;
    block->size = size;
    static_cast<DuktapeHeap*>(self)->fLiveBytes += size;
    return block + 1;
}

void* DuktapeHeap::Reallocate(void* self, void* block, size_t size) {
    if (block == nullptr) return Allocate(self, size);
    if (size == 0) {
        Free(self, block);
        return nullptr;
    }
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    const size_t before = header->size;
    auto* moved = static_cast<BlockHeader*>(std::realloc(header, sizeof(BlockHeader) + size));
    if (moved == nullptr) return nullptr;
    moved->size = size;
    auto* heap = static_cast<DuktapeHeap*>(self);
    heap->fLiveBytes = heap->fLiveBytes - before + size;
    return moved + 1;
}

void DuktapeHeap::Free(void* self, void* block) {
    if (block == nullptr) return;
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    static_cast<DuktapeHeap*>(self)->fLiveBytes -= header->size;
    std::free(header);
}

bool DuktapeHeap::EvaluateFile(ScriptEngineUtils& engine, const std::string& path, const std::string& fileName,
                               std::string& result, std::string& error) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        error = "cannot read " + path;
        return false;
    }
    const FileStamp stamp{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                          static_cast<std::uint64_t>(status.st_size), nanoseconds(status.st_mtim),
                          nanoseconds(status.st_ctim)};
    CompiledFile& file = fFiles[path];
    if (!file.settled || file.stamp != stamp || file.bytecode.empty()) {
        std::string source;
        if (!readWhole(path, source)) {
            file = CompiledFile();
            error = "cannot read " + path;
            return false;
        }
        ++fFileReads;
        if (source != file.source) {
            file.source = std::move(source);
            file.bytecode.clear();
        }
        timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        file.stamp = stamp;
        file.settled = nanoseconds(now) - std::max(stamp.modified, stamp.changed) > kSettledNanoseconds;
    }
    return Run(engine, file.source, fileName, &file, result, error);
}

bool DuktapeHeap::Evaluate(ScriptEngineUtils& engine, const std::string& source, const std::string& fileName,
                           std::string& result, std::string& error) {
    return Run(engine, source, fileName, nullptr, result, error);
}

bool DuktapeHeap::Run(ScriptEngineUtils& engine, const std::string& source, const std::string& fileName,
                      CompiledFile* compiled, std::string& result, std::string& error) {
    if (fHeap == nullptr) {
        error = "cannot start the script engine";
        return false;
    }
    RunContext run{engine, {}, {}};
    // A file compiled before runs from its compiled form; a nested run of the same file may
    // compile it anew meanwhile, so this run keeps its own copy of what it loads.
    const bool load = compiled != nullptr && !compiled->bytecode.empty();
    const std::string bytecode = load ? compiled->bytecode : std::string();
    const std::string engineSource = load ? std::string() : toEngineString(source);
    const std::string compiledFrom = compiled != nullptr && !load ? source : std::string();
    std::string made;
    Job job{&run, &fileName, load ? nullptr : &engineSource, &bytecode, compiled != nullptr && !load ? &made : nullptr};
    if (!load) ++fCompilations;

    duk_context* heap = fHeap;
    const duk_idx_t base = duk_get_top(heap);
    ++fDepth;
    bool ran = false;
    if (duk_safe_call(heap, pushEnvironment, nullptr, 0, 1) != DUK_EXEC_SUCCESS) {
        error = fromEngineStringUtf8(duk_safe_to_string(heap, -1));
    } else {
        duk_context* ctx = duk_get_context(heap, -1);
        ran = runIn(ctx, job, result, error);
    }
    duk_set_top(heap, base);
    // Each run's environment is garbage now, held in cycles that only a collection frees; a
    // collection walks the whole heap, so it waits until the garbage is as large as what the
    // heap held after the last one.
    if (--fDepth == 0 && fLiveBytes > 2 * fCollectedBytes) {
        duk_gc(heap, 0);
        fCollectedBytes = fLiveBytes;
    }
    if (!made.empty() && compiled->source == compiledFrom) compiled->bytecode = std::move(made);
    return ran;
}
