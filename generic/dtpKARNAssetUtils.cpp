#include "generic/dtpKARNAssetUtils.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"

#include "generic/dtpProcessReset.h"
#include "generic/dtpWorkingFiles.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

namespace {

bool isSeparator(wchar_t c) {
    return c == L'/' || c == L'\\';
}

bool unsafeInFileName(wchar_t c) {
    const auto code = static_cast<std::uint32_t>(c);
    return isSeparator(c) || code < 0x20 || (code >= 0x7F && code <= 0x9F) || (code >= 0xD800 && code <= 0xDFFF) ||
           code > 0x10FFFF;
}

std::size_t utf8Bytes(wchar_t c) {
    const auto code = static_cast<std::uint32_t>(c);
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

// FNV-1a over the name's characters, as 16 hexadecimal digits.
std::wstring checksum(const std::wstring& name) {
    std::uint64_t hash = 1469598103934665603ull;
    for (wchar_t c : name) {
        hash ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(c));
        hash *= 1099511628211ull;
    }
    wchar_t text[17];
    std::swprintf(text, 17, L"%016llx", static_cast<unsigned long long>(hash));
    return text;
}

bool statusOK(const std::wstring& path) {
    struct stat status {};
    return ::stat(dtpKARNStringUtils::toUTF8(path).c_str(), &status) == 0;
}

}  // namespace

void dtpKARNAssetUtils::appendToPath(std::wstring& path, const std::wstring& name) {
    if (path.empty() || !isSeparator(path.back())) path += L'/';
    path += name;
}

bool dtpKARNAssetUtils::pathExists(const std::wstring& path) {
    return statusOK(path);
}

void dtpKARNAssetUtils::ensurePathExists(const std::wstring& path) {
    // Below a held folder by its names from there: a folder on the way replaced by a link, or a
    // held folder moved away, is refused and nothing is made where it leads.
    if (HeldFolders::folderAt(dtpKARNStringUtils::toUTF8(path), true).inside) return;
    std::wstring folder = path;
    appendToPath(folder, L"");
    for (std::size_t i = 0; i < folder.size(); ++i) {
        if (!isSeparator(folder[i])) continue;
        const std::wstring prefix = folder.substr(0, i);
        if (prefix.empty() || statusOK(prefix)) continue;
        ::mkdir(dtpKARNStringUtils::toUTF8(prefix).c_str(), 0755);
    }
}

