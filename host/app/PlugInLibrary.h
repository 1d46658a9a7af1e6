#pragma once

#include <string>

class Session;

// One plug-in library loaded into the host process with dlopen. The library stays loaded
// until the object goes, which must be after the session that used it.
class PlugInLibrary {
public:
    PlugInLibrary() = default;
    ~PlugInLibrary();
    PlugInLibrary(PlugInLibrary&& other) noexcept;
    PlugInLibrary& operator=(PlugInLibrary&&) = delete;
    PlugInLibrary(const PlugInLibrary&) = delete;
    PlugInLibrary& operator=(const PlugInLibrary&) = delete;

    // Loads the library and calls its registration entry through Session::LoadPlugIn under
    // the plug-in's name (the file's name without "lib" and extension). False with the
    // reason (dlerror's text when the library or its entry cannot be loaded).
    bool Load(const std::string& path, Session& session, std::string* error);
    const std::string& GetName() const { return fName; }

    static std::string NameOf(const std::string& path);

private:
    void* fHandle = nullptr;
    std::string fName;
};
