#pragma once

// The host-independent document. It owns its host adapter, made by its creator, and reaches
// the host only through it and through the page items the page factory makes for it.
// Whole-document work runs in passes: one pass gathers every item's server reads, one
// batched fetch fills the prefetch cache, and a second pass over a fresh iterator rewrites
// the items from the cache.

#include "generic/dtpBaseClass.h"
#include "generic/dtpDocumentNS.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct AttributeTransformation;
struct dtpLocation;
class dtpContextID;
class dtpDocumentHelper;
class dtpFrameUpdateData;
class dtpKARNObjectRef;
class dtpKARNPageItemDataHolder;
class dtpLayerMap;
class dtpObjectDetail;
class dtpPageItemIDData;
class dtpPageItemIterator;
class dtpPagePlaceData;
class dtpPlaceData;
class dtpPagePlan;
class dtpPagePlanState;
class dtpUpdateOptions;
class dtpVersionDetail;
class dtpVersionDetailList;
class dtpObjectDetailRequest;

class dtpDocument : public dtpBaseClass {
public:
    using FrameUpdateMap = std::map<dtpPageItemIDData, dtpFrameUpdateData>;

    // What the items of one version on a page hold: the layers they lie on, the server
    // objects placed in them and each item's space usage, in iteration order.
    struct PlaceData {
        PlaceData() = default;
        PlaceData(const std::wstring& layer, const std::set<dtpKARNObjectRef>& placedObjects,
                  const dtpSpaceUsageModel::FrameInfo& frame)
            : layers{layer}, objects(placedObjects), frames{frame} {}

        std::set<std::wstring> layers;
        std::set<dtpKARNObjectRef> objects;
        std::vector<dtpSpaceUsageModel::FrameInfo> frames;
    };
    // By version ID; "" for items whose version cannot be told.
    using PlacedItemList = std::map<std::wstring, PlaceData>;

    // Takes the adapter; null is allowed.
    explicit dtpDocument(dtpDocumentHelper* helper);
    ~dtpDocument() override;
    dtpDocument(const dtpDocument&) = delete;
    // This document then works on a clone of the other's adapter; none when the other has none.
    dtpDocument& operator=(const dtpDocument& other);

    // Updates every modifiable item the options touch from the server, in one batched read,
    // and reports the counts; false when any part could not be found or updated.
    bool update(const dtpUpdateOptions& options);
    // Which items an update with the options visits. With groupChoice outside template-section
    // updates, the members of groups one by one instead of the groups.
    static dtpPageItemFilter getUpdateFilter(const dtpUpdateOptions& options, bool groupChoice);
    // Updates every item the iterator yields, each part of an item from the last to the first
    // and none twice in one pass; false when any part could not be found or updated.
    static bool updateIteratorItems(dtpPageItemIterator& iterator, const dtpUpdateOptions& options);

    // Per frame, what it shows that differs from the server. When not final the fetched data
    // stay in the prefetch cache for performUpdates. When the server could not be asked nothing
    // is known to differ: the map is empty and compared, when given, is set false.
    FrameUpdateMap getUpdateData(bool final, bool* compared = nullptr);
    // Applies the records of the map, each frame's from the end of its story towards its
    // start; stops at the first failure. The prefetch cache is emptied in any case.
    bool performUpdates(FrameUpdateMap& frames);
    // Every item's server binding by identity.
    std::map<dtpPageItemIDData, dtpKARNPageItemDataHolder> getPageItemDataHolders() const;

    // Without an adapter one shared empty record, which must not be changed.
    const dtpKARNDocDataHolder& getDocDataHolder() const;
    void setDocDataHolder(const dtpKARNDocDataHolder& holder);
    bool getColumnData(dtpPagePlaceData& model, const dtpLocation& location, bool useFreeSpace) const;
    bool getNextColumnData(dtpPagePlaceData& model, bool useFreeSpace, const std::vector<dtpPageItem*>& excluded,
                           bool& pageCreated) const;
    // Closes the document through its adapter, then lets the adapter go; nothing without one.
    // False, and the document stays open, while an event is being handled whose raiser may
    // still work on the document.
    bool close(bool deleteFile);
    void displayErrorsOnDocument();

    // Adds the attribute transformations of the text frames that are no longer valid.
    void findInvalidTransformations(std::set<AttributeTransformation>& transformations) const;
    // Asks every text frame to remove them; false when any frame failed.
    bool removeTransformations(const std::set<AttributeTransformation>& transformations);

