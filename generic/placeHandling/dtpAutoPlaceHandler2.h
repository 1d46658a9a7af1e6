#pragma once

// Auto-pagination: one run mounts whole publication sections and single objects into a
// destination document by the server's pagination rules, balances columns and saves the
// paginated page ranges into the server's sections.
//
// The run is described by an "autopage2" element (Params) and answers with one. While the
// run lasts it keeps what it mounted where (PageMountRecord), finds the page and column of
// mounted items (ItemColumnLocation) and holds the state of column balancing between mounts
// (ColumnBalanceControl).
//
// A handler runs once and lives on its caller's stack. For its whole life it observes the
// logic events, through which it learns what the placement did, and answers the event values
// of its parameters and of the section being mounted.

#include "generic/dbInterface/dtpMount.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpLocation.h"
#include "generic/dtpPagePlaceData.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpSpaceUsageModel.h"
#include "generic/dtpSubjectObserver.h"
#include "generic/dtpVersionDetail.h"

#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class dtpDocumentHelper;
class dtpKARNPlaceDataHolder;
class dtpPageItem;
class dtpXMLElement;
struct dtpPageItemFilter;

class dtpAutoPlaceHandler2 : public Observer, public dtpKARNLogicEvent::ValueHandler {
public:
    // Event value keys of the section being mounted.
    static const std::wstring PARENTSECTION_OBJECTTYPE;
    static const std::wstring PARENTSECTION_OBJECT_ID;
    static const std::wstring TOPSECTION_OBJECTTYPE;
    static const std::wstring TOPSECTION_OBJECT_ID;
    // How far an x may lie left of a column's left edge and still count as in the column.
    static constexpr double LEFT_COLUMN_COORDINATE_OFFSET = 0.5;

    // The parameters of one run, read from an "autopage2" element, and its result element.
    // While a run lives its copy answers the event values "actionType" and "actionStage".
    class Params : public dtpKARNLogicEvent::ValueHandler {
    public:
        struct Mount {
            enum Mode {
                kSectionRange = 0,
                kObjectAtPosition = 1,
                // Only made by the placement of an auto-pagination object, never read.
                kObjectAutoPlace = 2,
            };

            Mode fMode = kSectionRange;
            std::wstring fSectionID;
            int fMountNth = -1;
            int fUntilNth = -1;
            dtpKARNObjectRef fMountObject;
            int fPageNumber = 0;
            double fMountX = 0;
            double fMountY = 0;
            bool fBalancingAlreadyOn = false;
            double fStartNodeXCoord = 0;
            double fStartNodeYCoord = 0;
            bool fStartNodeNewPage = false;
            double fStartNodeGap = 0;
            bool fBalanceAfterPlace = false;
            bool fSpecifyPlacePosition = false;
            bool fSectionTreeEnd = false;
        };

        // Reads the element's text; "setup" logs in to the server as it is read. Any other
        // root element, or unreadable text, gives the defaults.
        explicit Params(const std::wstring& text);
        Params(const Params&) = default;
        Params& operator=(const Params&) = default;
        ~Params() = default;

        static std::wstring getElementName();
        // The "autopage2" result: the run's position, each request's progress, each object
        // the run could not place with its reason, and the collected auto-pagination log
        // lines, one a line.
        std::wstring getResult() const;
        // Notes an object the run could not place; an object already noted keeps its first
        // reason. True when the object was not noted yet.
        bool addNotPlaced(const dtpKARNObjectRef& object, const std::wstring& reason);
        std::pair<bool, std::wstring> getValue(const std::wstring& key) const override;
        // The password as the login sends it: the encoded attribute as it stands, else the
        // plain one Base64-encoded; empty when neither is given.
        static std::string getEncryptedPassword(const dtpXMLElement& element, const wchar_t* encodedName,
                                                const wchar_t* plainName);

