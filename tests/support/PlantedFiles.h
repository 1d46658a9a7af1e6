#pragma once

// What another process may put in a file's place, or in its folder's, while the host runs, and
// how to take it back: for the tests that hold a reader or writer of a held folder to a plain
// file of one name there.

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace plantedfiles {

namespace fs = std::filesystem;

struct Plant {
    const char* name;
    std::function<void()> plant, undo;
};

// Each kind for the file (a file at its name is taken away first): a link to, or a hard link of, the file of its name in outside (which the
// test makes beforehand); a named pipe; its folder replaced by a link to outside; its folder
// moved into outside and linked back.
inline std::vector<Plant> plantsAt(const fs::path& file, const fs::path& outside) {
    const fs::path folder = file.parent_path(), away = folder.string() + ".away", moved = outside / "moved";
    const auto unlink = [file] { fs::remove(file); };
    const auto putBack = [folder](const fs::path& from) {
        return [folder, from] {
            fs::remove(folder);
            fs::rename(from, folder);
        };
    };
    return {
        {"a symbolic link",
         [=] {
             fs::remove(file);
             fs::create_symlink(outside / file.filename(), file);
         },
         unlink},
        {"a hard link",
         [=] {
             fs::remove(file);
             fs::create_hard_link(outside / file.filename(), file);
         },
         unlink},
        {"a named pipe",
         [=] {
             fs::remove(file);
             ::mkfifo(file.c_str(), 0644);
         },
         unlink},
        {"its folder replaced by a link",
         [=] {
             fs::rename(folder, away);
             fs::create_directory_symlink(outside, folder);
         },
         putBack(away)},
        {"its folder moved out",
         [=] {
             fs::rename(folder, moved);
             fs::create_directory_symlink(moved, folder);
         },
         putBack(moved)},
    };
}

// Every file below the folder with its mode, its links and its bytes, in order: equal before and
// after when nothing there was written, emptied, made, deleted or changed in mode.
inline std::vector<std::string> stateBelow(const fs::path& folder) {
    std::vector<std::string> state;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, error)) {
        std::string line = entry.path().lexically_relative(folder).string();
        struct stat status {};
        if (::lstat(entry.path().c_str(), &status) == 0)
            line += " " + std::to_string(status.st_mode) + " " + std::to_string(status.st_nlink);
        if (S_ISREG(status.st_mode)) {
            std::ifstream in(entry.path(), std::ios::binary);
            line += " " + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        state.push_back(line);
    }
    std::sort(state.begin(), state.end());
    return state;
}

}  // namespace plantedfiles
