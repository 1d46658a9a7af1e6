#pragma once

// The host adapter of one document, owned by the dtpDocument that stands for it. The
// host-independent code reaches a document's host only through it. The operations keep their
// order; operations are added at their places. Page indices count the document's pages from
// 0; page numbers are the numbers the document shows. Coordinates are points in pasteboard
// space. Page items and iterators handed out are new and belong to the caller.

#include "generic/dbInterface/dtpObjectWriteDetail.h"
#include "generic/dtpBaseClass.h"
#include "generic/dtpCell.h"
#include "generic/dtpDocumentNS.h"
#include "generic/dtpLocation.h"
#include "generic/dtpMountedItemsModel.h"
#include "generic/dtpPlanMountRef.h"
#include "generic/dtpSpaceUsageModel.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class dtpKARNDocDataHolder;
class dtpKARNObjectRef;
class dtpPageItem;
class dtpPageItemIterator;
class dtpPagePlaceData;
class dtpPlaceData;
struct dtpPageItemFilter;

class dtpDocumentHelper : public dtpBaseClass {
public:
    // A new adapter over the same document, owned by the caller.
    virtual dtpDocumentHelper* clone() const = 0;
    // Closes the document; with deleteFile its file is deleted once the close has finished.
    virtual void closeDocument(bool deleteFile) = 0;

    // The page's columns with no space marked as used.
    virtual bool getBasicPagePlaceData(dtpPagePlaceData& model, int pageIndex) const = 0;
    // The page's columns; with useFreeSpace also the ranges already used (the given items
    // not counted). False for a bad index or missing page geometry.
    virtual bool getColumnData(dtpPagePlaceData& model, int pageIndex, bool useFreeSpace,
                               const std::vector<dtpPageItem*>& excluded) const = 0;
    // The same for the page at the location, else the nearest page.
    virtual bool getColumnData(dtpPagePlaceData& model, const dtpLocation& location, bool useFreeSpace) const = 0;
    // The columns of the page after the model's, creating a page at the end when needed.
    virtual bool getNextColumnData(dtpPagePlaceData& model, bool useFreeSpace, const std::vector<dtpPageItem*>& excluded,
                                   bool& pageCreated) const = 0;
    // Gives the page the model's column layout.
    virtual bool setColumns(long pageIndex, const dtpPagePlaceData& model) = 0;
    // The top-left corner of the page's margin box and the bottom-right corner of the page.
    virtual bool getPageDimensions(double& top, double& left, double& right, double& bottom, int pageIndex) const = 0;
    // The spread's bounding box (spread 0 for an index beyond the last).
    virtual bool getPasteboardDimensions(double& top, double& left, double& right, double& bottom,
                                         int spreadIndex) const = 0;

    // Removes the placed content of the last of the objects that has a place tag and fills
    // the request from that tag (nothing with skip); true when the request then has an item
    // at its cursor.
    virtual bool unplaceItem(const std::vector<dtpKARNObjectRef>& objects, bool skip, dtpPlaceData& request) = 0;
    // Removes what the plan mount placed, mount by mount.
    virtual bool unplaceItem(const dtpPlanMountRef& mount) = 0;
    // Removes the placed content of the request's single object and refills the request
    // from its place tag; true when a placement was found and taken out.
    virtual bool unplaceItem(dtpPlaceData& request) = 0;
    // Records on the placed items, and in the document's place tags, what was placed, per
    // layer; the record's deltas are 0.
    virtual void markPlacedItems(const dtpPlaceData& request, const std::vector<dtpPageItem*>& items,
                                 const std::map<std::wstring, dtpDocumentNS::LayerData>& layers) = 0;
    // The same with the horizontal and vertical deltas.
    virtual void markPlacedItems(const dtpPlaceData& request, const std::vector<dtpPageItem*>& items,
                                 const std::map<std::wstring, dtpDocumentNS::LayerData>& layers, double deltaX,
                                 double deltaY) = 0;

    // The holder the document's data keeps; an empty holder when the document has none.
    virtual const dtpKARNDocDataHolder& getKARNDocData() const = 0;
    // Stores the holder on the document through the set-document-data command.
    virtual void setKARNDocData(const dtpKARNDocDataHolder& holder) = 0;
    // The document's name in composed form; empty without a document.
    virtual std::wstring getDocumentName() const = 0;
    // Saves the document to its file; an error when it was never saved.
    virtual void saveDocument() const = 0;
    // Saves the document under a path, or under a name in the documents folder.
    virtual bool saveDocumentAs(const std::wstring& path, bool inDocumentsFolder) const = 0;
    // The bytes of the document's file.
    virtual std::vector<unsigned char> getDocumentData() const = 0;

