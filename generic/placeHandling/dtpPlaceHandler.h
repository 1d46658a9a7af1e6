#pragma once

// The placement of server content into a document. The statics are the one entry of every
// placement: property placement pours one attribute, table, attribute group or asset into a
// frame; object placement lays each object item out through a handler, one per item, that
// copies a template into the destination and fills it.
//
// An object of this class is such a handler: it places one object item of a place request
// from a template document into a destination document, and is used for one place() and
// deleted. The base walks the destination's columns and pages for it, prefetches the server
// data of its template items in one batch and leaves the prefetch cache empty behind it.
// Neither document nor the request is owned; the request's destination is moved in place, so
// the caller sees where placement ended.

#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPagePlaceData.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct dtpPageItemFilter;

class dtpCachedDoc;
class dtpDocument;
class dtpDocumentHelper;
class dtpKARNObjectRef;
class dtpLayerMap;
class dtpObjectDetail;
class dtpPlaceData;
class dtpQueryHolder;
class dtpTemplateItem;
class dtpVersionDetailList;
struct dtpLocation;

class dtpPlaceHandler {
public:
    // One template item as identities and numbers, copied by value. An empty identity stands
    // for nothing: no node is rebuilt from it. The modular placement keeps these for a second
    // attempt at splitting a filled template and rebuilds the template item tree from them.
    struct TemplateItemRecord {
        dtpPageItemIDData identity;
        double topAnchorDistance = 0;
        double horizAnchorDistance = 0;
        int topAnchorKind = 0;
        int horizAnchorKind = 0;
        // Only anchors that still had a frame when the record was taken.
        std::set<dtpPageItemIDData> topAnchorIdentities;
        dtpPageItemIDData horizAnchorIdentity;
        // The children that still had a frame, in order.
        std::vector<TemplateItemRecord> childRecords;
    };

    class PlaceAdaptor;
    struct AutopageMountSplitInfo;

    // The one component that adapts placement meanwhile (plan variants install theirs);
    // not owned. A second installation replaces the first.
    static PlaceAdaptor* fPlaceAdaptor;
    // The split record of the auto-pagination mount in progress; not owned, emptied by the
    // record's destructor.
    static AutopageMountSplitInfo* fActiveMountSplitInfo;

    // The column index after initPlaceColumnData found no column at the position.
    static constexpr unsigned long kNoColumnAtPosition = 4294967295UL;
    // The column index after the column walk gave up.
    static constexpr unsigned long kColumnWalkFailed = ~0UL;

    // Placement entry.
    // Places from the request's item cursor on: a property item fills one frame and consumes
    // the whole list; object items are mounted one by one. With a layer name, property
    // placement only fills an existing frame on that layer. False at once, without touching
    // the prefetch cache, when the cursor is past the last item.
    static bool place(dtpDocument& destination, dtpPlaceData& request, std::wstring layerName);
    // The current item into the frame at the destination location, or into a new frame made
    // there; asAsset chooses graphic frames instead of text frames.
    static bool placeProperty(dtpDocument& destination, dtpPlaceData& request, bool asAsset,
                              const std::wstring& layerName);
    // The new frame of a property placement at the destination location, sized by the
    // request's asset size option; the frame argument keeps its value when the host refuses.
    static void createPropertyPageItem(dtpPlaceData& request, dtpDocument& destination, bool asAsset,
                                       std::unique_ptr<dtpPageItem>& frame);
    // Mounts the object items from the cursor on, at most the request's item limit of them
    // (0: all); the destination moves down by the gap after each. The cursor stays on an
    // item whose template could not be opened and passes a failed one.
    static bool placeObject(dtpDocument& destination, dtpPlaceData& request);
    // Opens the request's template from the document cache into templateDoc, replacing what
    // it held; false with a warning alert when there is none.
    static bool openDocFromCache(dtpPlaceData& request, std::unique_ptr<dtpCachedDoc>& templateDoc,
                                 dtpDocument& destination);
    // True, told in words, when the server has the object under another type than the one the
    // request names (known: the server's detail of it): then it is not the object asked for,
    // and nothing is placed.
    static bool refusedAsAnotherType(const dtpObjectDetail& known, const dtpKARNObjectRef& object);

    // The first placement into a publication template makes it an ordinary document and
    // offers to move each layer that carries another version to the placement's version.
    // False only when the user declined for a layer; no layer is changed then.
    static bool checkPublicationTemplate(dtpDocument& document, const dtpVersionDetailList& versions);
    // Whether the document is a publication template, which its first placement changes.
    static bool isPublicationTemplate(dtpDocument& document);

    // The versions of the given version objects, from the installed place adaptor when there
    // is one, else from the version service.
    static dtpVersionDetailList getVersionMapping(const std::vector<std::wstring>& versionObjectIDs,
                                                  const dtpDocument& templateDoc);

