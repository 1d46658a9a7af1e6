#pragma once

// The working folders of the plug-in and the file names in them. Everything lives in a
// per-user process folder (the application data's process folder) and six folders below
// it. Paths are wide strings with "/" as separator ("\" is accepted where a path is
// inspected); a folder path handed out here always ends in "/".
//
// The process folder is the one the process first asks for (at the plug-in's start): a
// process folder named later, by a preference, a preferences file or the preferences dialog,
// is a value the host acts on at its next start only, so that no script can move the
// folders the host works in. Folder paths are cached and each folder is created when its
// path is first computed; a folder deleted meanwhile is not made again. Main thread only.
//
// The host half writes the server's assets, templates and documents into local files
// before the host places or opens them: the object identifier goes in square brackets
// before the extension, and templates get a base-62 counter of their own, so that every
// template file of a process is new. An asset file whose time stamp and size match the
// server's edit date and content size is not written again.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class dtpAssetDetail;
class dtpContextID;
class dtpKARNObjectRef;
class dtpWorkspaceID;

struct dtpKARNAssetUtils {
    dtpKARNAssetUtils() = delete;

    enum FolderType : int {
        ProcessFolder = 0,  // options file, preferences file "config.xml", "dbPassword"
        LogFolder = 1,      // "logs": log files and their history
        TmpFolder = 2,      // "tmp": downloaded assets, templates and documents; emptied at start-up
        ScriptFolder = 3,   // "scripts": event-handler scripts
        CommsFolder = 4,    // "comms": record and playback files
        PackageFolder = 5,  // "tmp/package": zip packages; emptied at start-up
        FolioFolder = 6,    // "tmp/folio": folio upload
    };

    // Appends the name, with a "/" between unless the path already ends in "/" or "\";
    // an empty name only makes the path end in a separator.
    static void appendToPath(std::wstring& path, const std::wstring& name);
    // True when a file or folder of that path exists.
    static bool pathExists(const std::wstring& path);
    // Creates the missing folders of the path (0755); failures are not reported.
    static void ensurePathExists(const std::wstring& path);
    // The folder's full path, ending in "/"; a type outside the table gives the process folder.
    // The process folder is taken with its working folders at the first question (the start,
    // see dtpWorkingFiles::holdAtStart).
    static std::wstring getFolderPath(FolderType type);
    // Forgets the folders found and held so far: the next question takes them again as a start
    // does (a new process, a host started anew).
    static void forgetFolders();
    static std::wstring getFilePath(FolderType type, const std::wstring& name);
    // Whether the path, every link in it followed, leads to the folder of that type or below
    // it. The actions a script or an XML action drives read, write and delete their files
    // only where this holds: a link planted in a folder takes them nowhere else.
    static bool leadsInto(FolderType type, const std::wstring& path);
    // The same for any of the folders the host works in: the process folder with every
    // working folder below it, and the documents folder.
    static bool leadsIntoWorkingFolders(const std::wstring& path);
    // For many files of one folder: the folder with every link in it followed, when it leads to
    // the folder of that type or below it; empty when it does not. Each file is then checked by
    // its name with leadsIntoByName, at one look instead of a walk along its whole path.
    static std::wstring resolvedFolderInside(FolderType type, const std::wstring& folder);
    // Whether the file of that name in a folder given by resolvedFolderInside leads into the
    // folder of that type: the name must be one name (not empty, ".", "..", nor holding a
    // separator); a file or folder of that name, or none yet, lies in the folder; a link of that
    // name is followed to where it leads, as leadsInto does.
    static bool leadsIntoByName(FolderType type, const std::wstring& resolvedFolder, const std::wstring& name);
    // Whether the folder, its links followed, is the process folder the host started with.
    static bool isStartProcessFolder(const std::wstring& folder);
    // Whether the process folder of the preferences is no longer the one the host started
    // with (it then takes effect at the next start).
    static bool processFolderMoved();
    // The name with each of \ / : * ? " < > | . ; , ^ replaced by "_".
    static std::wstring sanitizeDocName(const std::wstring& name);
    // A name the server gives a file (an asset, icon, template or document name, or a context
    // or workspace identifier used as a folder name) as one name inside the folder it is
    // meant for: path separators, NUL and other control characters, code points that are
    // not characters and a leading "." (which would make ".", ".." or a hidden file) become
    // "_", and the name is cut to at most kMaxFileNameBytes bytes of UTF-8. A name that had
    // to change gets a checksum of the original before its extension, so that two names do
    // not share a file; the same name gives the same file in every run.
    static std::wstring safeFileName(const std::wstring& name);
    // True when the name is not empty and safeFileName leaves it as it is.
    static bool isSafeFileName(const std::wstring& name);
    static constexpr std::size_t kMaxFileNameBytes = 160;

    // The folder the assets with a server path are found below, as the logic plug-in keeps it;
    // each plug-in defines it on its own side.
    static std::wstring getAssetLocation();
    // With a server path: the asset location, the server path and the file name joined by
    // "/", nothing written. Without: the content written below the tmp folder ("LowRes"
    // for low-resolution copies, then the context and the workspace identifiers), the
    // object identifier in brackets before the name's last ".".
    static std::wstring getAssetDetailIncID(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                            const dtpAssetDetail& asset, bool lowResolution);
    // The same for several assets of one context and workspace, in their order: the folders
    // are made once for all of them.
    static std::vector<std::wstring> getAssetDetailsIncID(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                          const std::vector<const dtpAssetDetail*>& assets,
                                                          bool lowResolution);
    // A new, numbered file in the tmp folder.
    static std::wstring getTemplateDetail(const dtpAssetDetail& asset, const dtpKARNObjectRef& object);
    // The file of the asset's name in the template folder of the preferences.
    static std::wstring getTemplateDetail(const dtpAssetDetail& asset);
    // The tmp folder's file of the asset's name with the object identifier.
    static std::wstring getDocumentDetail(const dtpAssetDetail& asset, const dtpKARNObjectRef& object);
    // The documents folder's file of the asset's name.
    static std::wstring getDocumentDetail(const dtpAssetDetail& asset);
    // Where a file of that name lies in the documents folder; nothing is written.
    static std::wstring getDocumentDetail(const std::wstring& fileName);
    // Whether the documents folder holds a file of that name; open, when given, tells
    // whether the host has a document open from exactly that file.
    static bool documentExists(const std::wstring& fileName, bool* open = nullptr);
    // "[" + the sanitised object identifier + "]-" + the next value of the process's
    // template counter in base 62.
    static std::wstring getFileAddition(const dtpKARNObjectRef& object);
    // Starts the template counter again at 0, as a new process would (tests).
    static void resetFileNameCounter();

    // The bytes as the file's whole content (the file made when missing); false when it
    // cannot be opened for writing. posix: the operating system's calls, else the host's
    // file streams. A file made new gets the mode, never writable by group or others.
    static bool writeData(const std::wstring& path, const std::vector<std::uint8_t>& bytes, bool posix,
                          mode_t mode = 0644);
    // The file's whole content appended to the (empty) vector; false, the vector as it
    // was, when the file cannot be opened.
    static bool readData(const std::wstring& path, std::vector<std::uint8_t>& bytes, bool posix);
};