        std::map<std::wstring, std::set<dtpKARNObjectRef>> fUnmounts;
        std::list<Mount> fMounts;
        std::wstring fProcessInternalID;
        std::wstring fActualDocID;
        std::wstring fVersionID;
        std::vector<std::wstring> fVersionIDs;
        int fFirstPage = 1;
        bool fActualDocMissing = false;
        bool fFlowFromPageTop = false;
        std::wstring fActionType;
        std::wstring fActionStage;
        std::wstring fBeforePageInternalID;
        int fReflowBoundaryPage = 0;
        // What the run could not place, in the order met; written into the result as
        // "notPlaced" elements.
        struct NotPlaced {
            dtpKARNObjectRef object;
            std::wstring reason;
        };
        std::vector<NotPlaced> fNotPlaced;
        std::set<dtpKARNObjectRef> fNotPlacedObjects;

    private:
        void read(const dtpXMLElement& root);
        void readMount(const dtpXMLElement& element);
        void readUnmount(const dtpXMLElement& element);
        static void login(const dtpXMLElement& setup);
    };

    // One publication section, or the children of one auto-placed object, as fetched from
    // the server, with the page layout of its mount response.
    class SectionData {
    public:
        SectionData() = default;
        // Fetches the object; the record is no longer empty, whether or not the fetch worked.
        SectionData(const dtpVersionDetail& version, const dtpKARNObjectRef& object, Params::Mount::Mode mode);

        bool empty() const { return fEmpty; }

        std::vector<dtpKARNObjectRef> fObjects;
        long fFirstPage = 1;
        int fLeftSpread = 1;
        int fRightSpread = 1;
        dtpKARNObjectRef fSection;
        std::wstring fName;
        bool fEmpty = true;
        // The server could not be asked for the object: its list is unknown, not empty.
        bool fReadFailed = false;
        int fMinPages = 2;
        std::wstring fDocSectionID;
    };

    // What a page keeps of the section it belongs to: its name and its section in the
    // document, never the section's objects, which a long section holds by thousands.
    class SectionPage {
    public:
        SectionPage() = default;
        SectionPage(const SectionData& section) : fName(section.fName), fDocSectionID(section.fDocSectionID) {}

        std::wstring fName;
        std::wstring fDocSectionID;
    };

    // Finds the page, column and vertical extent of items of the destination, keeping the
    // column geometry of one page.
    class ItemColumnLocation {
    public:
        ItemColumnLocation(dtpDocumentHelper* docHelper, const std::wstring& sectionID, int nth);

        // The cached page's geometry, or a shared empty one when the page cannot be described.
        const dtpSpaceUsageModel::PageInfo& getPageInfo(int pageIndex);
        // The item's page, top and bottom, and the left edge of the column its left edge lies in.
        bool calcColumnLocation(const dtpPageItem* item, int& pageIndex, double& top, double& left, double& bottom);
        // Folds the item into the earliest position seen so far: first page, then leftmost
        // column, then highest top. Once the item of the wanted section and nth has been
        // offered, only items of it count.
        void setFromItemTop(const dtpPageItem* item, bool& found, int& pageIndex, dtpLocation& location);
        // Locates in another document from now on; nothing is cached for it yet.
        void setDocHelper(dtpDocumentHelper* docHelper) {
            fDocHelper = docHelper;
            fPageInfo = dtpSpaceUsageModel::PageInfo();
            fCachedPageIndex = -1;
        }

    private:
        bool cachePage(int pageIndex);

        dtpDocumentHelper* fDocHelper;
        dtpSpaceUsageModel::PageInfo fPageInfo;
        int fCachedPageIndex = -1;
        std::wstring fSectionID;
        int fNth;
        bool fSectionFound = false;
    };

    // What has been mounted where: per page index and column left, the section and nth of
    // each mounted item with its top and bottom.
    class PageMountRecord {
    public:
        struct MountedSection {
            std::wstring fSectionID;
            int fNth = 0;
            double fTop = 0;
            double fBottom = 0;
            bool fBalanced = false;
        };
        struct MountedSectionTopCompare {
            bool operator()(const MountedSection& a, const MountedSection& b) const { return a.fTop < b.fTop; }
        };
        using Column = std::vector<MountedSection>;
        using Page = std::map<double, Column>;

