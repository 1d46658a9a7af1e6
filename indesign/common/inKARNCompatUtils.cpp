/*
 * Bridges the plug-in's strings, paths and page items to the host's types and services. The file
 * functions turn a host file or wide path into a UTF-8 path and work through held folders. The
 * coordinate functions fetch an item's matrix, inverted where needed, and change the caller's
 * rectangle or point in place. The style functions ask the workspace's paragraph style manager and
 * answer kInvalidUID when it is not there.
 */
#include "indesign/common/inKARNCompatUtils.h"

#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/core/IDFile.h"
#include "host/core/InterfacePtr.h"
#include "host/core/PMString.h"
#include "host/core/WideString.h"
#include "host/db/HostObjectUtils.h"
#include "host/db/UIDRef.h"
#include "host/doc/ITransform.h"
#include "host/doc/PMMatrix.h"
#include "host/session/IWorkspace.h"
#include "host/session/Session.h"
#include "host/text/IStyleGroupManager.h"
#include "host/text/IStyleInfo.h"
#include "indesign/common/inKARNStringUtils.h"

#include "files/HeldFolders.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// The system's path limit, terminator included.
constexpr std::size_t kPathBufferSize = 4096;
// The host's separator between the groups of a style's full path.
constexpr char16_t kStyleGroupSeparator = 0xE00B;
constexpr const char* kCategory = "inKARNCompatUtils";

std::wstring wide(const std::u16string& text) {
    return inKARNStringUtils::toStdWstring(PMString(text, false), false);
}

// False when the item has no transform interface; the matrix is then left alone, and the callers
// leave their rectangle or point as it was.
bool matrixOf(const IPMUnknown* item, bool toPasteboard, PMMatrix& matrix) {
    InterfacePtr<ITransform> transform(item, IID_ITRANSFORM);
    if (!transform) return false;
    matrix = toPasteboard ? transform->GetInnerToPasteboardMatrix() : transform->GetInnerToParentMatrix();
    return true;
}

// Also false when the forward matrix cannot be inverted, so a conversion from the pasteboard then
// changes nothing.
bool inverseOf(const IPMUnknown* item, PMMatrix& matrix) {
    PMMatrix forward;
    return matrixOf(item, true, forward) && forward.Invert(&matrix);
}

}  // namespace

ISession* inKARNCompatUtils::getCurrentISession() {
    return Session::CurrentISession();
}

WideString inKARNCompatUtils::getXMLNameString(const std::wstring& name) {
    return inKARNStringUtils::toWideString(name);
}

std::FILE* inKARNCompatUtils::fopen(const IDFile& folder, const char* mode, const char* name) {
    const std::string& folderPath = folder.GetPath();
    // A null name is allowed and means that the folder argument is itself the file to open.
    if (folderPath.empty() || mode == nullptr) return nullptr;
    std::string path = folderPath;
    if (name != nullptr) {
        path += '/';
        path += name;
    }
    // The limit counts the terminator, so the longest path accepted is 4095 bytes.
    if (path.size() >= kPathBufferSize) return nullptr;
    // Opened by its name in its folder, only as a plain file of one name, never waited on.
    const HeldFolder::Access access = mode[0] == 'w'   ? HeldFolder::Access::Write
                                      : mode[0] == 'a' ? HeldFolder::Access::Append
                                                       : HeldFolder::Access::Read;
    // Only the first letter of the mode chooses the access, and anything other than w or a opens
    // for reading; the whole mode still goes to fdopen below.
    const int descriptor = HeldFolders::openFile(path, access);
    if (descriptor < 0) return nullptr;
    std::FILE* stream = ::fdopen(descriptor, mode);
    // The stream takes over the descriptor only when fdopen succeeds; after a failure it is still
    // ours to close. On success the caller closes both with fclose.
    if (stream == nullptr) ::close(descriptor);
    return stream;
}

PMString inKARNCompatUtils::idFileToPath(const IDFile& file) {
    const std::string& path = file.GetPath();
    // An empty string stands for both a file without a path and a path too long for the system, so
    // callers cannot tell the two apart.
    if (path.empty() || path.size() >= kPathBufferSize) return PMString();
    return inKARNStringUtils::toPMString(path);
}

IDFile inKARNCompatUtils::pathToIDFile(const PMString& path) {
    return IDFile(path.GetUTF8String());
}

bool inKARNCompatUtils::deleteFile(const std::wstring& path) {
    // A plain file of one name or a link, by its name in its folder: never a hard link, whose
    // file elsewhere would lose a name.
    const HeldFolders::Place place = HeldFolders::folderOfFile(dtpKARNStringUtils::toUTF8(path));
    // A missing folder gives false before the name is looked at.
    return place.folder && place.folder->removeFile(place.name);
}