namespace {

// The process folder as it was first asked for and the folders made below it, kept for the
// life of the process: a process folder named later (a preference, a loaded preferences file)
// takes effect at the next start only.
struct KnownFolders {
    std::map<dtpKARNAssetUtils::FolderType, std::wstring> paths;
    std::wstring started;
};

std::wstring subfolderName(dtpKARNAssetUtils::FolderType type) {
    using Utils = dtpKARNAssetUtils;
    switch (type) {
        case Utils::LogFolder: return L"logs";
        case Utils::TmpFolder: return L"tmp";
        case Utils::ScriptFolder: return L"scripts";
        case Utils::CommsFolder: return L"comms";
        case Utils::PackageFolder: return L"tmp/package";
        case Utils::FolioFolder: return L"tmp/folio";
        default: return L"";
    }
}

namespace fs = std::filesystem;

// The folder with every link in it followed: the C library's walk where the folder exists,
// which is most checks and costs no path objects, else the standard library's (a folder not
// made yet resolves as far as it exists).
fs::path resolvedFolder(const fs::path& folder, std::error_code& error) {
    if (char* resolved = ::realpath(folder.c_str(), nullptr)) {
        fs::path result(resolved);
        std::free(resolved);
        return result;
    }
    return fs::weakly_canonical(folder, error);
}

// The path with every link in it followed, a last one that leads nowhere yet included (a file
// written through it would be made where it leads); empty when it cannot be worked out.
fs::path followLinks(fs::path path) {
    std::error_code error;
    constexpr int kMostLinks = 40;
    for (int links = 0; links <= kMostLinks; ++links) {
        while (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
        if (!path.has_filename()) return path;
        const fs::path parent = resolvedFolder(path.has_parent_path() ? path.parent_path() : fs::path("."), error);
        if (error) return {};
        const fs::path full = parent / path.filename();
        if (!fs::is_symlink(fs::symlink_status(full, error))) {
            // The folder came back normal: only a last "." or ".." is left to fold in, without
            // the separator folding leaves at the end, so that every form of a folder compares equal.
            const fs::path name = path.filename();
            if (name != "." && name != "..") return full;
            fs::path folded = full.lexically_normal();
            if (!folded.has_filename() && folded.has_relative_path()) folded = folded.parent_path();
            return folded;
        }
        const fs::path target = fs::read_symlink(full, error);
        if (error) return {};
        path = target.is_absolute() ? target : parent / target;
    }
    return {};
}

KnownFolders& knownFolders() {
    static KnownFolders known;
    return known;
}

const dtpProcessReset::Registration kResetKnownFolders([] { knownFolders() = KnownFolders(); });

}  // namespace

void dtpKARNAssetUtils::forgetFolders() {
    knownFolders() = KnownFolders();
    HeldFolders::reset();
}

namespace {

}  // namespace

namespace {

// The process folder the host started with, ending in "/"; fixed by the first question.
const std::wstring& startFolder() {
    KnownFolders& known = knownFolders();
    if (known.started.empty()) {
        known.started = dtpKARNUtils::getKARNAppDataHolder(false).getProcessFolder();
        dtpKARNAssetUtils::appendToPath(known.started, L"");
    }
    return known.started;
}

// Whether the resolved path is the resolved folder or lies below it.
bool resolvedBelow(const fs::path& root, const fs::path& target) {
    if (root.empty() || target.empty()) return false;
    const fs::path inside = target.lexically_relative(root);
    return !inside.empty() && *inside.begin() != "..";
}

// Whether the path, its links followed, is the folder or lies below it.
bool below(const std::wstring& folder, const std::wstring& path) {
    return resolvedBelow(followLinks(dtpKARNStringUtils::toUTF8(folder)), followLinks(dtpKARNStringUtils::toUTF8(path)));
}

}  // namespace

std::wstring dtpKARNAssetUtils::getFolderPath(FolderType type) {
    const std::wstring& processFolder = startFolder();
    std::wstring& folder = knownFolders().paths[type];
    if (folder.empty()) {
        folder = processFolder;
        appendToPath(folder, subfolderName(type));
        appendToPath(folder, L"");
        if (type == ProcessFolder) {
            std::vector<std::wstring> working;
            // Emptied at each start and by the plug-in's actions: taken only as the host's own.
            std::vector<std::wstring> emptied;
            for (const FolderType each : {LogFolder, TmpFolder, ScriptFolder, CommsFolder, PackageFolder, FolioFolder}) {
                working.push_back(processFolder);
                appendToPath(working.back(), subfolderName(each));
                appendToPath(working.back(), L"");
                if (each == TmpFolder || each == PackageFolder || each == FolioFolder) emptied.push_back(working.back());
            }
            dtpWorkingFiles::holdAtStart(folder, working, emptied);
        } else {
            // Held from now on, made through the held process folder and not through a link.
            getFolderPath(ProcessFolder);
            dtpWorkingFiles::holdFolder(folder);
        }
    }
    return folder;
}

std::wstring dtpKARNAssetUtils::getFilePath(FolderType type, const std::wstring& name) {
    return getFolderPath(type) + name;
}

bool dtpKARNAssetUtils::isStartProcessFolder(const std::wstring& folder) {
    std::wstring given = folder;
    appendToPath(given, L"");
    const fs::path now = followLinks(dtpKARNStringUtils::toUTF8(given));
    return !now.empty() && now == followLinks(dtpKARNStringUtils::toUTF8(startFolder()));
}

bool dtpKARNAssetUtils::processFolderMoved() {
    return !isStartProcessFolder(dtpKARNUtils::getKARNAppDataHolder(false).getProcessFolder());
}

bool dtpKARNAssetUtils::leadsInto(FolderType type, const std::wstring& path) {
    return below(getFolderPath(type), path);
}

bool dtpKARNAssetUtils::leadsIntoWorkingFolders(const std::wstring& path) {
    return leadsInto(ProcessFolder, path) || below(dtpKARNUtils::getDocumentsFolder(), path);
}

std::wstring dtpKARNAssetUtils::resolvedFolderInside(FolderType type, const std::wstring& folder) {
    const fs::path resolved = followLinks(dtpKARNStringUtils::toUTF8(folder));
    if (!resolvedBelow(followLinks(dtpKARNStringUtils::toUTF8(getFolderPath(type))), resolved)) return L"";
    return dtpKARNStringUtils::fromUTF8(resolved.string());
}

bool dtpKARNAssetUtils::leadsIntoByName(FolderType type, const std::wstring& resolvedFolder, const std::wstring& name) {
    if (resolvedFolder.empty() || name.empty() || name == L"." || name == L".." ||
        name.find_first_of(std::wstring(L"/\\\0", 3)) != std::wstring::npos)
        return false;
    std::wstring path = resolvedFolder;
    appendToPath(path, name);
    // The folder has no link left in it: only the name itself can lead elsewhere.
    struct stat status {};
    if (::lstat(dtpKARNStringUtils::toUTF8(path).c_str(), &status) != 0) return errno == ENOENT;
    return !S_ISLNK(status.st_mode) || leadsInto(type, path);
}

std::wstring dtpKARNAssetUtils::safeFileName(const std::wstring& name) {
    // Room for "-", the checksum's 16 digits and nothing else.
    constexpr std::size_t kRoom = kMaxFileNameBytes - 17;
    std::wstring safe;
    safe.reserve(name.size());
    std::size_t bytes = 0;
    bool changed = name.empty();
    for (std::size_t i = 0; i < name.size(); ++i) {
        const wchar_t c = name[i];
        const bool replace = unsafeInFileName(c) || (i == 0 && c == L'.');
        const std::size_t size = replace ? 1 : utf8Bytes(c);
        if (bytes + size > kRoom) {
            changed = true;
            break;
        }
        safe += replace ? L'_' : c;
        bytes += size;
        changed = changed || replace;
    }
    if (!changed) return safe;
    // The extension stays last, so that the file still shows what it holds.
    std::size_t dot = safe.rfind(L'.');
    if (dot == std::wstring::npos || dot == 0 || safe.size() - dot > 8) dot = safe.size();
    return safe.substr(0, dot) + L"-" + checksum(name) + safe.substr(dot);
}

bool dtpKARNAssetUtils::isSafeFileName(const std::wstring& name) {
    return !name.empty() && safeFileName(name) == name;
}

std::wstring dtpKARNAssetUtils::sanitizeDocName(const std::wstring& name) {
    static const std::wstring unsafe = L"\\/:*?\"<>|.;,^";
    std::wstring safe = name;
    for (wchar_t& c : safe) {
        if (unsafe.find(c) != std::wstring::npos) c = L'_';
    }
    return safe;
}
