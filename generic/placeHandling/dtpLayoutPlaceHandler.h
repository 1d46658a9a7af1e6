#pragma once

// Places an object by picking up its finished layout from another document (an earlier
// publication, one page of it, or a galley document): the items of the object in the source,
// with the untagged items that overlap them, are copied onto the destination page at the place
// position, bound to the request's versions on their layers, given fresh template sections,
// filled from one batched read of the server, marked as placed and announced.
//
// While a plan variant is mounted, the installed place adaptor supplies the version mapping,
// the layer bookkeeping and the filter of the items picked up.

#include "generic/dtpSpaceUsageModel.h"
#include "generic/dtpVersionDetail.h"
#include "generic/dtpVersionDetailList.h"
#include "generic/placeHandling/dtpPlaceHandler.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class dtpKARNAppDataHolder;
class dtpKARNDocDataHolder;
class dtpKARNPageItemDataHolder;
#include "generic/dtpPageItemFilter.h"

class dtpLayoutPlaceHandler : public dtpPlaceHandler {
public:
    // What an item is to the request: bound to no object, to the request's object, or to
    // another one.
    enum ItemState : int {
        kNoObject = 0,
        kRequestedObject = 1,
        kOtherObject = 2,
    };

    // The flag is kept with the handler for its subclasses.
    dtpLayoutPlaceHandler(dtpDocument& source, dtpDocument& destination, dtpPlaceData& request, bool flag);
    ~dtpLayoutPlaceHandler() override;

    // The whole pickup of the request's current object, between the two pickup events.
    bool place() override;
    // Copies, fills and announces the layout; with useGivenShift the copies move by (dx, dy)
    // instead of to the place position. False when nothing was copied.
    bool performPlaceOfPlaceData(bool useGivenShift, double dx, double dy);
    // Selects, copies and relinks; the copies, and the children of copied groups not bound to
    // an attribute, go into copies, owned by the caller. False only on a layer mismatch.
    virtual bool copyFramesToDestination(std::vector<dtpPageItem*>& copies, bool useGivenShift, double dx, double dy);
    // Records the copies as placed by the request, with the recorded deltas.
    virtual void markPlacedItems(std::vector<dtpPageItem*>& copies, double deltaX, double deltaY);
    // The source items to copy (owned by the caller), their bounding rectangle, the index of
    // their first source page and the deltas their common place record gives.
    virtual std::set<dtpPageItem*> buildItemsToCopy(dtpSpaceUsageModel::Rectangle& bounds, int& pageIndex,
                                                    double& deltaX, double& deltaY);

    // The layers to pick up, where they go and which versions own them, from the mapping.
    void storeMappingInfo();
    // Moves the place position to the next column or page when the layout does not fit below
    // it, and adds the right-hand page when it is wider than a last left-hand page.
    void validatePlaceLocation(const dtpSpaceUsageModel::Rectangle& bounds);
    // Gives the attribute-bound item, and the members of a group, the new number of their
    // old template section, issuing one new number per old one from the document's counter.
    void recursivelyCheckForTemplateSections(dtpKARNDocDataHolder& documentData, std::map<long, long>& sectionMap,
                                             dtpPageItem* item);
    // Binds a copy to the versions of its layer once any picked-up item carried other versions.
    void relinkVersion(dtpPageItem* item);
    bool isVersionChange(const dtpKARNPageItemDataHolder& data) const;
    bool isVersionChange(const dtpKARNPageItemDataHolder& data, const std::set<std::wstring>& versions) const;
    void manageVersionChangeState(std::unique_ptr<dtpPageItem>& item);
    // Whether the item may be picked up at all: not furniture, a note or on the note layer,
    // and on a layer picked up.
    bool isItemToProcess(const std::unique_ptr<dtpPageItem>& item, int pageIndex) const;
    // What the item, or the first bound member of a group, is bound to.
    int getItemState(const std::unique_ptr<dtpPageItem>& item, const dtpPageItemFilter& filter) const;

    bool isVersionChange() const { return fVersionChange; }

protected:
    bool fSingleVersionNoLayers = false;
    dtpVersionDetailList fVersionMapping;
    std::set<std::wstring> fPickupLayers;
    // Per source layer, the destination layers its copies go to.
    std::map<std::wstring, std::set<std::wstring>> fLayerMap;
    // Per document layer, the version its items are bound to.
    std::map<std::wstring, dtpVersionDetail> fLayerVersions;
    // Per document layer, the versions that map onto it.
    std::map<std::wstring, std::set<std::wstring>> fLayerVersionIDs;
    bool fFlag = false;
    // Set once a picked-up item carries other versions than the request; never reset.
    bool fVersionChange = false;
    const dtpKARNAppDataHolder* fAppData = nullptr;

private:
    // The members of a copied group, inside tables and nested groups as well.
    static dtpPageItemFilter memberFilter();
    // The relink of one item to the version that owns its layer.
    void relinkTo(dtpPageItem* item, const std::set<std::wstring>& versions, const dtpVersionDetail& owner);
};
