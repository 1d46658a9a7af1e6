#pragma once

// One plan variant of one page plan while it is mounted, copied or removed. A plan variant is
// a market or language version of the planned pages; its content lives on layers named after
// the variant ("<display name> - <template layer>"), next to the layers of the other variants.
//
// While the handler lives it is the installed place adaptor: the placements that the plan
// mounting, the pickups and the modular handler run ask it for the versions to place, so that
// template layers land on the variant's layers, and it puts the price template's frames at
// price location frames, once per price variant. It also owns what the variant operations
// work from: the plan, the mount variant, its base variant (the default variant of its
// context) and the display names that layer names are built from.
//
// Handlers live on their caller's stack and are not shared. Building one replaces whatever
// adaptor was installed; destroying one always leaves the slot empty.

#include "generic/dbInterface/dtpPagePlan.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpVersionDetailList.h"
#include "generic/placeHandling/dtpPlaceAdaptor.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class dtpCachedDoc;
class dtpDocument;
class dtpDocumentHelper;
class dtpObjectDetail;
class dtpPageItem;
class dtpPlaceData;
class dtpPlanMountRef;

class dtpVariantFlatPlanHandler : public dtpPlaceHandler::PlaceAdaptor {
public:
    class MountVariantHandler;

    // Joins a variant display name to a layer name, and is looked for when a layer name is
    // taken apart.
    static const std::wstring LAYER_SUFFIX;

    // The plan must outlive the handler.
    dtpVariantFlatPlanHandler(const dtpObjectDetail& plan, const std::wstring& mountVariantID);
    ~dtpVariantFlatPlanHandler() override;
    dtpVariantFlatPlanHandler(const dtpVariantFlatPlanHandler&) = delete;
    dtpVariantFlatPlanHandler& operator=(const dtpVariantFlatPlanHandler&) = delete;

    // The place adaptor.
    // beforeMount opens the request's price template (or drops the one held); the starts of a
    // plan mount and of a cell mount forget the pickup mapping.
    void update(Subject* subject) override;
    // Page pickups and layout pickups get the pickup mapping. Otherwise the first call fixes
    // the mapping of the request's versions onto the variant's layers, and every later call
    // answers that same list, whatever it asks for.
    dtpVersionDetailList getVersionMapping(const dtpPlaceData& request, const dtpDocument& templateDoc) const override;
    void pubTemplateItemsCopied(dtpDocument& document, std::vector<dtpPageItem*> copiedItems) const override;
    void docCreatedFromPubTemplate(dtpDocument& document) const override;
    // Only items on a template layer of the pickup mapping are picked up.
    bool includeItemInLayoutPickup(const std::unique_ptr<dtpPageItem>& candidate) const override;
    void storeLayoutPickupMappingInfo(std::set<std::wstring>& pickupLayers,
                                      std::map<std::wstring, std::set<std::wstring>>& layerMap,
                                      std::map<std::wstring, dtpVersionDetail>& layerVersions,
                                      std::map<std::wstring, std::set<std::wstring>>& layerVersionIDs) const override;
    // Replaces the first price location frame among the copies by the price template's frames,
    // once per price variant of the mount variant.
    void adaptCopiedItems(dtpPlaceHandler& handler, std::vector<dtpPageItem*>& copiedItems) override;

    // Names and layers of the variants.
    // Empty when the variant is not one of the plan's.
    std::wstring getMountVariantName() const;
    std::wstring getBaseVariantName() const;
    std::vector<std::wstring> getMountLayers() const;
    // The mount variant's own version or the version of one of its price variants.
    bool isVersionUsedByMountVariant(const std::wstring& versionID) const;
    // "<name>", "<name> (<default>)", "<name> (<default> - <context>)" or "<name> (<context>)".
    static std::wstring getVariantName(const dtpPagePlan::Variant& variant);

