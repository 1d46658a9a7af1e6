#pragma once

// A document that the document cache holds open, seen as a dtpDocument, and the ways to get
// one: a server object's document by reference, the template a place request names, the
// publication template of a page plan or of a publication version, and the templates of the
// server's page-mount settings. Each object stands for one use of its cache entry, which its
// destruction gives back; the cache may then close the document at once.
//
// The static members at the end drive the cache's life: the plug-in's start-up and shutdown,
// and the flush of the template cache.

#include "generic/dtpDocument.h"
#include "generic/dtpKARNAppDataHolder.h"

#include <cstdint>
#include <string>

class dtpCachedDocHelper;
class dtpContextID;
class dtpKARNObjectRef;
class dtpPlaceData;
class dtpWorkspaceID;
namespace dtpMount {
class Request;
class Response;
}

class dtpCachedDoc : public dtpDocument {
public:
    class Factory {
    public:
        Factory() = delete;

        // Where a downloaded document is written, and what the cache tells apart.
        enum OpenMode : std::int32_t {
            TEMPLATE = 0,         // a new numbered file in the tmp folder
            SCRIPT_DOCUMENT = 1,  // the asset's own name in the documents folder
            TEMP_DOCUMENT = 2,    // the tmp folder, the object id in brackets
        };

        // Wraps an adapter the cache has just counted a use for.
        static dtpCachedDoc* getCachedDoc(dtpCachedDocHelper* helper);
        // The single asset of a server object; null when the server does not give exactly
        // one or it does not open. The workspace is not used: requests name the login's main one.
        static dtpCachedDoc* open(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                  const dtpKARNObjectRef& object, OpenMode mode);
        // The template the place request names; a server presentation template may rewrite
        // the request's template name and mount type.
        static dtpCachedDoc* open(dtpPlaceData& request, dtpDocument& destination);
        static dtpCachedDoc* openPlanPublicationTemplate(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                         const dtpKARNObjectRef& plan);
        static dtpCachedDoc* openPublicationTemplateFromVersion(const dtpContextID& context,
                                                                const dtpWorkspaceID& workspace,
                                                                const dtpKARNObjectRef& version);
        // The server's page-mount settings, each setting owning the document of its template
        // when that opened.
        static void openMountSettings(const dtpMount::Request& request, const dtpContextID& context,
                                      dtpMount::Response& response);
    };

    // While one lives, an object opened or found in a mode is served again from the cache
    // without asking the server.
    class RefreshSuppress {
    public:
        explicit RefreshSuppress(const std::wstring& processID);
        ~RefreshSuppress();
        RefreshSuppress(const RefreshSuppress&) = delete;
        RefreshSuppress& operator=(const RefreshSuppress&) = delete;
    };

    ~dtpCachedDoc() override;
    dtpCachedDoc(const dtpCachedDoc&) = delete;
    dtpCachedDoc& operator=(const dtpCachedDoc&) = delete;

    // The server presentation template of the place request for the source; an adapter with
    // one counted use, or null.
    static dtpCachedDocHelper* openServerPresentation(dtpPlaceData& request,
                                                      dtpKARNAppDataHolder::PresentationSource source,
                                                      dtpDocument& destination);

    // A separate copy of the document, unknown to the cache; without an adapter when this
    // object has none.
    dtpDocument openCopy() const;
    // Keeps the document open in the cache after this object is gone.
    void setScriptManaged();

    // Before anything is cached: empties the download folders.
    static void startup();
    // Closes the downloaded documents, deleting their files, and forgets every document.
    static void flushCache();
    // Forgets every document without closing any.
    static void shutdownCache();

private:
    dtpCachedDoc(dtpCachedDocHelper* helper, std::uint64_t serial);

    // Owned by the cache.
    dtpCachedDocHelper* cachedDocHelper;
    // Which cache entry this object holds a use of.
    std::uint64_t fEntrySerial;
};
