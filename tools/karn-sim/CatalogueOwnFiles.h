#pragma once

// karn-sim's own files in a catalogue folder, apart from everything a keeper or a client may
// name: the folder ".karn-sim" holds the folder's identity (which its database of writes
// carries too), the lock of the server that serves it, and the temporary files of
// replacements under way. No server path and no catalogue record lead there.

#include "files/HeldFolder.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace karnsim {

class HeldCatalogue;

// Where karn-sim's own folder, and its temporary folder, lie in the folder at that path.
std::filesystem::path ownFilesOf(const std::filesystem::path& folder);
std::filesystem::path temporaryFilesOf(const std::filesystem::path& folder);

// karn-sim's own folder, made when missing; null with a message when something else (a link, a
// file) stands in its place: the lock and the identity are never kept outside the catalogue
// folder, and what stands there is not touched.
std::shared_ptr<const HeldFolder> makeOwnFolder(const HeldCatalogue& folder, std::string& error);

// The temporary folder, where files being replaced are written before they are renamed over
// their targets, made when missing. A link or file standing in its place is removed, never
// followed (what it points at stays): replacements are written, and cut-short ones cleared,
// inside the catalogue folder only.
std::shared_ptr<const HeldFolder> makeTemporaryFolder(const HeldCatalogue& folder, std::string& error);

// Removes what replacements a process did not finish left in the temporary folder.
void clearTemporaryFiles(const HeldCatalogue& folder);

// Whether a file of karn-sim's own (the lock, the identity, the journal with its -wal and -shm
// files; relative to the catalogue folder) may be opened: absent, or a plain file of one link.
// A link of either kind, or anything else in its place, is false with a message naming it:
// what it shares or leads to lies outside karn-sim's hold and is never written.
bool ownFileIsPlain(const HeldCatalogue& folder, const std::string& relative, std::string& error);

// Every file of karn-sim's own in the folder that is there, as ownFileIsPlain takes it.
bool ownFilesArePlain(const HeldCatalogue& folder, std::string& error);

// The folder's identity; none when it has none yet.
std::optional<std::string> folderIdentityOf(const HeldCatalogue& folder);

// The folder's identity, made (at random) when it has none; empty with a message when it
// cannot be kept.
std::string ensureFolderIdentity(const HeldCatalogue& folder, std::string& error);

// Gives the folder this identity (a journal from elsewhere that was chosen to stay).
bool setFolderIdentity(const HeldCatalogue& folder, const std::string& identity, std::string& error);

}  // namespace karnsim