    // Per document layer, which version owns it and which versions are mapped onto it. One
    // version without layer mappings gives every item's layer to that version; otherwise only
    // the mapped layers appear and the items are not consulted.
    static dtpDocumentNS::LayerDataMap getLayerDataMap(const dtpVersionDetailList& versions,
                                                       const std::vector<dtpPageItem*>& items);

    // Layer versions: each document layer carries one server version.
    // Moves every modifiable item on a layer of the map to that layer's version, from one
    // batched read; the drop-version list then names the versions the items carry. False
    // when any part could not be found or acted on. The rule kDontUpdateValues reads no
    // table content and no repeat areas, whatever the flags say.
    bool layerAction(const dtpLayerMap& layers, bool tryTableContent, dtpPageItem::DataUpdateRule rule,
                     bool repeatAreas);
    // The layer action of every item the iterator yields, each part of an item from the last
    // to the first and none twice in one run; true for no iterator.
    static bool layerActionIteratorItems(std::unique_ptr<dtpPageItemIterator>& iterator, const dtpLayerMap& layers,
                                         bool topLevel, bool tryTableContent, dtpPageItem::DataUpdateRule rule,
                                         bool repeatAreas);
    // The versions the items of every layer are mounted with.
    dtpLayerMap getMountedLayerVersionData();
    // Per layer, the versions placed on it on the page, or on every page for -1.
    std::map<std::wstring, std::set<std::wstring>> getLayerVersionUsage(int pageIndex) const;
    // The items of the page grouped by version, the notes left out. An item without versions
    // goes with the versions of its layer's other items, else with the versions that map
    // onto its layer.
    PlacedItemList getPlacedItemList(int pageIndex) const;
    // Adds the layer, the objects and the frame to the version's entry of the list.
    void setVersionPlaceMapEntry(const std::wstring& version, PlacedItemList& list,
                                 const std::set<dtpKARNObjectRef>& objects, const std::wstring& layer,
                                 const dtpSpaceUsageModel::FrameInfo& frame) const;
    // Placed items: what a placement mounted, taken out again, listed, marked and copied.
    // Takes out the placement of the last of the objects that has one (none when placing into
    // a galley). When the objects are to be placed again (a mount source is given or the
    // presentation source is not local) they are placed again from the template file at the
    // recorded position and the answer is the placement's; otherwise the answer is whether a
    // placement was taken out. The version detail is not read: a placement keeps the versions
    // it recorded.
    bool changePlacedItem(const std::vector<dtpKARNObjectRef>& objects, const std::wstring& mountSource,
                          const dtpVersionDetail& versionDetail, bool placeInGalley, bool useFreeSpace);
    // Takes out the object's placement (none when placing into a galley) and answers whether
    // it did. With replace it is placed again in the version, with the given template when
    // there is one, and the answer is the placement's.
    bool changePlacedItem(const dtpKARNObjectRef& object, bool placeInGalley, bool replace,
                          const std::wstring& versionID, const std::wstring& mountSource, int mountType);
    // True when the placement of one of the objects was found and taken out; skip takes out
    // nothing.
    bool unplaceItem(const std::vector<dtpKARNObjectRef>& objects, bool skip);
    // One request per root object that the placed items read.
    std::vector<dtpObjectDetailRequest> getPlacedObjects();
    // Records on the items that the request placed them and binds them to their layers'
    // versions; the second form also records the placed position.
    void markPlacedItems(const dtpPlaceData& request, std::vector<dtpPageItem*> items,
                         const dtpVersionDetailList& versions);
    void markPlacedItems(const dtpPlaceData& request, std::vector<dtpPageItem*>& items,
                         const dtpVersionDetailList& versions, double x, double y);
    // Copies the items onto a page of the destination, each onto the layers the map gives for
    // its source layer, moved by (dx, dy). A copy mounted with another version than the one
    // owning its destination layer is moved to the owner after the user agreed, once per
    // version; refused copies are removed again. The kept copies go to result, the caller's.
    void copyToDestination(dtpDocument& destination, long pageIndex, double dy, double dx,
                           const std::set<dtpPageItem*>& items, const dtpVersionDetailList& versions,
                           const std::map<std::wstring, std::set<std::wstring>>& layerMap,
                           std::vector<dtpPageItem*>& result);
    // False without an adapter.
    bool canCreateOnLayer(const std::wstring& layer, bool answerForMissing) const;

    // Frame ID to the identity text of the item that holds it, for one page.
    using FrameIDMap = std::map<std::wstring, std::wstring>;

