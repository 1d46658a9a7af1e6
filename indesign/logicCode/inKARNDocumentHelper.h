#pragma once

// The host's document adapter: only the document's reference (its database and the UID of
// its root). It does not keep the document open; every operation looks up what it needs.

#include "generic/dtpDocumentHelper.h"
#include "host/core/InterfacePtr.h"
#include "host/db/UIDRef.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/OpenFileCmdData.h"
#include "host/doc/PageCmdData.h"

#include <cstdint>

class ISpread;

class inKARNDocumentHelper : public dtpDocumentHelper {
public:
    // The null reference stands for no document.
    explicit inKARNDocumentHelper(const UIDRef& document) : fDocument(document) {}

    dtpDocumentHelper* clone() const override;
    void closeDocument(bool deleteFile) override;
    const dtpKARNDocDataHolder& getKARNDocData() const override;
    void setKARNDocData(const dtpKARNDocDataHolder& holder) override;
    std::wstring getDocumentName() const override;
    void saveDocument() const override;
    bool saveDocumentAs(const std::wstring& path, bool inDocumentsFolder) const override;
    std::vector<unsigned char> getDocumentData() const override;
    void recomposeDocument() const override;
    void openWindow() const override;
    void relinkDocument(const std::map<std::wstring, std::wstring>& plans,
                        const std::map<std::wstring, std::wstring>& sections) override;
    bool open(const std::wstring& path, bool withoutWindow) override;
    dtpDocumentHelper* openCopy() const override;
    bool isValid() const override;
    bool adoptOpenDocument(const std::wstring& path) override;
    // The collected errors in an error frame (inKARNDocumentHelperErrors.cpp).
    void displayErrorsOnDocument() override;

    // Pages, spreads and numbering; page creation, deletion and master pages.
    bool getPageDimensions(double& top, double& left, double& right, double& bottom, int pageIndex) const override;
    bool getPasteboardDimensions(double& top, double& left, double& right, double& bottom, int spreadIndex) const override;
    int getNumPages() const override;
    int getNumSpreads() const override;
    int getPageIndex(int pageNumber) const override;
    std::wstring getPageNumberPrefix(int pageIndex) const override;
    int getPageNumber(int pageIndex) const override;
    std::wstring getPageNumberStr(int pageIndex) const override;
    double resizeToAllowPageBelowMargin(const dtpLocation& unused) override;
    void setPageHeight(const dtpLocation& unused, double height) override;
    bool getPageNCoordinates(int pageNumber, dtpLocation& location) override;
    int getPageNumberAtLocation(const dtpLocation& location) override;
    void applyMasterPage(const std::wstring& masterName, int pageIndex) override;
    std::wstring getMasterPageName(int pageIndex) const override;
    std::unique_ptr<dtpPageItemIterator> createPageItemIteratorForNthPage(const dtpPageItemFilter& filter,
                                                                          int pageIndex) const override;
    int getPageIndex(int spreadNumber, bool left, bool quiet) const override;
    bool deletePages(int first, int end, dtpLocation* keep, int sectionStart) override;
    void setSectionStart(int startNumber) override;
    void makeSinglePage(int spreadNumber, bool left, const std::map<std::wstring, std::set<std::wstring>>& layers,
                        bool keepDefault) override;
    bool insertPages(unsigned long count, long pageIndex) override;

    // (end of pages)

    // Pages: the members the other operations of the adapter build on.
    // The index of the spread that holds the page; 0 when there is none.
    int getSpreadIndex(long pageIndex) const;
    // The spread holding the page, with a reference for the caller; the index becomes the
    // page's position in that spread. Null when no spread holds the page.
    ISpread* queryISpreadForPageIndex(int& pageIndex) const;
    // Appends a page to the last spread, with the last page's master; raises the add-page
    // events.
    bool createPage() const;
    // Deletes every spread but the one with the number (counted from 1).
    void makeSingleSpread(int spreadNumber);

    // (end of page members)

    // Layers and layer mapping; previews, appending and flattening.
    std::vector<unsigned char> getPagePreview(int pageIndex, bool itemsOnly, int zoomPercent) const override;
    void setVisibleLayers(const std::set<std::wstring>& layers) override;
    bool getPageInfo(dtpSpaceUsageModel::PageInfo& info, int pageIndex) const override;
    double convertMillimetresToPoints(double millimetres) const override;
    void convertDTPToMillimetres(double& value) const override;
    bool canCreateOnLayer(const std::wstring& layer, bool answerForMissing) const override;
    std::set<std::wstring> getLayers(bool visibleOnly) const override;
    bool createLayer(const std::wstring& name) override;

    // (end of layers)

    // Deletes the user layers not named in the set and shows the ones named in it.
    void setLayers(const std::set<std::wstring>& names);
    // Renames, copies and deletes user layers so that they become the target names of the
    // mapping (template layer name to document layer names).
    void applyLayerMapping(const std::map<std::wstring, std::set<std::wstring>>& mapping);

    // (end of layer members)