void inKARNCompatUtils::InnerToPasteboard(const IPMUnknown* item, PMRect* rect) {
    if (PMMatrix m; rect != nullptr && matrixOf(item, true, m)) *rect = m.TransformBounds(*rect);
}

void inKARNCompatUtils::InnerToPasteboard(const IPMUnknown* item, PMPoint* point) {
    if (PMMatrix m; point != nullptr && matrixOf(item, true, m)) *point = m.Transform(*point);
}

void inKARNCompatUtils::InnerToParent(const IPMUnknown* item, PMRect* rect) {
    if (PMMatrix m; rect != nullptr && matrixOf(item, false, m)) *rect = m.TransformBounds(*rect);
}

void inKARNCompatUtils::PasteboardToInner(const IPMUnknown* item, PMRect* rect) {
    if (PMMatrix m; rect != nullptr && inverseOf(item, m)) *rect = m.TransformBounds(*rect);
}

void inKARNCompatUtils::PasteboardToInner(const IPMUnknown* item, PMPoint* point) {
    if (PMMatrix m; point != nullptr && inverseOf(item, m)) *point = m.Transform(*point);
}

// Takes the transform itself, not the item, and uses both of its matrices. With offsets of (100,
// 50) from inner to pasteboard and (10, 5) from inner to parent, the pasteboard point (110, 60) is
// (10, 10) inside the item and (20, 15) in its parent.
void inKARNCompatUtils::PasteboardToParent(const ITransform* transform, PMRect* rect) {
    PMMatrix toInner;
    if (transform == nullptr || rect == nullptr || !transform->GetInnerToPasteboardMatrix().Invert(&toInner)) return;
    // Back to the item's inner coordinates, then out to its parent's.
    *rect = toInner.Then(transform->GetInnerToParentMatrix()).TransformBounds(*rect);
}

// Goes through the styles in the manager's order and returns the first that matches by bare name,
// by full path, or by full path with ":" between groups. A style Head in the group News is found
// as "Head" or "News:Head". A bare name used in several groups therefore gives whichever style is
// listed first; pass the path to choose one.
UID inKARNCompatUtils::getParaStyleUID(const IWorkspace* workspace, const PMString& name) {
    // Used for the trace only; the comparisons below work on the UTF-16 text, exactly and with
    // case.
    const std::wstring wanted = inKARNStringUtils::toStdWstring(name, false);
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "Searching for %ls\n", wanted.c_str());
    InterfacePtr<IParaStyleGroupManager> styles(workspace, IID_IPARASTYLEGROUPMANAGER);
    if (!styles) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "paraStyleGroupManager");
        return kInvalidUID;
    }
    Database* db = GetDataBase(styles);
    if (db == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "styleHier");
        return kInvalidUID;
    }
    for (const UID style : styles->GetStyles()) {
        InterfacePtr<IStyleInfo> info(UIDRef(db, style), IID_ISTYLEINFO);
        if (!info) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "styleInfo");
            // A style that cannot be read ends the whole search, even if a later one would have
            // matched.
            return kInvalidUID;
        }
        if (info->GetName().GetUTF16() == name.GetUTF16()) return style;

        std::u16string path = styles->GetFullName(style).GetUTF16();
        if (path.empty()) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "styleHierForStyle");
            return kInvalidUID;
        }
        if (path == name.GetUTF16()) return style;
        // Without a separator the replacement would change nothing, and the comparison above has
        // already failed.
        if (path.find(kStyleGroupSeparator) != std::u16string::npos) {
            // Changes the local copy of the path, so the traces below show it with ":" too.
            std::replace(path.begin(), path.end(), kStyleGroupSeparator, u':');
            if (path == name.GetUTF16()) {
                dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory,
                                     "Match found for style after replacing InDesign Style Group path separator: %ls\n",
                                     wide(path).c_str());
                return style;
            }
        }
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "doesn't match style name %ls, path %ls\n",
                             wide(info->GetName().GetUTF16()).c_str(), wide(path).c_str());
    }
    // No style matched; the default style is not put in its place, which is left to the caller.
    return kInvalidUID;
}

UID inKARNCompatUtils::getDefaultParaStyleUID(const IWorkspace* workspace) {
    InterfacePtr<IParaStyleGroupManager> styles(workspace, IID_IPARASTYLEGROUPMANAGER);
    if (!styles) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "paraStyleNameTable");
        return kInvalidUID;
    }
    return styles->GetDefaultStyleUID();
}
