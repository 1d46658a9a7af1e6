#pragma once

// A fresh folder under the system's temporary folder, removed with everything in it.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace karnsim::test {

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "karn-sim-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            fPath = pattern;
        }
    }
    ~TempFolder()
    {
        std::error_code ec;
        if (!fPath.empty()) {
            std::filesystem::remove_all(fPath, ec);
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return fPath; }

private:
    std::filesystem::path fPath;
};

}  // namespace karnsim::test