    // Column data and used space; moving and copying placed items.
    bool getBasicPagePlaceData(dtpPagePlaceData& model, int pageIndex) const override;
    bool getColumnData(dtpPagePlaceData& model, int pageIndex, bool useFreeSpace,
                       const std::vector<dtpPageItem*>& excluded) const override;
    bool getColumnData(dtpPagePlaceData& model, const dtpLocation& location, bool useFreeSpace) const override;
    bool getNextColumnData(dtpPagePlaceData& model, bool useFreeSpace, const std::vector<dtpPageItem*>& excluded,
                           bool& pageCreated) const override;
    bool setColumns(long pageIndex, const dtpPagePlaceData& model) override;
    bool moveItems(long pageIndex, double deltaY, double deltaX, const std::set<dtpPageItem*>& items) override;
    bool copyToDestination(long pageIndex, double deltaY, double deltaX, const std::set<dtpPageItem*>& items,
                           dtpDocumentHelper* destination, const std::map<std::wstring, std::set<std::wstring>>& layers,
                           std::vector<dtpPageItem*>& copies) const override;

    // (end of columns)

private:
    // Visits a spread's items and collects, per column of a page model, the top and bottom
    // edges of every item that overlaps the column horizontally.
    class SpacedUsedCollector;

    // Fills the page fields of the model (the rectangle in pasteboard coordinates) and
    // appends the page's columns without used ranges.
    bool getColumnData(InterfacePtr<class IGeometry>& page, const PMRect& pageRect, dtpPagePlaceData& model,
                       long pageIndex) const;
    // Fills the used ranges of the model's columns from the items of the page's spread,
    // leaving out the excluded items. The page's UID takes no part.
    bool getUsedSpace(InterfacePtr<class IGeometry>& page, UID pageUID, dtpPagePlaceData& model,
                      const std::vector<dtpPageItem*>& excluded) const;

public:

    // Place tags and mounted items; marking placed items and pages; page notes.
    bool unplaceItem(const std::vector<dtpKARNObjectRef>& objects, bool skip, dtpPlaceData& request) override;
    bool unplaceItem(const dtpPlanMountRef& mount) override;
    bool unplaceItem(dtpPlaceData& request) override;
    void markPlacedItems(const dtpPlaceData& request, const std::vector<dtpPageItem*>& items,
                         const std::map<std::wstring, dtpDocumentNS::LayerData>& layers) override;
    void markPlacedItems(const dtpPlaceData& request, const std::vector<dtpPageItem*>& items,
                         const std::map<std::wstring, dtpDocumentNS::LayerData>& layers, double deltaX,
                         double deltaY) override;
    std::vector<dtpPlanMountRef> getItemsMountedFromPlan(const std::wstring& planID) const override;
    void tidyTags() override;
    void getMountedItems(std::set<dtpPageItem*>& items, const dtpKARNObjectRef& object) const override;
    void getMountedItems(std::set<dtpPageItem*>& items, const dtpPlaceData& request) const override;
    std::map<dtpCell, dtpMountedItemsModel::MountedItems> getMountedCells() override;
    std::vector<dtpKARNObjectRef> getPlacedItems(int pageNumber) const override;
    std::vector<dtpObjectWriteDetail::NoteSetting> getNoteChanges(int pageIndex) override;
    void clearNotesFromPageLayer(int pageNumber, const std::wstring& layer) override;
    void markPage(int pageNumber, const dtpPlaceData& request) override;
    void addPageMarkings(dtpDocumentNS::DocumentToPlanMap& map) const override;
    void updatePlanMarking(int pageIndex, const std::wstring& planID) override;

    // (end of place tags)

    // Place elements: finding, taking out and writing placements; the frames of a page.
    // Deletes what one place element recorded and the element itself, collecting the version
    // ids of the deleted frames.
    virtual bool unplaceElement(InterfacePtr<class IIDXMLElement>& placeElement, std::set<std::wstring>& versionIDs);
    // Each a place element with a reference for the caller, or null. An invalid tag makes the
    // lookup acquire the place tag first.
    // The first place element of the object.
    IIDXMLElement* queryPlaceElement(const dtpKARNObjectRef& object, UID placeTag) const;
    // The place element of the mount with that index.
    IIDXMLElement* queryPlaceElement(const dtpPlanMountRef& mount, UID placeTag, unsigned long index) const;
    // The place element of the placement, made when missing, its attributes those of the
    // record; without keepDeltas the record first takes the stored deltas.
    IIDXMLElement* queryPlaceElement(UID placeTag, class dtpKARNPlaceDataHolder& record, bool keepDeltas) const;
    // Records the placed items under the placement's place element and writes their layers'
    // versions into their data.
    void markPlacedItems(const dtpPlaceData& request, const std::vector<dtpPageItem*>& items,
                         const std::map<std::wstring, dtpDocumentNS::LayerData>& layers,
                         dtpKARNPlaceDataHolder& record, bool keepDeltas);
    // The spline items of the page's frames.
    std::set<UID> getItemsOnPage(int pageIndex) const;

    // Closes the document in the host's close mode; with deleteFile its file goes once the
    // close has finished.
    virtual void closeDocument(IDocFileHandler::CloseCmdMode mode, bool deleteFile);

    const UIDRef& getDocumentUIDRef() const { return fDocument; }

    // Appends a copy of every spread of the source document.
    bool appendDocument(PMPageSize size, const UIDRef& source);
    // Moves every item of every user layer onto the first user layer and removes the others.
    bool flattenDocument();
    // Runs the host's open-document command on the file; the one document it opened, or the
    // null reference. A command or data that cannot be had is asserted under the caller's
    // name; a failing command is reported.
    static UIDRef openDocumentFile(const IDFile& file, OpenOption option, int32_t uiFlags, const char* caller);

private:
    UIDRef fDocument;
};