        explicit PageMountRecord(ItemColumnLocation* location) : fLocation(location) {}

        // Records the item under its column, the further columns it covers and the facing
        // page it runs into; true when an unbalanced item of another section or nth lies in
        // the item's mount area after the item's own section and nth was met.
        bool recordItem(const dtpPageItem* item, const dtpKARNPlaceDataHolder& holder, bool balanced, int pageCount);
        // Removes the item's entries from its own column.
        void rollbackItem(const dtpPageItem* item, bool balanced);
        // Distinct items in the columns left of columnLeft, plus those above y in its column.
        void getCounts(int pageIndex, double columnLeft, double y, int& nthOnPage, int& nthInColumn) const;
        // The last page of the run of pages that an item continues across from pageIndex.
        int getNextUnsplitPage(int pageIndex) const;
        bool isDifferentSectionNthMountedLater(int pageIndex, const dtpKARNObjectRef& section,
                                               unsigned long nth) const;
        // Deletes the trailing empty pages that lie at least minPages after the first recorded
        // one; the page count afterwards.
        int deleteTrailingEmptyPages(int minPages, dtpDocumentHelper* doc);
        // Moves the entries after afterPageIndex on by count.
        void insertPages(int afterPageIndex, int count);
        // Some page from pageIndex on holds a mounted item.
        bool hasMountsFrom(int pageIndex) const;
        void incrementNthOnPageAndCol(const Page::value_type& column, double y, bool inColumn, int& nthOnPage,
                                      int& nthInColumn) const;

        std::map<int, Page> fPages;

    private:
        void recordUnderFurtherColumns(const dtpPageItem* item, const MountedSection& entry, int pageIndex,
                                       double columnLeft, int pageCount);

        ItemColumnLocation* fLocation;
        // The first page on which each section and nth was recorded: the scan of recordItem
        // starts there, since no entry before an item's own section and nth changes its answer.
        std::map<std::pair<std::wstring, int>, int> fFirstPageOf;
    };

    // The state of column balancing between mounts.
    class ColumnBalanceControl {
    public:
        // Remembers the first balanced object as where to restart, and restarts from the
        // position when forced or when it lies higher than the stored point.
        void setRestart(const dtpPlaceData& placeData, const dtpPlaceData::PlacePositionData& position, bool force);

        bool fPreMountBalance = false;
        bool fPostMountBalance = false;
        bool fBisecting = false;
        bool fBalancingFinished = false;
        bool fBalanceFromReflow = false;
        bool fLowestBottomSet = false;
        double fFailedBottom = 0;
        double fUpperBottom = 0;
        double fBalanceBottom = 0;
        double fLowestBalanceBottom = 0;
        unsigned int fBalanceAttempts = 0;
        std::wstring fRestartSectionID;
        dtpKARNObjectRef fRestartObject;
        std::wstring fRestartMountSource;
        bool fRestart = false;
        struct Point {
            double x = 0;
            double y = 0;
        };
        Point fRestartPoint;
        unsigned long fBalanceFromColumn = 0;
        int fPageToBalanceFrom = 0;
        long fBalanceStartPageIndex = 0;
        std::wstring fBalanceObjectID;
    };

    // What placing one mount response did; tracePerformMount logs the names.
    enum MountPerformState : int {
        kNothingMounted = 0,
        kPerformedOK = 1,
        kResponseSplitPage = 2,
        kMountedOnDifferentPage = 3,
        kMountedOnDifferentColumn = 4,
        kResponseSplitColumn = 5,
        kOtherObjectInMountArea = 6,
        kRestartSectionMountFromObject = 7,
    };

