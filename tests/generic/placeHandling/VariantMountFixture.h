#pragma once

// A destination of 600 x 800 pages over the stand-in host and karn-sim serving the sample catalogue
// with plan variants whose versions carry no layer mappings: EUR (the default of English, priced as
// RRP EUR), GBP (English, priced as RRP GBP) and CHF (English). The planned page PG-T has four
// cells: a template shared by EUR and GBP, an object only EUR shows, a text marker only GBP shows
// and an object whose data differs per variant. Items of a variant are made in the test as the
// variant's mount would have left them.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpDocumentNS.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/placeHandling/dtpPlaceHandler.h"
#include "generic/placeHandling/dtpVariantFlatPlanHandler.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/generic/placeHandling/PlaceHandlerFixture.h"
#include "tests/generic/placeHandling/PlanVariant.h"
#include "tests/indesign/logicCode/SampleServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace varianttest {

// The mount layers of the plan's variants.
inline const std::vector<std::wstring> kText{L"Text"};

inline dtpPagePlan::MountObject mountOf(const std::wstring& object, std::vector<std::wstring> filter, bool isTemplate) {
    dtpPagePlan::MountObject mount;
    mount.object = dtpKARNObjectRef(object, L"Product");
    mount.filterVersionObjectIDs = std::move(filter);
    mount.isTemplate = isTemplate;
    return mount;
}

inline dtpPagePlan::CellArea cell(const std::wstring& id, double top, int mode, dtpPagePlan::MountObject mount,
                                  const std::wstring& text = L"") {
    dtpPagePlan::CellArea area;
    area.left = 10;
    area.top = top;
    area.right = 90;
    area.bottom = top + 30;
    area.cellID = id;
    area.mode = mode;
    area.mounts = {std::move(mount)};
    area.text = text;
    return area;
}

// One placed item as the test sees it.
struct Placed {
    std::wstring text;
    std::wstring layer;
    std::wstring version;
    std::wstring cellID;
    std::wstring planID;
    bool operator==(const Placed&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Placed& placed) {
    return out << dtpKARNStringUtils::toUTF8(placed.text + L" on " + placed.layer + L" for " + placed.version +
                                             L" in " + placed.planID + L"/" + placed.cellID);
}

class VariantMountFixture : public placetest::PlaceHandlerFixture {
protected:
    VariantMountFixture()
        : server([](karnsim::Catalogue& catalogue) {
              // The sample may define some of them already; those are used as they are.
              for (const char* id : {"V-EUR", "V-GBP", "V-CHF", "V-EUR-RRP", "V-GBP-RRP", "V-OTHER"}) {
                  const bool known = std::any_of(catalogue.versions.begin(), catalogue.versions.end(),
                                                 [id](const karnsim::Version& version) { return version.id == id; });
                  if (!known) catalogue.versions.push_back(karnsim::Version{id, id, "EN", "Main", std::nullopt, {}});
              }
          }) {
        builder.Layer("Text");
        plan.object = dtpKARNObjectRef(L"PG-T", L"Planned Page");
        plan.context = dtpContextID(L"EN");
        plan.workspace = dtpWorkspaceID(L"Main");
        plan.name = L"1 Variants";
        plan.pagePlan.useMarkets = true;
        plan.pagePlan.versionObjectIDs = {L"V-EUR", L"V-GBP"};
        plan.pagePlan.variants = {
            variant(L"V-EUR", L"EUR", L"EN", true, {variant(L"V-EUR-RRP", L"RRP EUR", L"", false, {}, kText)}, kText),
            variant(L"V-GBP", L"GBP", L"EN", false, {variant(L"V-GBP-RRP", L"RRP GBP", L"", false, {}, kText)}, kText),
            variant(L"V-CHF", L"CHF", L"EN", false, {}, kText)};
        plan.pagePlan.cellAreas = {
            cell(L"C-SHARED", 10, 1, mountOf(L"P-1001", {L"V-EUR", L"V-GBP", L"V-CHF"}, true), L"Shared"),
            cell(L"C-EUR", 50, 1, mountOf(L"P-1003", {L"V-EUR"}, false), L"Euro only"),
            cell(L"C-GBP", 90, 1, mountOf(L"P-1002", {L"V-GBP"}, false), L"Pound only"),
            cell(L"C-DATA", 130, 1, mountOf(L"P-1004", {L"V-EUR", L"V-GBP"}, false), L"Per variant")};
    }
    ~VariantMountFixture() override {
        dtpPlaceHandler::fPlaceAdaptor = nullptr;
        dtpCachedDoc::shutdownCache();
    }

    // The display name the variant's layers begin with.
    std::wstring nameOf(const std::wstring& variantID) const {
        const dtpVariantFlatPlanHandler handler(plan, variantID);
        return handler.getMountVariantName();
    }
    std::wstring layerOf(const std::wstring& variantID, const std::wstring& layer) const {
        return nameOf(variantID) + L" - " + layer;
    }

    // A frame showing the text on the layer (made when missing), placed for the plan's cell with
    // the version.
    void place(const std::wstring& text, const std::wstring& layer, const std::wstring& version,
               const std::wstring& cellID, double top = 100, const std::wstring& planID = L"PG-T") {
        dtpDocumentHelper* helper = destination->getDocumentHelper();
        if (helper->getLayers(false).count(layer) == 0) ASSERT_TRUE(helper->createLayer(layer));
        const std::unique_ptr<dtpPageItem> frame = inKARNLogicUtils::createPageItem(
            this->text.TextFrame(0, PMRect(40, top, 200, top + 30), dtpKARNStringUtils::toUTF8(text), 1, PMRect(),
                                 dtpKARNStringUtils::toUTF8(layer)));
        dtpPlaceData placed;
        placed.appendItem(dtpKARNObjectRef(L"P-" + cellID, L"Product"));
        placed.plannedPage = dtpKARNObjectRef(planID, L"Planned Page");
        placed.cellID = cellID;
        dtpDocumentNS::LayerData data(version, dtpContextID(L"EN"), dtpWorkspaceID(L"Main"));
        data.versionObjectIDs = {version};
        helper->markPlacedItems(placed, {frame.get()}, {{layer, data}});
    }

    // Every top-level item of the destination.
    std::vector<Placed> placedItems() const {
        const dtpPageItemFilter filter =
            dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, false);
        std::vector<Placed> found;
        const std::unique_ptr<dtpPageItemIterator> iterator =
            dtpPageFactory::createPageItemIterator(filter, destination.get());
        while (iterator && iterator->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = iterator->get();
            if (!item) continue;
            std::wstring shown;
            if (dtpPageItemTextHelper* text = item->getPageItemTextHelper()) shown = text->getRawText(0, 1000);
            while (!shown.empty() && shown.back() < L' ') shown.pop_back();
            const dtpKARNPlaceDataHolder record = item->getPlaceDataHolder();
            found.push_back({shown, item->getLayerName(), item->getKARNPageItemData().getMasterVersionObjectID(),
                             record.cell.cellID, record.plannedPageID});
        }
        return found;
    }
    std::vector<Placed> placedOn(const std::wstring& layer) const {
        std::vector<Placed> found;
        for (const Placed& placed : placedItems())
            if (placed.layer == layer) found.push_back(placed);
        return found;
    }

    logictest::SampleServer server;
    dtpObjectDetail plan;
};

}  // namespace varianttest
