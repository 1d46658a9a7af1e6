#pragma once

// The page details of one page of a save: which versions the page's items and layers belong
// to, per version the placed server objects (with their auto-pagination sections) and the
// frames' space use, and a preview showing only that version's layers. The empty version
// stands for layers and items of no version. Made on the stack for one page.

#include "generic/dbInterface/dtpObjectWriteDetail.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpSpaceUsageModel.h"
#include "generic/functionHandling/dtpSaveDocToDBHandler.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class dtpContextID;
class dtpDocument;
class dtpDocumentHelper;
class dtpPageItem;
class dtpVersionDetailList;

class dtpSaveDocToDBHandler::PageDataHandler {
public:
    using LayerSets = std::map<std::wstring, std::set<std::wstring>>;
    using FrameLists = std::map<std::wstring, std::vector<dtpSpaceUsageModel::FrameInfo>>;
    using PlacedObjectLists = std::map<std::wstring, std::vector<dtpObjectWriteDetail::PlacedObjectDetail>>;

    PageDataHandler(dtpKARNDocDataHolder::DataChoice dataChoice, dtpDocumentHelper* document, int pageIndex);

    // Appends the page's details to the record; only saves with page data (choices 2 and 3)
    // append any.
    void getDetails(const std::map<int, std::wstring>& pageToPlan, dtpDocument& document,
                    dtpObjectWriteDetail& writeDetail, int zoom);
    // The plan the page names: only the first page of a run of pages of one plan names it.
    std::wstring getPlannedPage(const std::map<int, std::wstring>& pageToPlan, int pageNumber) const;
    void getVersionPageDetail();
    void handlePlacedObjects(PlacedObjectLists& placedObjects, const std::wstring& key, const dtpPageItem& item) const;
    void convertLayerDetailsToVersion(const FrameLists& framesByLayer, const LayerSets& versionsByLayer,
                                      const PlacedObjectLists& placedByLayer);
    static std::set<std::wstring> getLayerVersions(const std::wstring& layer, const LayerSets& versionsByLayer,
                                                   const dtpVersionDetailList& details);
    void setVisibleLayers(dtpDocument& document, const std::set<std::wstring>& layers, const std::wstring& plannedPage,
                          const std::wstring& version, const dtpContextID& context);
    // The page's plan could not be read, asked twice: its previews show the version layers
    // without the price variants' own.
    bool previewsIncomplete() const { return fPriceVariantsUnread; }

private:
    bool withPageData() const;
    // The price-variant layers of the planned page's variants, by the price variant's version.
    void fillPriceVariantLayers(dtpDocument& document, const std::wstring& plannedPage, const dtpContextID& context);
    // The version details of every version the page has layers of.
    dtpVersionDetailList versionDetails() const;

    dtpKARNDocDataHolder::DataChoice fDataChoice;
    dtpDocumentHelper* fDocument;
    int fPageIndex;
    LayerSets fVersionLayers;
    FrameLists fVersionFrames;
    PlacedObjectLists fVersionPlacedObjects;
    LayerSets fPriceVariantLayers;
    std::wstring fPriceVariantPlannedPage;
    bool fPriceVariantsUnread = false;
};