    // Opens the version's publication template and, unless adding to an earlier run, a working
    // copy of the actual document; the destination is the given document, else one the run
    // makes. Registers the parameters and the handler as event value handlers.
    dtpAutoPlaceHandler2(Params params, bool addToAutopage, dtpDocument* document, int pageIndex);
    ~dtpAutoPlaceHandler2() override;
    dtpAutoPlaceHandler2(const dtpAutoPlaceHandler2&) = delete;
    dtpAutoPlaceHandler2& operator=(const dtpAutoPlaceHandler2&) = delete;

    // The logic events of the placement.
    void update(Subject* subject) override;
    // The section being mounted, for event scripts.
    std::pair<bool, std::wstring> getValue(const std::wstring& key) const override;

    // The run: preparation, every mount, justification, cuts, saving; the result element.
    std::wstring perform();
    // The run reported a failure: a server call the whole run needs failed, or an object was
    // not placed. A failed run saves nothing to the server.
    bool failed() const { return fRunFailed || fPlacementFailures > 0; }
    // Unmounts the listed objects and finds where mounting continues.
    void prepareToPerform(bool flowFromPageTop);
    void performMounts(dtpMount::JustifyOption& justify);
    // Saves each page range into its server section.
    void handleSaveDocToDB();
    // The first page after an output document; each index is held once.
    void addSaveDocPos(long pageIndex);

    // Mount requests and responses.
    dtpMount::Request initMountRequest(const dtpKARNObjectRef& objectRef, int nth, Params::Mount::Mode mode) const;
    void getMountResponse(dtpMount::Request request, dtpMount::Response& response);
    // Holds the response's mount templates for the rest of the run.
    void holdMountTemplates(const dtpMount::Response& response);
    void setMountPosition(const Params::Mount& mount, bool relative);
    void setPlaceData(const dtpMount::Info& info, const dtpKARNObjectRef& objectRef, bool requestedPosition,
                      dtpMount::JustifyOption justify);
    bool handleSectionRangeMount(Params::Mount& mount, dtpMount::JustifyOption& justify,
                                 std::wstring& remountFromSection, dtpKARNObjectRef& remountFromObject,
                                 std::wstring& remountFromMountSource, bool balancingAlreadyOn, double startX,
                                 double startY, bool startNodeNewPage, double gap, bool balanceAfterPlace,
                                 bool specifyPlacePosition, bool sectionTreeEnd);
    void handleObjectPosMount(const Params::Mount& mount);
    // 0 mounted, 1 not mounted, 2 the section mount restarts from the handed back object.
    int handleObjectAutoPlace(const dtpKARNObjectRef& objectRef, int nth, int lastNth, dtpMount::JustifyOption& justify,
                              std::wstring& remountFromSection, double startX, double startY, double gap,
                              dtpKARNObjectRef& remountFromObject, std::wstring& remountFromMountSource,
                              Params::Mount::Mode mode, bool balancingAlreadyOn, bool startNodeNewPage,
                              bool balanceAfterPlace, bool specifyPlacePosition, bool sectionTreeEnd);

    // The mount of one object.
    MountPerformState performMountResponse(dtpMount::Response& response, const dtpKARNObjectRef& objectRef,
                                           unsigned long nthInSection, bool requestedPosition,
                                           std::wstring& remountFromSection, dtpKARNObjectRef& remountFromObject,
                                           std::wstring& mountSource, bool balancingAlreadyOn, double startX,
                                           double startY, double gap, bool firstPass);
    bool handleItemMount(dtpMount::Response& response, dtpMount::Request& request, bool requestedPosition, bool isLast,
                         std::wstring& remountFromSection, dtpKARNObjectRef& remountFromObject,
                         std::wstring& mountSource, bool balancingAlreadyOn, double startX, double startY,
                         bool startNodeNewPage, double gap, bool specifyPlacePosition);
    // Undoes the mount of the request's object; its items are looked for from firstPage on.
    void rollbackDocument(int pageCountBefore, const dtpMount::Request& request, int firstPage = 0);
    MountPerformState tracePerformMount(MountPerformState state, const dtpMount::Response& response) const;
    // The text the trace gives the state; "default???" for a value that names none.
    static const char* getMountPerformStateText(int state);