    // Whether the frame ID is free for the item: no other item of its page carries it.
    bool canSetFrameID(const dtpPageItem* item, const std::wstring& frameID) const;
    // Gives every item a frame ID unique on its page: the first item keeps a shared one, an
    // item without one gets its identity text. True when some shared frame ID was changed.
    bool ensureUniqueFrameIDs();
    // Gives the item the base as frame ID, else base-1, base-2 ... whichever the map does not
    // hold yet, stores the data on the item and enters the frame ID with the value.
    static void assignUniqueID(dtpKARNPageItemDataHolder& data, const std::wstring& base, const std::wstring& value,
                               FrameIDMap& frameIDs, std::unique_ptr<dtpPageItem>& item);

    // Lets the host tidy the document's tags, then drops the version information that no
    // longer applies: a template loses it from every item; any other document forgets its
    // drop versions once no item has versions left.
    void tidyTags();

    // Moves every modifiable item from the old versions to the new ones (keys to values),
    // the tags from the old publication sections to the new ones and the page plans likewise,
    // then updates the items. With deleteUnmapped the versions without a new one are dropped
    // and items left without any version deleted. Without updateAllValues the placed values
    // stay and nothing is read ahead.
    void relinkDocument(const std::map<std::wstring, std::wstring>& versions,
                        const std::map<std::wstring, std::wstring>& plans,
                        const std::map<std::wstring, std::wstring>& sections, bool deleteUnmapped,
                        bool updateAllValues, bool tryTableContent);

    // Page plans. Items mounted from a plan name it in their place records; pages may carry a
    // plan marking of their own. All but getMountedPlanData and getTemplateSizes need an
    // adapter.
    // Per page number, the marks of each plan: one per mounted item, one per page marking.
    dtpDocumentNS::DocumentToPlanMap getDocumentToPlanMap() const;
    // Per page number, the plan most of its marks name.
    dtpDocumentNS::PageToPlanMap getPageToPlanMap() const;
    // The same for the page at the location alone, counting its mounted items only; empty
    // when the location lies on no page.
    dtpDocumentNS::PageToPlanMap getPageToPlanMap(const dtpLocation& location) const;
    // The server's view of every page's plan, pages without a plan asking with an empty ID.
    std::vector<dtpPagePlanState> getPagePlanState(const dtpKARNObjectRef& section);
    // The plans of the set the publication accepts; no server call for an empty set.
    std::vector<std::wstring> checkPlansForPublication(const std::set<std::wstring>& planIDs,
                                                       const dtpKARNObjectRef& publication);
    // Moves the items of the page that were mounted from a plan to the other plan. Always true.
    bool modifyPlansOnPage(int pageNumber, const std::wstring& planID, const dtpKARNObjectRef& plannedPage,
                           const dtpKARNObjectRef& section);
    // The cells and mounts of the plan (every plan for an empty ID) as the items record them,
    // by plan ID; only the cell areas of each plan are filled.
    std::map<std::wstring, dtpPagePlan> getMountedPlanData(const std::wstring& planID) const;
    // The document data with the template size set to the size the items measure when the
    // stored size does not hold it or none is stored. The document data is not written.
    void getTemplateSizes(dtpKARNDocDataHolder& holder) const;

    // Server documents: documents and templates stored as the one asset of a server object.
    // Opens the object's document (a template from the template folder), or adopts it when
    // the host has it open already, and binds a newly opened one to the object, its version
    // and a parent from the object's paths. An asset without name or content is refused with
    // an alert; anything but one asset opens nothing.
    void openDBDocument(const dtpKARNObjectRef& object, const dtpContextID& context);
    // Opens the document that holds the actual page and brings in the notes of its pages.
    void openDBDocumentForActualPage(const dtpObjectDetail& page);
    // Clears every page's notes of actual pages.
    void importNotes();
    // Copies what the plan mounted into the first source page it dominates onto the page
    // with the index, each cell's items marked as placed from that cell of the planned page.
    void pickupPlanItems(const dtpDocument& source, const dtpKARNObjectRef& plan,
                         const std::vector<std::wstring>& versions, const dtpObjectDetail& page, int index);

    // Saves the document to the server as the data choice says, below the section (or its
    // recorded one), in the context; the plan states say which plan each page shows (none:
    // the document's own), the text is the page the server places the pages before. With
    // adopt, a document renamed since its last save becomes a new object. True when saved.
    bool saveToKARNDB(dtpKARNDocDataHolder::DataChoice choice, const dtpKARNObjectRef& section,
                      const dtpContextID& context, const std::vector<dtpPagePlanState>& planStates,
                      const std::wstring& text, bool adopt);

    dtpDocumentHelper* getDocumentHelper() const { return fHelper.get(); }

private:
    std::unique_ptr<dtpDocumentHelper> fHelper;
};
