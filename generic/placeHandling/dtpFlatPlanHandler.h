#pragma once

// Mounts the planned pages of a publication's page plan onto the pages of one destination
// document: the page that shows the planned page's number receives the publication
// template's page and the page template's furniture, then the plan's cells in frame order
// (objects through product templates, layout or page pickup; assets per version layer; plan
// and offer notes; text markers) or, when the plan names a pickup page, that whole page; the
// plan is recorded on the page. A planned page can also become a document of its own.
//
// One handler serves one operation on one destination and lives on its caller's stack. It
// watches the logic-event registry so that a source item offered to a pickup more than once
// during its life is taken only once.

#include "generic/dtpLocation.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageTemplateFrameData.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpSubjectObserver.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class dtpCachedDoc;
class dtpContextID;
class dtpDocument;
class dtpDocumentHelper;
class dtpKARNAppDataHolder;
class dtpKARNObjectRef;
class dtpObjectDetail;
class dtpPageItem;
class dtpPagePlan;
class dtpPlanMountRef;
class dtpVersionDetailList;
class dtpWorkspaceID;

class dtpFlatPlanHandler : public Observer {
public:
    // The cell index that names no cell.
    static constexpr unsigned long kNoCell = ~0UL;

    // The mounters of one object of a galley cell.
    class Galley;
    class GalleyTemplate;
    class GalleyPickupHandler;

    // Prepares one planned page of the destination: finds the page that shows the planned
    // page's number (appending pages up to it), moves the caller's location to its top-left
    // corner and checks the destination's layers against the plan's versions. fPageNumber is
    // -1 when the page cannot be used.
    class MountPagePrep {
    public:
        MountPagePrep(dtpDocument& destination, const dtpObjectDetail& plannedPage, dtpLocation& location);

        // The plan's page template, its frame tree of the page used into frames; empty when
        // the plan names none or it cannot be used for this page.
        std::unique_ptr<dtpCachedDoc> openPageTemplate(dtpPageTemplateFrameData& frames);
        // Copies the publication template's page of this page's side onto the spread of the
        // destination page with the index, as furniture marked for the planned page.
        void applyPubTemplate(dtpDocument& destination, const std::unique_ptr<dtpCachedDoc>& publicationTemplate,
                              const dtpVersionDetailList& versions, int pageIndex);

        // The top-level items of the page with the index, master items left out; owned by the
        // caller.
        static std::set<dtpPageItem*> getItemsOnPage(dtpDocumentHelper* helper, int pageIndex);
        // Copies that came without a template role become furniture, written back.
        static void markAsFurniture(const std::vector<dtpPageItem*>& copies);
        // Marks the copies as placed for the planned page and resolves them to the section;
        // the copies' page-item objects are deleted.
        static void handleCopiedFurniture(dtpDocument& destination, std::vector<dtpPageItem*>& copies,
                                          const dtpKARNObjectRef& plannedPage, const dtpKARNObjectRef& section,
                                          const dtpVersionDetailList& versions);

        dtpDocumentHelper* fDocumentHelper;
        const dtpObjectDetail& fPlannedPage;
        dtpLocation& fLocation;
        int fPageNumber = -1;
        int fTemplatePageIndex = 0;
    };

    explicit dtpFlatPlanHandler(dtpDocument& destination);
    ~dtpFlatPlanHandler() override;
    dtpFlatPlanHandler(const dtpFlatPlanHandler&) = delete;
    dtpFlatPlanHandler& operator=(const dtpFlatPlanHandler&) = delete;

    // Vetoes the pickup of a source item this handler has seen picked up before.
    void update(Subject* subject) override;

    // Planned pages.
    // The number at the start of the planned page's name; -1 when it starts with none.
    static int getPageNumberForPlannedPage(const dtpObjectDetail& plannedPage);
    // Whether the server gave the planned page: one it refused (its status says why) is told
    // by the status, naming the plan; it has no publication template to miss.
    static bool planGiven(const dtpObjectDetail& plannedPage);
    // Opens the plan's publication template and mounts the page with it.
    bool mountPlannedPage(const dtpObjectDetail& plannedPage);
    // Mounts the page; with applyPublicationTemplate the template's page is copied first.
    // Every cell is mounted, also after one failed; false when any failed or the page could
    // not be used.
    bool mountPlannedPage(const dtpObjectDetail& plannedPage, const std::unique_ptr<dtpCachedDoc>& publicationTemplate,
                          const dtpVersionDetailList& versions, bool applyPublicationTemplate);
    // The cell indexes in mount order: by the frame order of the page-template frame each
    // cell coincides with, cells without one last.
    std::vector<unsigned long> makeFrameOrder(const dtpPagePlan& plan) const;
    // Copies the page template's furniture onto the page at the location.
    void mountPageTemplateFurniture(const dtpObjectDetail& plannedPage, const dtpLocation& pageLocation,
                                    int templatePageIndex);
    bool mountPageCell(const dtpObjectDetail& plannedPage, int cellIndex);
    bool unmountPlannedPage(const dtpObjectDetail& plannedPage);
    // False, and nothing changed, when no plan is recorded for the page.
    bool unmountPlanFromPage(int pageNumber);
    bool unmountPageCell(const dtpPlanMountRef& mountRef);