    // Pages and the publication template.
    void createDocFromPubTemplate();
    void applyPubTemplateToPage(int pageIndex);
    void insertPages(long afterPageIndex, int count);
    bool ensurePlaceLocation(dtpMount::Position position);
    bool createPageAndEnsurePlaceLocation(dtpPagePlaceData& columns, dtpLocation& location);
    void adjustPlaceLocationForNewPage(int pageIndex);
    void deleteFurnitureItems(dtpDocument& document, long pageIndex);
    // The caller owns the items.
    std::set<dtpPageItem*> getItemsOnPage(dtpDocumentHelper* helper, int pageIndex);
    void removeContinuationNotes(std::set<dtpPageItem*>& items, bool deleteThem);
    void markItemsAsFurniture(std::set<dtpPageItem*>& items);
    // 0 publication or version, 1 section, 2 anything else.
    int getPubLevel(const std::wstring& objectTypeID) const;
    dtpKARNObjectRef getTopSection(const dtpKARNObjectRef& section) const;

    // An object whose placed items leave the document when a balanced run is placed again;
    // ordered by object, then mount source.
    struct ObjectToDelete {
        dtpKARNObjectRef object;
        std::wstring mountSource;
        bool operator<(const ObjectToDelete& other) const {
            if (object < other.object) return true;
            if (other.object < object) return false;
            return mountSource < other.mountSource;
        }
    };
    // Deletes the items of the objects from the pages of the balanced run, each group with a
    // member of one of them as a whole, and takes them out of the page mount record.
    void deleteItemsOfObjects(dtpDocument& document, const dtpPlaceData& placeData,
                              const std::set<ObjectToDelete>& objects);
    // Where a balanced run spread over balance pages starts: the balance page, the column
    // (from 1), and whether a record of the run's first object was met on an earlier page.
    struct BalanceStart {
        int page = 0;
        unsigned long column = 1;
        bool split = false;
    };
    // Walks back from the current balance page, whose document page is pageIndex, over the
    // earlier ones to where the object opening the last page began.
    BalanceStart findBalanceStart(dtpDocument& document, dtpPlaceData& placeData, long pageIndex);
    // Balances the columns after a completed one on their own when their heights differ; true
    // when a first attempt for them is made.
    bool startInnerBalance(dtpDocument& document, dtpPlaceData& placeData, dtpPagePlaceData& pagePlaceData);
    // The balanced columns lose the usage below the run's top, where the run is placed again.
    void dropUsageBelowBalanceStart(dtpPlaceData& placeData, dtpPagePlaceData& pagePlaceData);

    // Column balancing.
    std::vector<unsigned int> getItemsInColumn(unsigned long column, dtpPlaceData& placeData,
                                               dtpPagePlaceData& pagePlaceData);
    double getHeightOfItems(const std::vector<unsigned int>& indices, dtpPlaceData& placeData);
    bool checkItemsPaginatedAreBalanceable() const;
    bool initialisePageData();
    void removePaginatedItemsFromPage(dtpDocument& document, dtpPlaceData& placeData, dtpPagePlaceData& pagePlaceData,
                                      const std::wstring& objectID, bool computeRestart, bool addFailedMountObject);
    bool columnBalancingStart(dtpDocument& document, dtpPlaceData& placeData, dtpPagePlaceData& pagePlaceData);
    bool makeInitialBalanceAttempt(dtpDocument& document, dtpPlaceData& placeData, dtpPagePlaceData& pagePlaceData,
                                   const std::wstring& objectFilter);
    bool doColumnBalancing(dtpDocument& document, dtpPlaceData& placeData, dtpPagePlaceData& pagePlaceData);
    bool columnBalancingHasFailed(dtpDocument& document, dtpPlaceData& placeData, dtpPagePlaceData& pagePlaceData);
    bool checkForColumnBalancing();
    bool checkColumnModelChange(dtpDocument& document, dtpPlaceData& placeData, dtpCachedDoc& templateDocument);
    bool preMountBalance();
    bool postMountBalance();

