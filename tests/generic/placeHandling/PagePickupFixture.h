#pragma once

// A page of an earlier publication to pick up whole: last year's layout, served by karn-sim as
// the document "DOC-OLD" of the publication "PUB-OLD" with its first page as the actual page
// "AP-OLD" below it. The destination is in the base edition, and the planned page names the
// actual page as its pickup page.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/placeHandling/dtpFlatPlanHandler.h"
#include "generic/placeHandling/dtpPagePickupPlaceHandler.h"
#include "host/doc/LayoutHelper.h"
#include "tests/generic/placeHandling/LayoutPickupFixture.h"
#include "tools/karn-sim/CatalogueModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace placetest {

inline const dtpKARNObjectRef kPickupPage(L"AP-OLD", L"Actual Page");

class PagePickupFixture : public LayoutPickupFixture {
protected:
    PagePickupFixture() {
        request.mountType = dtpPlaceData::NO_TEMPLATE;
        inVersion(L"V-BASE");
        request.fixedPosition = true;
        EXPECT_TRUE(destination->getDocumentHelper()->getPageNCoordinates(1, pageLocation));
        request.setDestLocation(pageLocation);

        plannedPage.object = dtpKARNObjectRef(L"PG-OLD", L"Planned Page");
        plannedPage.context = dtpContextID(L"EN");
        plannedPage.workspace = dtpWorkspaceID(L"Main");
        plannedPage.name = L"1 Footwear";
        plannedPage.pagePlan.pickupPage = kPickupPage;
        plannedPage.pagePlan.versionObjectIDs = {L"V-BASE"};
    }
    ~PagePickupFixture() override {
        pagePickup.reset();
        flatPlan.reset();
    }

    // A plan cell (millimetres) mounting the product.
    void cellMounting(const std::wstring& cellID, const std::wstring& product, double left, double top) {
        dtpPagePlan::CellArea cell;
        cell.cellID = cellID;
        cell.left = left;
        cell.top = top;
        cell.right = left + 50;
        cell.bottom = top + 50;
        dtpPagePlan::MountObject mount;
        mount.object = dtpKARNObjectRef(product, L"Product");
        cell.mounts.push_back(mount);
        plannedPage.pagePlan.cellAreas.push_back(cell);
    }

    // Serves the document as built so far (the source unless another is given), its first
    // page under the name given.
    void serveSource(const std::string& pageName = "1", const docfixture::DocumentBuilder* document = nullptr) {
        if (document == nullptr) document = &sourceBuilder;
        const std::filesystem::path file = home / "served" / "old.kdoc";
        std::filesystem::create_directories(file.parent_path());
        ASSERT_EQ(LayoutHelper::SaveDocumentAs(document->GetDocument(), IDFile(file.string())), kSuccess);
        const std::string bytes = logictest::readFile(file);
        ASSERT_TRUE(server.server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            if (catalogue.findObjectType("Actual Page") == nullptr)
                catalogue.objectTypes.push_back({"Actual Page", "Actual page", "publishing", 9, "page", "", {}});
            const auto add = [&](const char* id, const char* type, const char* name, const char* child) {
                karnsim::CatalogueObject object;
                object.id = id;
                object.type = type;
                object.name = name;
                if (child != nullptr) object.children.push_back({child, std::nullopt});
                EXPECT_TRUE(catalogue.addObject(object));
            };
            if (catalogue.findObject("AP-OLD") == nullptr) {
                add("PUB-OLD", "Publication", "2023", "DOC-OLD");
                add("DOC-OLD", "DTPDocument", "old.kdoc", "AP-OLD");
                add("AP-OLD", "Actual Page", "", nullptr);
            }
            karnsim::CatalogueObject* held = catalogue.findObject("DOC-OLD");
            held->content.assign(bytes.begin(), bytes.end());
            // A new version, so that the document cache takes the new content.
            held->version = std::to_string(++served);
            catalogue.findObject("AP-OLD")->name = pageName;
        }));
    }

    dtpFlatPlanHandler& flatPlanHandler() {
        if (!flatPlan) flatPlan = std::make_unique<dtpFlatPlanHandler>(*destination);
        return *flatPlan;
    }
    // The handler for the planned page's pickup page, made once.
    dtpPagePickupPlaceHandler* pageHandler() {
        if (!pagePickup) pagePickup = dtpPagePickupPlaceHandler::createPagePickupHandler(*destination, request, plannedPage);
        return pagePickup.get();
    }
    // The pickup of the served page onto the destination's first page; false without handler.
    bool pickUp() {
        dtpPagePickupPlaceHandler* made = pageHandler();
        return made != nullptr && made->placeUsingPickup(flatPlanHandler(), plannedPage, pageLocation);
    }

    // The copy whose pasteboard bounds are the source item's moved by (dx, dy); null when none.
    std::unique_ptr<dtpPageItem> copyOf(const UIDRef& sourceItem, double dx = 0, double dy = 0) const {
        const PMRect from = boundsOf(sourceItem);
        for (auto& item : destinationItems()) {
            const PMRect to = boundsOf(uidOf(*item));
            if (std::abs(to.Left() - from.Left() - dx) < 0.001 && std::abs(to.Top() - from.Top() - dy) < 0.001 &&
                std::abs(to.Width() - from.Width()) < 0.001 && std::abs(to.Height() - from.Height()) < 0.001)
                return std::move(item);
        }
        return nullptr;
    }

    int served = 0;
    dtpLocation pageLocation;
    dtpObjectDetail plannedPage;
    std::unique_ptr<dtpFlatPlanHandler> flatPlan;
    std::unique_ptr<dtpPagePickupPlaceHandler> pagePickup;
};

}  // namespace placetest
