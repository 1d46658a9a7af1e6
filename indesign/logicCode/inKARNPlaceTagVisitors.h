#pragma once

// Walks of the place elements that record every placement in a document's XML structure:
// each place element a visitor accepts hands it the page items and stories its children
// tag. The mounted-items builders collect the frames of the placements of one object (or of
// all), raised to their outermost group.

#include "generic/dtpCell.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpMountedItemsModel.h"
#include "host/core/InterfacePtr.h"
#include "host/db/UIDRef.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class Database;
class IIDXMLElement;
class IPMUnknown;
class dtpPlaceData;

// The tag of that name in the database's tag list, made when missing; the invalid UID when
// it can be neither found nor made.
UID acquireTag(Database* database, const std::wstring& name);
// The root element of the document's structure; null, reported as missing, when there is
// none.
InterfacePtr<IIDXMLElement> queryRootXMLElement(Database* database);
// Appends the frames of the story (its column items, first to last); false, with the
// missing piece reported, when the story cannot say.
bool getStoryFrames(const IPMUnknown* story, std::vector<UID>& frames);

class AbstractPlaceTagVisitor {
public:
    virtual ~AbstractPlaceTagVisitor() = default;

    // Whether the place element is to be visited.
    virtual bool processPlaceTag(InterfacePtr<IIDXMLElement>& placeElement) const = 0;
    // One item (page item or story) that a child of an accepted place element tags.
    virtual void processContent(InterfacePtr<IPMUnknown>& item, InterfacePtr<IIDXMLElement>& placeElement) = 0;

    // The place elements under the root in order, the children of each accepted one from the
    // last to the first. False when a host object is missing; what was visited stays visited.
    bool visitItems();

protected:
    // Acquires the place tag of the document.
    explicit AbstractPlaceTagVisitor(const UIDRef& document);

    Database* fDatabase;
    UID fRoot;
    UID fPlaceTag;
};

class MountedItemsBuilder : public AbstractPlaceTagVisitor {
public:
    // The empty reference collects the frames of every placement.
    MountedItemsBuilder(const UIDRef& document, const dtpKARNObjectRef& object);

    bool processPlaceTag(InterfacePtr<IIDXMLElement>& placeElement) const override;
    void processContent(InterfacePtr<IPMUnknown>& item, InterfacePtr<IIDXMLElement>& placeElement) override;

    // What the placements with a planned page mounted, by plan cell.
    std::map<dtpCell, dtpMountedItemsModel::MountedItems> getMountedCells();
    // The frames collected so far, ascending.
    const std::set<UID>& getItems() const { return fItems; }

protected:
    dtpKARNObjectRef fObject;
    // A place-data builder drops what it collected when the requested section turns up.
    mutable std::set<UID> fItems;
};

class MountedItemsBuilderPlaceData : public MountedItemsBuilder {
public:
    // Looks for the request's current object; the request must outlive the builder.
    MountedItemsBuilderPlaceData(const UIDRef& document, const dtpPlaceData& request);

    // Accepts the placements of the first section met, unless the request's own section
    // turns up, whose placements then replace them.
    bool processPlaceTag(InterfacePtr<IIDXMLElement>& placeElement) const override;

private:
    const dtpPlaceData* fRequest;
    mutable std::wstring fSection;
};