    // What the placement tells through the logic events.
    void handleAfterAddPageEvent();
    void handleAfterMountEvent();
    void handleCompletedMountItemsEvent();
    void handleAfterRelocateMountItemsEvent();
    void handleSplitMountedItemEvent();
    void handleBeforeCopyTemplateToDesinationEvent();
    void recordMountedItem(dtpPageItem* pageItem, bool balancing);
    void setDestDocPageID(int pageIndex);

protected:
    Params fParams;
    dtpVersionDetail fVersionDetail;
    std::unique_ptr<dtpCachedDoc> fPubTemplate;
    dtpPlaceData fPlaceData;
    dtpPagePlaceData fPageColumns;
    std::unique_ptr<dtpCachedDoc> fActualDoc;
    // The mount templates of the run, by object, held open for its length: the document cache
    // keeps no document nobody holds (unless its size allows), and a template that was closed
    // would be downloaded, written and opened again for the next object.
    std::map<std::wstring, std::unique_ptr<dtpCachedDoc>> fMountTemplates;
    dtpDocument fOwnDoc;
    dtpDocument& fDestDoc;
    ItemColumnLocation fItemColumnLocation;
    PageMountRecord fMountRecord;
    dtpCachedDoc::RefreshSuppress fRefreshSuppress;
    double fPreviousMountGap = -1.0;
    bool fAddToAutopage;
    bool fMountingModule = false;
    bool fModuleContinues = false;
    std::wstring fPublicationTypeID;
    std::wstring fVersionTypeID;
    std::wstring fSectionTypeID;
    std::vector<dtpVersionDetail> fVersions;
    std::map<std::wstring, std::set<std::wstring>> fLayerMapping;
    ColumnBalanceControl fColumnBalanceControl;
    SectionData fCurrentSectionData;
    std::deque<SectionPage> fSectionsByPage;
    int fPageIndex;
    int fNthOnPage = 0;
    long fColumn = 0;
    int fNthInColumn = 0;
    long fPageNumber = 0;
    int fMountPhase = 0;
    bool fPaginationStopped = false;
    std::list<long> fSaveDocPositions;
    bool fMountedOnDifferentPage = false;
    bool fMountedOnDifferentColumn = false;
    long fLastChangePage = 0;
    bool fSplitOnPage = false;
    bool fSplitInColumn = false;
    bool fOtherObjectInMountArea = false;
    bool fSectionEndPageAdded = false;
    // Objects met that could not be placed; each is in the parameters' list of what was not
    // placed, which the result reports.
    int fPlacementFailures = 0;
    // A call the whole run needs failed (its template, a section's list of objects, or any
    // server call left unaccounted).
    bool fRunFailed = false;
    // Filled by the const getTopSection: asking the server again gives the same answer.
    mutable std::map<dtpKARNObjectRef, dtpKARNObjectRef> fTopSectionCache;

private:
    // The run limit: the first output document is full, or a position rule stopped the run.
    bool runLimitReached() const;
    // The largest save position below the page index, 0 when there is none.
    long lastSaveDocPosBefore(long pageIndex) const;
    // Text, graphic and group items as whole items, one entry per table: what a mount leaves.
    static dtpPageItemFilter mountedItemFilter();
    // Rolls back and deletes the mounted items whose place data belongs, looking from the page
    // index on: only the pages a placement can lie on, never a walk over the whole document.
    void removeMountedItems(int firstPage, const std::function<bool(const dtpKARNPlaceDataHolder&)>& belongs);
    // Justifies a page the mounts have left, unless the columns are balanced.
    void justifyMountedPage(int pageIndex, dtpMount::JustifyOption justify);
    double millimetresToPoints(double millimetres) const;
    // The index of the page with that number; -1 when the document has none.
    static int pageIndexOfNumber(const dtpDocumentHelper& helper, int pageNumber);
    // The column (from 0) that holds x, allowing x the column offset left of its edge; -1 for none.
    static int findColumnAt(const dtpPagePlaceData& page, double x);
    // The page number, column and counts of a remount at the place location on fPageIndex.
    void resumeAtPlaceLocation();
    // Adds a page when the section would end on the page side that the settings rule out.
    void endSectionOnPageSide(int side);
    // Where a start point inside a page lies in used space, it moves below it by the gap.
    void keepPlaceLocationBelowUsedSpace(double gap);
    // Column balancing once a mount setting is placed.
    void balanceAfterPlacing();
    // The object could not be placed: noted for the run's report.
    void notePlacementFailure(const dtpKARNObjectRef& object, const std::wstring& reason);
    // One mount setting placed; when the placement fails, what it left is taken out again and
    // the place location and counters are as they were before it.
    bool placeMountSetting(const dtpKARNObjectRef& object);
    // Takes out the frames of the object's placement that started at the location, looking
    // from the page index on.
    void removeFailedPlacement(const dtpKARNObjectRef& object, const dtpLocation& start, int firstPage);
    // Logs each object of the run that was not placed, once, at the run's end.
    void reportNotPlaced(std::size_t from) const;
    MountPerformState nextMountPerformState(MountPerformState state, bool last, std::size_t count, bool firstPass,
                                            bool ownObjectMissing, bool& leave);
    // Whether an object moved on from the start page ends the output document before it.
    bool cutsBefore(int startPage, const dtpMount::Request& request) const;
    // Whether the location is where the fixed position puts a mount: at the top of the first
    // column, on the page side and page the position asks for.
    bool fixedPositionMatch(dtpMount::Position position, const dtpLocation& location) const;
    // Opens the working copy of the actual document into the destination.
    void openActualDocument();
    void initVersions();
    // The run goes on with the versions the unmounted items carried.
    void takeVersionsOfUnmountedItems(const std::set<std::wstring>& versions);
    // The cuts and the next run's first page at the end of a plain run.
    void decideSaveDocPositions(int pageCount);
    // Saves one page range and, when more follow, removes it from the destination.
    bool saveDocRange(bool& reflowIntoActual, bool updateFirstPage);
    // Into the actual document for the first range of a re-pagination, else into the range's
    // section.
    void saveRangeToServer(dtpDocument& working, bool& reflowIntoActual, bool updateFirstPage);
    // Balancing is on with balanced columns and the last balance page is current: the columns
    // end where the balanced block is to end.
    bool onLastBalancePage() const;
    // On the last balance page every column of the model ends at the balance bottom.
    void applyBalanceBottom(dtpPagePlaceData& columns) const;
    // Balance triggers around a mount.
    // A balanced run starts at the place point on the page: its first column, object and source.
    void startBalancedRun(const dtpPagePlaceData& page);
    bool pageHasPlacedItems(long pageIndex) const;
    // One pass of the bottom search; false when another placement pass follows, the place point
    // then back at the run's start.
    bool runBalanceSearchPass();
    // The run's records are done with; the next column change is the balance's own.
    void finishBalance();
    // The lowest used point above the column's bottom; the bottom when nothing is used above it.
    static double deepestUse(const dtpColumnData& column);
    // The position records of balanced columns: one per split part, one per completed mount.
    void recordSplitPosition(dtpPageItem& item);
    void recordCompletedPosition(const dtpKARNLogicEvent::TemplateItemList& items);
    // The template's columns on a page whose balanced run ends there.
    void applyTemplateColumnsAfterMount();
    // After moving on to the page: a new page, or a page past the current balance page, makes
    // the next balance page current.
    void advanceBalancePage(bool newPage, long pageIndex, const char* trace);
    // The current section stands for every page up to the page index that has none yet.
    void extendSectionsByPage(long pageIndex);
    // How far a copy from the template page moves across to land on the page the same way:
    // nothing where both pages lie on the same side of their spreads' spines.
    double sideShift(const dtpDocumentHelper& templateHelper, int templatePage, int pageIndex) const;
};
