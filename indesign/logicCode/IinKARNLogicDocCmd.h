/*
 * Declares the abstract interface through which another plug-in works on one host document. Much
 * of it comes in pairs, where one operation hands out a collection and another takes the same type
 * back: getUpdateData gives the frame map that performUpdates takes, getMountedCells the cell map
 * for remountItems, and getPlaceDataForSelection the place data for replaceSelection. Such
 * collections are returned by value, so the caller owns what it gets and may narrow it before
 * passing it on. Failure is told by a bool where an operation has one; the void operations give
 * the caller no result to test.
 */
#pragma once

// The logic plug-in's command facade on a host document: placement, update, saving, tags,
// page plans, variants and mounted cells of that document. The user-interface plug-in calls
// it by position, so operations keep their order.

#include "generic/dbInterface/dtpPagePlan.h"
#include "generic/dtpDocumentNS.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpMountedItemsModel.h"
#include "generic/dtpPageItem.h"
#include "host/core/IPMUnknown.h"
#include "host/db/UIDList.h"
#include "host/db/UIDRef.h"
#include "indesign/logicCode/inKARNLogicIDs.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// These types appear below only in references, return types and template arguments of
// declarations, so naming them is enough here; code that calls an operation needs the full
// definition of what it passes or receives. The struct or class keyword has to agree with the
// definition, because Microsoft's compiler encodes it in the linked name.
struct AttributeTransformation;
// Its presence as an argument is all that tells slot 24 from slot 23; both return the same map
// type.
struct dtpLocation;
class IDFile;
// Key of MountedCells, so code that uses such a map needs an ordering for it, by default
// operator<. Two cells that compare equivalent share one entry.
class dtpCell;
class dtpContextID;
class dtpDocument;
// The value type of FrameUpdateMap. performUpdates takes that map by non-const reference, so a
// caller that needs the records as they were has to keep a copy before the call.
class dtpFrameUpdateData;
class dtpKARNObjectRef;
class dtpKARNPageItemDataHolder;
// Comes out of getMountedLayerVersionData by value and goes into layerAction as a const reference,
// so layerAction reports nothing back through it.
class dtpLayerMap;
class dtpLineStyleMap;
class dtpObjectDetail;
class dtpObjectDetailRequest;
// Identifies a page item as a map key in slots 11, 12 and 30 and as a set element in slot 45, so
// keys taken from one of those maps can be collected directly into the set for unlockItems.
class dtpPageItemIDData;
class dtpPagePlanState;
// place, replaceSelection and doPlace take it by non-const reference: a temporary cannot be
// passed, and the caller's object may differ after the call.
class dtpPlaceData;
// getItemsMountedFromPlan returns a vector of these and cellAction takes one, so a caller can pass
// on the whole result or a selection from it.
class dtpPlanMountRef;
class dtpUpdateOptions;
class dtpVersionDetail;

// The numbers above the operations run from 3 to 59 without a gap, and each overload has its own.
// Inserting an operation between 12 and 13 would move changePlacedItem to 14, and a caller built
// against the earlier order would reach the new operation when it asks for 13. Changing a
// signature in place is just as binding, since caller and implementation must agree on arguments
// and on the layout of the standard containers passed by value. Both sides therefore have to be
// built with compatible compilers and runtime libraries.
class IinKARNLogicDocCmd : public IPMUnknown {
public:
    using FrameUpdateMap = std::map<dtpPageItemIDData, dtpFrameUpdateData>;
    using MountedCells = std::map<dtpCell, dtpMountedItemsModel::MountedItems>;
    using Variants = std::vector<dtpPagePlan::Variant>;

