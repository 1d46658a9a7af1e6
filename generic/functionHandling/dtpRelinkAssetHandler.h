#pragma once

template <class T>
class dtpProcessSingleton;

// Relinks the image frames of a document to fresh copies of their server assets, and keeps
// the process-wide book of a relink run: which asset objects were started and how many
// images were relinked. The graphic-frame adapters report to the book while they relink.
// Main thread only.

#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIDData.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

class dtpDocument;
class dtpPageItem;

class dtpRelinkAssetHandler {
public:
    static dtpRelinkAssetHandler* it();

    dtpRelinkAssetHandler(const dtpRelinkAssetHandler&) = delete;
    dtpRelinkAssetHandler& operator=(const dtpRelinkAssetHandler&) = delete;

    // The name of the XML action routed here.
    static std::wstring getElementName();

    // Relinks every graphic item of the document, or with onlyMissing only those with a
    // missing link, and shows or logs the outcome. The reply: a "relinkAssets" element with
    // the relinked count and one "ProblemObject" child per asset object left unrelinked.
    std::wstring perform(dtpDocument& document, bool onlyMissing);
    // Relinks the item and whatever lies inside it; an item that may not be modified is
    // left alone with all it holds. Within a run each graphic item is relinked once.
    void relinkPageItem(std::unique_ptr<dtpPageItem> item, bool onlyMissing);

    // An asset object whose image is about to be relinked; an empty reference is ignored.
    void addImageToProcess(const dtpKARNObjectRef& asset);
    // One more image relinked, also for a reference never registered, which then leaves the
    // pending set.
    void imageProcessed(const dtpKARNObjectRef& asset);

    std::int64_t getRelinkedCount() const { return relinkedCount; }
    // Registered and not yet reported: after a run, the objects that failed.
    const std::set<dtpKARNObjectRef>& getPendingAssets() const { return pendingAssets; }

private:
    friend class dtpProcessSingleton<dtpRelinkAssetHandler>;
    dtpRelinkAssetHandler();

    // Shows or logs the outcome of a run; the reply element's text.
    std::wstring report(bool onlyMissing) const;

    dtpPageItemFilter filter;
    // The graphic items relinked so far by the running perform: the document walk meets a
    // graphic anchored in text both on its own and through the text item that holds it.
    bool running = false;
    std::set<dtpPageItemIDData> relinkedItems;
    std::int64_t relinkedCount = 0;
    std::set<dtpKARNObjectRef> pendingAssets;
};