    // Pickup mappings, added to the first version of the pickup mapping.
    dtpVersionDetailList getPagePickupVersionMapping(const dtpDocument& document, const dtpPlaceData& request) const;
    dtpVersionDetailList getPickupVersionMapping(const dtpDocument& document, const dtpPlaceData& request) const;
    // The first layer carrying the version keeps its name; the price variants of a variant
    // with that version keep theirs, each under its own price version. False when no layer
    // carries the version.
    bool addPickupMappingFromVersionID(const dtpLayerMap& layerMap, const std::wstring& versionID) const;
    // Layers whose names begin with baseName (variantName when baseName is empty) take
    // variantName in place of everything before their last " - ". False when none does.
    bool addPickupMappingFromVersionName(const dtpLayerMap& layerMap, const std::wstring& variantName,
                                         const std::wstring& baseName) const;
    // Each mount layer (each layer of the document when there are none) maps to
    // variantName + " - " + layer.
    void addPickupMappingByLayers(const dtpDocument& document, const std::wstring& variantName) const;

    // Price variants: copies the mount variant's slug frames of the handler's page onto the
    // price layers of the mappings that have no content on that page yet.
    void addSlugToPriceLayers(dtpPlaceHandler& handler,
                              const std::map<std::wstring, dtpVersionDetail::Mapping>& mappings) const;

    // Variant documents and content.
    // The document of the plan made for the mount variant; owned by the caller, null when
    // none was made.
    dtpDocumentHelper* createDoc();
    bool mountPlanVariant(dtpDocument& document);
    bool processVariantContent(dtpDocument& document, bool remove);
    // target plays no part.
    bool processCopySiblingVariantContent(dtpDocument& document, const dtpPagePlan::Variant& source,
                                          const dtpPagePlan::Variant& target, bool remove);
    bool unmountPageCell(dtpDocument& document, const dtpPlanMountRef& mountRef);
    std::wstring getDestMountVariantLayerName(dtpDocument& document, const std::wstring& sourceLayer,
                                              const std::wstring& baseName, const std::wstring& variantName);
    // Unmounts the references, then mounts the cells, all of them even after a failure; one
    // alert for the first failure. A plan without markets ignores the variant.
    static bool cellAction(dtpDocument& document, const dtpObjectDetail& plan,
                           const std::vector<dtpPlanMountRef>& unmountRefs, const std::vector<int>& cellIndices,
                           const std::wstring& variantID);

    const dtpObjectDetail& getPlan() const { return fPlan; }
    const dtpPagePlan* getPagePlan() const { return fPagePlan; }
    const std::wstring& getMountVariantID() const { return fMountVariantID; }
    const std::wstring& getBaseVariantID() const { return fBaseVariantID; }
    // By version object ID; price variants stay inside their variant.
    const std::map<std::wstring, dtpPagePlan::Variant>& getVariants() const { return fVariants; }

private:
    friend class MountVariantHandler;

    // The base variant and the variant map, from the plan.
    void extractPlanVariantInfo();
    // beforeMount: the price template of the request, in the context of its variant.
    void openPriceTemplate(const dtpPlaceData* request);
    // The first version of the pickup mapping, where the pickup mappings go.
    dtpVersionDetail& pickupTarget() const;
    // "layout mapping is ..." under the plan handler's debug category.
    void tracePickupMapping() const;

    // The versions' mapping read as the handler's one reader: each read that finds the mapping
    // still missing asks again what a failed one could not bring, and its answer takes that
    // failure back.
    dtpVersionDetailList readMapping(const std::vector<std::wstring>& versionIDs) const;
    mutable unsigned long fMappingReader = 0;
    // Filled by the first mount placement and kept.
    mutable dtpVersionDetailList fVersionDetailList;
    // Forgotten at the start of every plan mount and cell mount.
    mutable dtpVersionDetailList fPickupVersionDetailList;
    // The price template of the current mount.
    std::unique_ptr<dtpCachedDoc> fPriceTemplateDoc;
    const dtpObjectDetail& fPlan;
    const dtpPagePlan* fPagePlan;
    std::wstring fMountVariantID;
    // Empty when the mount variant's context has no default variant.
    std::wstring fBaseVariantID;
    std::map<std::wstring, dtpPagePlan::Variant> fVariants;
};

