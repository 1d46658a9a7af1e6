#pragma once

// karn-sim's own files in a catalogue folder, apart from everything a keeper or a client may
// name: the folder ".karn-sim" holds the folder's identity (which its database of writes
// carries too), the lock of the server that serves it, and the temporary files of
// replacements under way. No server path and no catalogue record lead there.

#include <filesystem>
#include <optional>
#include <string>

namespace karnsim {

std::filesystem::path ownFilesOf(const std::filesystem::path& folder);

// Where files being replaced are written before they are renamed over their targets.
std::filesystem::path temporaryFilesOf(const std::filesystem::path& folder);

// Makes karn-sim's own folder when it is missing; false with a message when something else (a
// link, a file) stands in its place: the lock and the identity are never kept outside the
// catalogue folder, and what stands there is not touched.
bool makeOwnFolder(const std::filesystem::path& folder, std::string& error);

// Makes the temporary folder when it is missing. A link or file standing in its place is
// removed, never followed (what it points at stays): replacements are written, and cut-short
// ones cleared, inside the catalogue folder only.
bool makeTemporaryFolder(const std::filesystem::path& folder, std::string& error);

// Removes what replacements a process did not finish left in the temporary folder.
void clearTemporaryFiles(const std::filesystem::path& folder);

// Whether a file of karn-sim's own (the lock, the identity, the journal with its -wal and -shm
// files) may be opened: absent, or a plain file of one link. A link of either kind, or
// anything else in its place, is false with a message naming it: what it shares or leads to
// lies outside karn-sim's hold and is never written.
bool ownFileIsPlain(const std::filesystem::path& file, std::string& error);

// Every file of karn-sim's own in the folder that is there, as ownFileIsPlain takes it.
bool ownFilesArePlain(const std::filesystem::path& folder, std::string& error);

// Whether the folder is safe to keep writes in: owned by the user or root, and writable by no
// one else (others; the group only when it has a member besides the user). False with a
// message naming the folder: another user could put links or files where karn-sim writes.
bool folderIsTheUsers(const std::filesystem::path& folder, std::string& error);

// The catalogue folder and every folder below it, and the folder each link in it leads to, as
// folderIsTheUsers takes them: a write may land in any of them (a document's content, a file
// of the store), so another user who may write in one could turn it elsewhere through a link.
// The walk does not go through links, so a tree of links cannot make it loop.
bool foldersWritesReachAreTheUsers(const std::filesystem::path& folder, std::string& error);

// The folder's identity; none when it has none yet.
std::optional<std::string> folderIdentityOf(const std::filesystem::path& folder);

// The folder's identity, made (at random) when it has none; empty with a message when it
// cannot be kept.
std::string ensureFolderIdentity(const std::filesystem::path& folder, std::string& error);

// Gives the folder this identity (a journal from elsewhere that was chosen to stay).
bool setFolderIdentity(const std::filesystem::path& folder, const std::string& identity, std::string& error);

}  // namespace karnsim