    // Cells.
    // The place request of the cell (none for an index past the cells) at the page location.
    dtpPlaceData initPlaceData(const dtpObjectDetail& plannedPage, unsigned long cellIndex,
                               const dtpLocation& pageLocation) const;
    // Mounts the cell by its mode; state carries the layer check of the page's first mounted
    // template to the cells after it.
    bool mountCell(const dtpObjectDetail& plannedPage, unsigned long cellIndex, const dtpLocation& pageLocation,
                   const dtpVersionDetailList& versions, dtpPlaceData::LayerMissmatchState& state);
    bool mountObject(const dtpObjectDetail& plannedPage, unsigned long cellIndex, dtpPlaceData& request);
    // One asset frame per version layer; false when any could not be placed.
    bool mountAsset(const dtpVersionDetailList& versions, dtpPlaceData& request);
    // noteState: 0 offer note, 1 open plan note, 2 done plan note.
    void mountNote(std::wstring text, dtpKARNObjectRef noteRef, dtpPlaceData& request,
                   const dtpVersionDetailList& versions, const std::wstring& layer, int noteState,
                   std::wstring cellID);
    bool mountTextMarker(std::wstring text, const dtpVersionDetailList& versions, dtpPlaceData& request);
    // A cell-sized frame at the request's location, on the layer when one is given; owned by
    // the caller, also when the host refused to create it.
    dtpPageItem* createPageItem(const dtpPlaceData& request, bool asset, const std::wstring& layer);
    // Mounts every plan note of the planned page onto its page, on the layer.
    bool mountPlannedPageNotes(const dtpObjectDetail& plannedPage, const std::wstring& layer);
    // The request of the cell that mounts the object; a request without items when none does.
    dtpPlaceData getPlaceDataForObject(const dtpKARNObjectRef& object, const dtpObjectDetail& plannedPage,
                                       const dtpLocation& pageLocation) const;

    // Documents from page plans.
    // A new document made of the publication template's page for the planned page, saved
    // under the planned page's name and mounted with its cells; owned by the caller, null when
    // none was made.
    static dtpDocumentHelper* createDocFromPlan(const dtpObjectDetail& plannedPage, const dtpContextID& context,
                                                const dtpWorkspaceID& workspace, const std::wstring& suffix);
    // Records the creation for replay while messages are recorded.
    static void recordCreateDocFromPlan(const dtpObjectDetail& plannedPage, const dtpContextID& context,
                                        const dtpWorkspaceID& workspace);
    // The file name of the new document; empty when none may be used.
    static std::wstring getDocName(const dtpObjectDetail& plannedPage, const std::wstring& suffix);
    // Opens a copy of the publication template into the empty document, saved as name and
    // reduced to the planned page's page; true when it was refused and closed again.
    static bool createDocFromPubTemplate(dtpDocument& document, std::unique_ptr<dtpCachedDoc>& publicationTemplate,
                                         const std::wstring& name,
                                         const std::map<std::wstring, std::set<std::wstring>>& layerMap,
                                         const dtpVersionDetailList& versions, const dtpObjectDetail& plannedPage);

protected:
    dtpDocument& fDocument;
    // Not owned.
    dtpDocumentHelper* fDocumentHelper;
    // The page template of the page mounted last.
    std::unique_ptr<dtpCachedDoc> fPageTemplateDocument;
    // Its frame tree; empty when that page had no usable page template.
    dtpPageTemplateFrameData fPageTemplate;
    const dtpKARNAppDataHolder* fAppData;
    // The source items a pickup has taken during this handler's life.
    std::set<dtpPageItemIDData> fPickedUpItems;

private:
    // Replaces the page template by the prepared page's, or by none.
    void openPageTemplate(MountPagePrep& prep);
    // The whole pickup page onto the planned page at the location.
    bool pickUpPlannedPage(const dtpObjectDetail& plannedPage, const dtpLocation& pageLocation);
    // The cell's object picked up from the plan's pickup page.
    bool pickUpCell(const dtpObjectDetail& plannedPage, dtpPlaceData& request);
    bool mountGalleyCell(const dtpObjectDetail& plannedPage, unsigned long cellIndex, dtpPlaceData& request);
    // Text markers without page template: one cell-sized frame per version layer.
    bool makeTextMarkerFrames(const std::wstring& text, const dtpVersionDetailList& versions, dtpPlaceData& request);
    // Text markers with a page template: a copy of its text frame over the cell.
    bool copyTextMarkerFrame(const std::wstring& text, const dtpVersionDetailList& versions, dtpPlaceData& request);
};