// Mounts, copies or removes the content of the owner's mount variant in one document. When
// the base variant is mounted already, its items are duplicated onto the variant's layers and
// re-versioned, and only the cells whose content differs are mounted from the server.
class dtpVariantFlatPlanHandler::MountVariantHandler {
public:
    MountVariantHandler(const dtpVariantFlatPlanHandler& owner, dtpDocument& document);
    ~MountVariantHandler();
    MountVariantHandler(const MountVariantHandler&) = delete;
    MountVariantHandler& operator=(const MountVariantHandler&) = delete;

    bool mountVariant();
    bool mountPageCell(int cellIndex);
    bool copyVariantContent();
    // target plays no part.
    bool copySiblingVariantContent(const dtpPagePlan::Variant& source, const dtpPagePlan::Variant& target);
    bool removeCopiedVariantContent();
    bool removeCommonSiblingVariantContent(const dtpPagePlan::Variant& source);
    // baseName replaced by variantName where it first occurs, else variantName + " - " in front.
    std::wstring getDestLayerName(const std::wstring& sourceLayer, const std::wstring& baseName,
                                  const std::wstring& variantName) const;

    // The variant's ID with the layers holding its plan items; empty for the mount variant.
    std::wstring getLayerDataFromDoc(const std::wstring& variantID, std::set<std::wstring>& layers);
    void calcCellChanges(const std::wstring& baseID);
    // Removes the plan items of the mount variant and its price variants, except those of
    // keepCells, and only those of onlyCells when it is not empty.
    bool deleteCells(const std::set<std::wstring>& keepCells, const std::set<std::wstring>& onlyCells);
    std::wstring getBaseVariantName() const;
    std::wstring getFirstPriceName(bool fromBase) const;
    // An empty cellID means every cell.
    void duplicateBaseVariant(const std::wstring& cellID);
    void duplicateSiblingVariant(const dtpPagePlan::Variant& source, const std::wstring& cellID,
                                 const dtpPagePlan::Variant& target);
    void duplicatePriceVariant(const std::wstring& cellID, std::set<std::wstring>& visibleLayers, bool fromBase);
    // Copies the items of the layers (only of those holding sourceName when asked) onto the
    // mount variant's layers, made where missing, and then the price variant's.
    void copyLayersToVariant(const std::set<std::wstring>& layers, const std::wstring& sourceName,
                             const std::wstring& mountName, const std::wstring& cellID, bool onlyNamedLayers,
                             bool fromBase);
    // items owns what joins it.
    void processLayerItems(const std::wstring& destLayer, const std::wstring& sourceLayer,
                           std::set<dtpPageItem*>& items, const std::wstring& cellID, const std::wstring& versionID);
    void copyItemsToVariantLayers(std::set<dtpPageItem*>& items);

private:
    const dtpVariantFlatPlanHandler& fOwner;
    dtpDocument& fDocument;
    std::wstring fBaseID;
    std::set<std::wstring> fBaseLayers;
    std::wstring fSourceID;
    std::set<std::wstring> fSourceLayers;
    // Cell ID to its index in the plan's cells.
    std::map<std::wstring, unsigned long> fCellsToMount;
    // Cells whose objects exist only for the base (or source) variant.
    std::set<std::wstring> fCellsToSkip;
    bool fResult = false;
    // Destination layer to the version its copies are bound to.
    dtpLayerMap fLayerVersionData;
    // Source layer to destination layers.
    std::map<std::wstring, std::set<std::wstring>> fCopyLayerMap;
    // Earlier copies of what is copied now, met on the destination layers: the copy replaces
    // them, so that a variant never holds the same content twice.
    std::map<dtpPageItemIDData, std::unique_ptr<dtpPageItem>> fReplaced;
};