    // Pages outside filtered sections.
    virtual int getNumPages() const = 0;
    virtual int getNumSpreads() const = 0;
    // The page number minus the number of page index 0.
    virtual int getPageIndex(int pageNumber) const = 0;
    // The section prefix of the page's label; empty for an invalid index.
    virtual std::wstring getPageNumberPrefix(int pageIndex) const = 0;
    virtual int getPageNumber(int pageIndex) const = 0;
    // The page's label without its prefix.
    virtual std::wstring getPageNumberStr(int pageIndex) const = 0;
    virtual void recomposeDocument() const = 0;
    // A JPEG image of the page, or of the area its spread's items cover; empty when previews
    // are disabled or nothing could be drawn.
    virtual std::vector<unsigned char> getPagePreview(int pageIndex, bool itemsOnly, int zoomPercent) const = 0;
    // Moves the items onto the page's spread and shifts them; true for none.
    virtual bool moveItems(long pageIndex, double deltaY, double deltaX, const std::set<dtpPageItem*>& items) = 0;
    // The height of the first page; changes nothing.
    virtual double resizeToAllowPageBelowMargin(const dtpLocation& unused) = 0;
    // Sets the document's page height, keeping the first page's width.
    virtual void setPageHeight(const dtpLocation& unused, double height) = 0;
    // User layers named become visible, the other user layers hidden.
    virtual void setVisibleLayers(const std::set<std::wstring>& layers) = 0;
    virtual bool getPageInfo(dtpSpaceUsageModel::PageInfo& info, int pageIndex) const = 0;
    virtual double convertMillimetresToPoints(double millimetres) const = 0;
    // Points to millimetres, in place.
    virtual void convertDTPToMillimetres(double& value) const = 0;
    // The top-left corner of the page with that number, creating pages until it exists.
    virtual bool getPageNCoordinates(int pageNumber, dtpLocation& location) = 0;
    // The number of the page that holds the location; -1 when none.
    virtual int getPageNumberAtLocation(const dtpLocation& location) = 0;
    virtual void openWindow() const = 0;
    // What the place tags record as mounted from the plan (empty: every plan).
    virtual std::vector<dtpPlanMountRef> getItemsMountedFromPlan(const std::wstring& planID) const = 0;
    // Removes the XML elements whose content is gone.
    virtual void tidyTags() = 0;
    virtual void applyMasterPage(const std::wstring& masterName, int pageIndex) = 0;
    virtual std::wstring getMasterPageName(int pageIndex) const = 0;
    // Over the items of one page; null on failure.
    virtual std::unique_ptr<dtpPageItemIterator> createPageItemIteratorForNthPage(const dtpPageItemFilter& filter,
                                                                                  int pageIndex) const = 0;
    // The index of the first left-hand (left) or right-hand page of the spread, counted
    // from 1.
    virtual int getPageIndex(int spreadNumber, bool left, bool quiet) const = 0;
    // Copies the items onto a page of the destination, layer by layer; the copies are
    // appended to the vector.
    virtual bool copyToDestination(long pageIndex, double deltaY, double deltaX, const std::set<dtpPageItem*>& items,
                                   dtpDocumentHelper* destination,
                                   const std::map<std::wstring, std::set<std::wstring>>& layers,
                                   std::vector<dtpPageItem*>& copies) const = 0;
    // Deletes the pages from first up to end (-1: to the last page); optionally restarts
    // the numbering and keeps the location on the page it lay on.
    virtual bool deletePages(int first, int end, dtpLocation* keep, int sectionStart) = 0;
    // Adds the page items whose place tags mount the object.
    virtual void getMountedItems(std::set<dtpPageItem*>& items, const dtpKARNObjectRef& object) const = 0;
    // Adds the page items whose place tags match the request.
    virtual void getMountedItems(std::set<dtpPageItem*>& items, const dtpPlaceData& request) const = 0;
    virtual std::map<dtpCell, dtpMountedItemsModel::MountedItems> getMountedCells() = 0;
    // Replaces old plan and section identifiers by new ones in the place tags and page marks.
    virtual void relinkDocument(const std::map<std::wstring, std::wstring>& plans,
                                const std::map<std::wstring, std::wstring>& sections) = 0;
    // Opens a document file and binds the adapter to it.
    virtual bool open(const std::wstring& path, bool withoutWindow) = 0;
    // The first section with pages starts at the first page with that number.
    virtual void setSectionStart(int startNumber) = 0;
    // A copy of the saved document, opened; null when it was never saved.
    virtual dtpDocumentHelper* openCopy() const = 0;
    // The server objects placed on the page, each once.
    virtual std::vector<dtpKARNObjectRef> getPlacedItems(int pageNumber) const = 0;
    virtual bool canCreateOnLayer(const std::wstring& layer, bool answerForMissing) const = 0;
    virtual std::vector<dtpObjectWriteDetail::NoteSetting> getNoteChanges(int pageIndex) = 0;
    virtual void clearNotesFromPageLayer(int pageNumber, const std::wstring& layer) = 0;
    // The user layers' names (only the visible ones with visibleOnly).
    virtual std::set<std::wstring> getLayers(bool visibleOnly) const = 0;

    // Hosts that need these supply their own.
    virtual void refreshAllLayers() const {}
    virtual void adjustLocationSpread(const dtpLocation&, long) const {}
    // True when the adapter refers to a document.
    virtual bool isValid() const = 0;
    // Binds the adapter to the already open document of that file.
    virtual bool adoptOpenDocument(const std::wstring& path) = 0;
    // Keeps only the spread with that number and of it the pages of the side asked for,
    // then applies the layer mapping.
    virtual void makeSinglePage(int spreadNumber, bool left, const std::map<std::wstring, std::set<std::wstring>>& layers,
                                bool keepDefault) = 0;
    // Inserts pages right after the given page.
    virtual bool insertPages(unsigned long count, long pageIndex) = 0;
    virtual bool createLayer(const std::wstring& name) = 0;
    // Shows the errors the log collected in a new frame on the document.
    virtual void displayErrorsOnDocument() = 0;

    // Stores a place-data record on the page.
    virtual void markPage(int pageNumber, const dtpPlaceData& request) = 0;
    // Adds the plans recorded on the pages to the map.
    virtual void addPageMarkings(dtpDocumentNS::DocumentToPlanMap& map) const = 0;
    // Changes the plan recorded on a page.
    virtual void updatePlanMarking(int pageIndex, const std::wstring& planID) = 0;
};