    dtpPlaceHandler(dtpDocument& templateDoc, dtpDocument& targetDoc, dtpPlaceData& request);
    // Moves the column model to the next column run of the destination, creating a page
    // when needed; keeps the balance page of the request in step.
    virtual bool getNextColumnData();
    // Leaves the prefetch cache empty for the next handler.
    virtual ~dtpPlaceHandler();
    dtpPlaceHandler(const dtpPlaceHandler&) = delete;
    dtpPlaceHandler& operator=(const dtpPlaceHandler&) = delete;
    // Moves the place position to the first column, from the current one on, with more than
    // 0.001 points free below y, onto further pages when allowed. False when the page has no
    // further column and no page may be added; after 99 advances without room the error is
    // reported, the column index becomes kColumnWalkFailed and the answer is true.
    virtual bool getNextActiveColumnData(double y, bool useFirstTop, double firstTop, bool mayAdvancePage);
    // Places the handler's object item.
    virtual bool place() = 0;

    // Reads the column model of the page under the place position and finds the column there;
    // false (kNoColumnAtPosition) when the position lies right of the last column.
    bool initPlaceColumnData();
    void setLocationY(double y);
    // Adds the item's box to the used ranges of the columns it lies in.
    void addCurrentPlaceUsage(const dtpPageItem* item);
    // Fetches the server data of the template item tree in one call.
    void prefetchData(std::vector<dtpTemplateItem*>& items);
    // Adds the reads of the tree to the holder; items without page item are skipped with
    // their children.
    void prefetchData(dtpQueryHolder& holder, std::vector<dtpTemplateItem*> items);

    // Deletes the template items, last first, and empties the list.
    static void deleteItemList(std::vector<dtpTemplateItem*>& items);
    // Deletes the page-item objects (not the host items) and empties the set.
    static void releasePageItemSet(std::set<dtpPageItem*>& items);
    // The items of the page that the filter lets through, owned by the caller; empty, logged,
    // when the page cannot be walked. The filter outlives the walk.
    static std::set<dtpPageItem*> getItemsOnPage(const dtpDocumentHelper* document, int pageIndex,
                                                 const dtpPageItemFilter& filter);
    // Takes the continuation notes (frame types 8 to 11) out of the set and deletes their
    // objects, with deleteThem their host items first.
    static void removeContinuationNotes(std::set<dtpPageItem*>& items, bool deleteThem);
    // Applies the request to the item and then to its direct children as template section
    // content, the children entered in the cache first.
    static void resolveToSection(dtpPageItem* item, const dtpPlaceData& request, dtpPageItem::TemplateCache cache);
    // Applies the section as the one object item to each item, with one request per layer
    // that carries the version owning that layer.
    static void resolveToSection(std::set<dtpPageItem*>& items, const dtpPlaceData& request,
                                 const dtpKARNObjectRef& section, const dtpVersionDetailList& versions);

    // Whether placing the versions would put a second version on a layer of the destination;
    // every such layer is logged. An empty list is reported to the user and is no mismatch.
    bool checkLayerVersionMatch(const dtpVersionDetailList& versions);
    // The versions of the handler's request, from the installed place adaptor when there is
    // one, else from the version service.
    dtpVersionDetailList getVersionMapping() const;

    unsigned long getCurrentColumn() const { return fCurrentColumn; }
    const dtpPagePlaceData& getPagePlaceData() const { return fPagePlaceData; }
    dtpDocument* getTargetDoc() const { return fTargetDoc; }

protected:
    // The request's destination location.
    dtpLocation* fPlaceLocation;
    bool fSnapToColumn;
    bool fUseFreeSpace;
    dtpPagePlaceData fPagePlaceData;
    unsigned long fCurrentColumn = 0;
    dtpDocument* fTemplateDoc;
    dtpDocument* fTargetDoc;
    dtpDocumentHelper* fTargetDocHelper;
    dtpPlaceData* fPlaceData;
    // Template copying binds the copies to the versions of their layers.
    bool fCheckVersionLayers = true;

private:
    // The handler that mounts the request's current object item: galley when placing in a
    // galley, layout pickup for mount type 3, modular otherwise. None while no handler kind
    // is linked in; the item then takes the road of a missing handler.
    static std::unique_ptr<dtpPlaceHandler> createHandler(dtpDocument& templateDoc, dtpDocument& destination,
                                                          dtpPlaceData& request);
    // Whether the destination carries another version than the given one on the layer; such
    // a layer is logged.
    static bool layerCarriesOtherVersion(const dtpLayerMap& mounted, const std::wstring& layer,
                                         const std::wstring& version);
    // The index of the first column whose right edge is not left of x; the number of
    // columns when there is none.
    static std::size_t findColumnAt(const dtpPagePlaceData& model, double x);
    // On the last page of balanced columns every column ends where the balanced part ends.
    static void applyBalanceBottom(const dtpPlaceData& request, dtpPagePlaceData& model);
};
