#include "host/app/PlugInLibrary.h"

#include "host/session/PlugInEntry.h"
#include "host/session/Session.h"

#include <dlfcn.h>

#include <filesystem>

PlugInLibrary::~PlugInLibrary() {
    if (fHandle)
        ::dlclose(fHandle);
}

PlugInLibrary::PlugInLibrary(PlugInLibrary&& other) noexcept
    : fHandle(other.fHandle), fName(std::move(other.fName)) {
    other.fHandle = nullptr;
}

std::string PlugInLibrary::NameOf(const std::string& path) {
    std::string name = std::filesystem::path(path).stem().string();
    if (name.starts_with("lib") && name.size() > 3)
        name.erase(0, 3);
    return name;
}

bool PlugInLibrary::Load(const std::string& path, Session& session, std::string* error) {
    fName = NameOf(path);
    // Each plug-in keeps its own symbols; what they share is the host's.
    // A plug-in stays mapped to the end of the process, as in a real host: its process-wide
    // singletons live as long as the process, not only as long as the session.
    fHandle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!fHandle) {
        const char* reason = ::dlerror();
        *error = reason ? reason : "cannot load " + path;
        return false;
    }
    ::dlerror();
    void* symbol = ::dlsym(fHandle, kPlugInEntryName);
    if (const char* reason = ::dlerror(); reason || !symbol) {
        *error = reason ? reason : path + ": no " + kPlugInEntryName;
        return false;
    }
    const auto entry = reinterpret_cast<PlugInEntry>(symbol);
    if (!session.LoadPlugIn(fName, [entry](ObjectModel& model) { return entry(&model); })) {
        *error = path + ": " + (session.GetLoadFault().empty() ? "the plug-in's registration failed" : session.GetLoadFault());
        return false;
    }
    return true;
}
