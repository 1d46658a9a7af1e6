#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class ScriptEngineUtils;
struct duk_hthread;

// The scripting objects of the engine inside a Duktape heap (see DuktapeScriptRunner).
//
// One heap serves every run of a session. Each run has a global environment of its own, made
// afresh with its own built-in objects, so that nothing a run leaves behind (a global, a
// changed prototype, a replaced built-in function) reaches the next; the heap's garbage is
// collected when the outermost run ends, so its memory does not grow from run to run. A file
// is compiled once per change of its content: runs load the compiled form into their own
// environment.
class DuktapeHeap {
public:
    DuktapeHeap();
    ~DuktapeHeap();
    DuktapeHeap(const DuktapeHeap&) = delete;
    DuktapeHeap& operator=(const DuktapeHeap&) = delete;

    // False when the engine could not start; nothing runs then.
    bool IsUsable() const { return fHeap != nullptr; }

    // Runs the file; true with the completion value as text (empty for undefined), false
    // with the error's message ("cannot read PATH" for a file that cannot be read).
    bool EvaluateFile(ScriptEngineUtils& engine, const std::string& path, const std::string& fileName,
                      std::string& result, std::string& error);
    // Runs the source text, compiled for this run alone.
    bool Evaluate(ScriptEngineUtils& engine, const std::string& source, const std::string& fileName,
                  std::string& result, std::string& error);

    // Counts for tests: the bytes the heap holds now, the compilations and the reads of files
    // so far.
    std::size_t GetLiveBytes() const { return fLiveBytes; }
    std::size_t GetCompilations() const { return fCompilations; }
    std::size_t GetFileReads() const { return fFileReads; }

private:
    // What identifies a file's content without reading it, as the file system tells.
    struct FileStamp {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::int64_t modified = 0;  // nanoseconds
        std::int64_t changed = 0;   // nanoseconds
        bool operator==(const FileStamp&) const = default;
    };
    struct CompiledFile {
        FileStamp stamp;
        // A stamp seen too close to the file's last change may belong to a later write in the
        // same tick of the file system's clock: the content is compared again at the next run.
        bool settled = false;
        std::string source;
        std::string bytecode;
    };

    bool Run(ScriptEngineUtils& engine, const std::string& source, const std::string& fileName,
             CompiledFile* compiled, std::string& result, std::string& error);

    static void* Allocate(void* self, std::size_t size);
    static void* Reallocate(void* self, void* block, std::size_t size);
    static void Free(void* self, void* block);

    duk_hthread* fHeap = nullptr;
    std::size_t fLiveBytes = 0;
    std::size_t fCollectedBytes = 0;  // what the heap held after its last collection
    std::size_t fCompilations = 0;
    std::size_t fFileReads = 0;
    int fDepth = 0;
    std::map<std::string, CompiledFile> fFiles;
};
