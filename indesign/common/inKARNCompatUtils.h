#pragma once

// Small shims over the host: the current session, coordinate spaces and transforms,
// buffered file access by host file reference, file deletion and the lookup of paragraph
// styles by name, including styles inside style groups. Stateless; main thread only.

#include "host/db/UID.h"
#include "host/doc/CoordinateSpace.h"

#include <cstdint>
#include <cstdio>
#include <string>

class IDFile;
class IPMUnknown;
class ISession;
class ITransform;
class IWorkspace;
class PMRect;
class PMString;
class WideString;
struct PMPoint;

struct inKARNCompatUtils {
    inKARNCompatUtils() = delete;

    // The session of the current execution context; may be null.
    static ISession* getCurrentISession();
    // For XML tag and attribute names.
    static WideString getXMLNameString(const std::wstring& name);

    // Opens folder + "/" + name (the folder itself without a name) with the system's
    // buffered open in the mode. Null when the folder has no path, when the whole path
    // does not fit the system's 4096-byte path limit (a cut path would name another file),
    // or when the open fails.
    static std::FILE* fopen(const IDFile& folder, const char* mode, const char* name);
    // The file's POSIX path; empty when the reference has none or it is too long.
    static PMString idFileToPath(const IDFile& file);
    static IDFile pathToIDFile(const PMString& path);
    // True when the file at the path was removed.
    static bool deleteFile(const std::wstring& path);

    static CoordinateSpace getInnerCoordinateSpace() { return kInnerSpace; }
    static CoordinateSpace getPasteboardCoordinateSpace() { return kPasteboardSpace; }
    // The bounds kind for measuring path bounds.
    static int32_t getPathBoundsKind() { return 1; }
    // The XML content-reference type that marks a reference to a page item.
    static int32_t getPageItemContentType() { return 1; }
    // The host's interface colour of ordinary text.
    static int32_t getTextColorID() { return 55; }

    // In place, through the item's transform; an item without one leaves the value as it is.
    static void InnerToPasteboard(const IPMUnknown* item, PMRect* rect);
    static void InnerToPasteboard(const IPMUnknown* item, PMPoint* point);
    static void InnerToParent(const IPMUnknown* item, PMRect* rect);
    static void PasteboardToInner(const IPMUnknown* item, PMRect* rect);
    static void PasteboardToInner(const IPMUnknown* item, PMPoint* point);
    // From the pasteboard to the parent coordinates of the transform's item.
    static void PasteboardToParent(const ITransform* transform, PMRect* rect);

    // The first paragraph style, in the hierarchy's order, whose own name, full path or
    // full path written with ":" between its groups equals the name (exactly); the invalid
    // UID when none does.
    static UID getParaStyleUID(const IWorkspace* workspace, const PMString& name);
    static UID getDefaultParaStyleUID(const IWorkspace* workspace);
};
