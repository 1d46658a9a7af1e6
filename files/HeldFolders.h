#pragma once

// The folders the host works in, each held open once from the start (see HeldFolder), and where
// a path lies among them. A path below a held folder is reached from that folder by its names,
// never through a link, so that a folder on its way replaced by a link, or a held folder (or
// one above it) moved away, is refused instead of followed out. A held folder keeps its
// identity: one moved away and another folder put in its place is refused, and only one that
// was deleted is made (or taken) anew at its name. Main thread only.

#include "files/HeldFolder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class HeldFolders {
public:
    // Where a path lies: the held folder (or one below it) holding the file, and the file's one
    // name there. inside tells whether the path lies below a held folder at all; folder is null
    // when it does but its way there is refused or missing.
    struct Place {
        bool inside = false;
        std::shared_ptr<const HeldFolder> folder;
        std::string name;
    };

    // Holds the folder (the path as the host spells it) for the rest of the process.
    static void hold(const std::string& path, std::shared_ptr<const HeldFolder> folder);
    // The held folder of exactly that path, if any.
    static std::shared_ptr<const HeldFolder> find(const std::string& path);
    // Where the file of that path lies; the folders between are made (0755) when make is set.
    // The path is first taken as spelled against the held folders' own spelling, then with the
    // links of its folder followed.
    static Place placeOf(const std::string& path, bool make);
    // The same for a folder: the place's folder is the folder itself, its name empty.
    static Place folderAt(const std::string& folderPath, bool make);
    // The folder a file of that path is opened in: its place among the held folders when it lies
    // below one, else its own folder opened by its path as given. Null when refused.
    static Place folderOfFile(const std::string& path);
    // The file of that path opened in its folder as HeldFolder::openFile opens it; -1 when
    // refused or it cannot be opened.
    static int openFile(const std::string& path, HeldFolder::Access access, mode_t mode = 0644);
    // The file of that path opened for reading: below a held folder as openFile opens it, elsewhere
    // (a file a user names, wherever it lies) by its path as given. -1 when refused or it cannot
    // be opened.
    static int openForReading(const std::string& path);
    // The whole content of the file of that path appended to the string; false when refused or
    // unreadable.
    static bool readFile(const std::string& path, std::string& content);
    // The bytes written into a new file beside the one of that path, renamed over it in the
    // same folder (see HeldFolder::replaceFile).
    static bool replaceFile(const std::string& path, const void* bytes, std::size_t count, mode_t mode = 0644);

    // Called once when a folder held for itself is first found moved away (and not taken anew),
    // with the path as it was held; again only after it was back at its place in between.
    static void tellWhenUnusable(std::function<void(const std::string& path)> teller);

    // Lets every folder go (a new process's start, in tests).
    static void reset();

private:
    struct Entry {
        std::string path;  // as the host spells it, ending in "/"
        std::shared_ptr<const HeldFolder> folder;
        // Found below a held folder and kept for the next file, rather than held for itself.
        bool found = false;
        // Told as unusable since it was last found at its place.
        bool told = false;
    };
    static std::function<void(const std::string&)>& teller();
    static std::vector<Entry>& entries();
};