    // 3
    virtual bool saveToKARNDB(dtpKARNDocDataHolder::DataChoice choice, const dtpKARNObjectRef& parent,
                              const dtpContextID& context, bool closeAfterSave,
                              const std::vector<dtpPagePlanState>& planStates) = 0;
    // 4
    virtual bool place(dtpPlaceData& placeData) = 0;
    // 5: a null item updates the whole document.
    virtual bool update(const dtpUpdateOptions& options, const UIDRef& item) = 0;
    // 6
    virtual std::vector<std::wstring> checkPlansForPublication(const std::set<std::wstring>& planIDs,
                                                               const dtpKARNObjectRef& publication) = 0;
    // 7
    virtual void layerAction(const dtpLayerMap& layers, bool tryTableContent, dtpPageItem::DataUpdateRule rule,
                             bool repeatAreas) = 0;
    // 8
    virtual dtpLayerMap getMountedLayerVersionData() = 0;
    // 9
    virtual bool canUpdateLayer(const std::wstring& layerName) = 0;
    // 10
    virtual bool modifyPlansOnPage(int page, const dtpPagePlanState& state) = 0;
    // 11
    virtual FrameUpdateMap getUpdateData(bool final) = 0;
    // 12: whether the update went through (one that did not is undone).
    virtual bool performUpdates(FrameUpdateMap& frames) = 0;
    // 13
    virtual void changePlacedItem(const std::vector<dtpKARNObjectRef>& objects, const std::wstring& templateName,
                                  const dtpVersionDetail& versionDetail, bool placeInGalley, bool useFreeSpace) = 0;
    // 14
    virtual void unplaceItem(const std::vector<dtpKARNObjectRef>& objects, bool skip) = 0;
    // 15
    virtual dtpLineStyleMap getLineStylesFrom(const IDFile& file) = 0;
    // 16
    virtual bool mountPlannedPage(const dtpObjectDetail& plannedPage) = 0;
    // 17
    virtual void unmountPlannedPage(const dtpObjectDetail& plannedPage) = 0;
    // 18
    virtual void unmountPlanFromPage(int pageIndex) = 0;
    // 19
    virtual dtpPlaceData getPlaceDataForSelection(const UIDRef& item, long start, long end, long* out) = 0;
    // 20
    virtual void replaceSelection(const UIDRef& item, long start, long end, dtpPlaceData& placeData) = 0;
    // 21
    virtual std::vector<dtpObjectDetailRequest> getPlacedObjects() = 0;
    // 22
    virtual dtpDocumentNS::DocumentToPlanMap getDocumentToPlanMap() = 0;
    // 23
    virtual dtpDocumentNS::PageToPlanMap getPageToPlanMap() = 0;
    // 24
    virtual dtpDocumentNS::PageToPlanMap getPageToPlanMap(const dtpLocation& location) = 0;
    // 25
    virtual std::vector<dtpPlanMountRef> getItemsMountedFromPlan(const std::wstring& planID) = 0;
    // 26
    virtual std::map<std::wstring, dtpPagePlan> getMountedPlanData(const std::wstring& planID) = 0;
    // 27
    virtual void tidyTags() = 0;
    // 28
    virtual void adornPageItems(bool add) = 0;
    // 29: per layer, the versions placed on it.
    virtual std::map<std::wstring, std::set<std::wstring>> getLayerVersionUsage() = 0;
    // 30
    virtual std::map<dtpPageItemIDData, dtpKARNPageItemDataHolder> getPageItemDataHolders() = 0;
    // 31
    virtual void relinkDocument(const std::map<std::wstring, std::wstring>& versions,
                                const std::map<std::wstring, std::wstring>& plans) = 0;
    // 32
    virtual void pickupPlanItems(const UIDRef& sourceDocument, const dtpKARNObjectRef& plan,
                                 const std::vector<std::wstring>& versions, const dtpObjectDetail& page,
                                 int index) = 0;
    // 33
    virtual bool canSetFrameID(const UIDRef& item, const std::wstring& frameID) = 0;
    // 34
    virtual bool ensureFrameIDs() = 0;
    // 35
    virtual bool isMarkedPlaceOf(const dtpKARNObjectRef& object, const UIDList& items) = 0;
    // 36
    virtual void markAsPlace(const dtpKARNObjectRef& object, const UIDList& items) = 0;
    // 37
    virtual std::wstring getLayerName(const UIDRef& item) = 0;
    // 38
    virtual void dumpDocument(const std::wstring& path, bool flag) = 0;
    // 39
    virtual std::string dumpDocument(bool flag) = 0;
    // 40
    virtual dtpKARNDocDataHolder getDocData() = 0;
    // 41
    virtual void setDocData(const dtpKARNDocDataHolder& holder, bool saveFirst) = 0;
    // 42
    virtual bool isRectangularBox(const UIDRef& item) = 0;
    // 43
    virtual void getTemplateSizes(dtpKARNDocDataHolder& holder) const = 0;
    // 44
    virtual MountedCells getMountedCells() = 0;
    // 45
    virtual void unlockItems(const std::set<dtpPageItemIDData>& items) = 0;
    // 46
    virtual void remountItems(MountedCells& cells) = 0;
    // 47
    virtual Variants getToMountVariants(const dtpObjectDetail& plan) const = 0;
    // 48
    virtual Variants getMountedVariants(const dtpObjectDetail& plan) = 0;
    // 49
    virtual bool mountPlanVariants(const dtpObjectDetail& plan, const Variants& variants) = 0;
    // 50
    virtual bool allVariantsMounted() = 0;
    // 51
    virtual void findInvalidTransformations(std::set<AttributeTransformation>& transformations) const = 0;
    // 52
    virtual bool removeTransformations(const std::set<AttributeTransformation>& transformations) = 0;
    // 53: "" shows every layer.
    virtual void showVariant(const std::wstring& variantName) = 0;
    // 54
    virtual void processVariantContent(const dtpObjectDetail& plan, const Variants& variants, bool remove) = 0;
    // 55
    virtual void processCopySiblingVariantContent(const dtpObjectDetail& plan, const dtpPagePlan::Variant& sibling,
                                                  const Variants& variants, bool remove) = 0;
    // 56
    virtual bool cellAction(const dtpObjectDetail& plan, const std::vector<dtpPlanMountRef>& mountRefs,
                            const std::vector<int>& cells, const std::wstring& name) = 0;
    // 57
    virtual std::vector<dtpPagePlanState> getPagePlanState(const dtpKARNObjectRef& plan) = 0;
    // 58
    virtual void importNotes() = 0;
    // 59: with ownSequences each pass is an undo step of its own.
    virtual bool doPlace(dtpDocument& document, dtpPlaceData& placeData, bool ownSequences,
                         const std::wstring& variantName) = 0;
};
