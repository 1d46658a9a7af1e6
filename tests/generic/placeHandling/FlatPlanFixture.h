#pragma once

// A three-column destination of 600 x 800 pages with the layers of the catalogue's versions,
// karn-sim serving the sample catalogue (for the versions' layer mappings), and planned pages
// built in the test. The handler's page template is open to the test.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/placeHandling/dtpFlatPlanHandler.h"
#include "host/core/IDFile.h"
#include "host/doc/LayoutHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/PlaceHandlerFixture.h"
#include "tests/generic/placeHandling/PlacementPassFixture.h"
#include "tests/indesign/logicCode/LogicEventObserver.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <memory>
#include <string>
#include <vector>

namespace flatplantest {

class ProbeFlatPlanHandler : public dtpFlatPlanHandler {
public:
    using dtpFlatPlanHandler::dtpFlatPlanHandler;
    using dtpFlatPlanHandler::fPageTemplate;
    using dtpFlatPlanHandler::fPageTemplateDocument;
    using dtpFlatPlanHandler::fPickedUpItems;
};

// A page-template frame of the type and order at (left, top, width, height) millimetres.
inline dtpPageTemplateFrameData templateFrame(double left, double top, double width, double height, int type,
                                              int order) {
    dtpPageTemplateFrameData frame;
    frame.kind = dtpPageTemplateFrameData::FRAME;
    frame.x = left;
    frame.y = top;
    frame.width = width;
    frame.height = height;
    frame.frameType = type;
    frame.frameOrder = order;
    return frame;
}

inline dtpPagePlan::CellArea cell(double left, double top, double right, double bottom, int mode,
                                  const std::wstring& id) {
    dtpPagePlan::CellArea area;
    area.left = left;
    area.top = top;
    area.right = right;
    area.bottom = bottom;
    area.mode = mode;
    area.cellID = id;
    return area;
}

inline dtpPagePlan::MountObject mountOf(const dtpKARNObjectRef& object, std::vector<std::wstring> filter = {}) {
    dtpPagePlan::MountObject mount;
    mount.object = object;
    mount.filterVersionObjectIDs = std::move(filter);
    return mount;
}

inline const dtpKARNObjectRef kBoot(L"P-1001", L"Product");

class FlatPlanFixture : public placetest::PlaceHandlerFixture {
protected:
    explicit FlatPlanFixture(int32_t pages = 2) : PlaceHandlerFixture(pages) {
        builder.Layer("Text").Layer("Images").Layer("Prices EUR").Layer("Prices GBP");
        dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder(false));
        data.noteLayer = L"Plan notes";
        data.noteColour = L"Black";
        dtpKARNUtils::setKARNAppDataHolder(data);
    }
    ~FlatPlanFixture() override { handler.reset(); }

    void buildDestination() {
        build();
        handler = std::make_unique<ProbeFlatPlanHandler>(*destination);
    }
    static void setExcludeDoneNotes(bool exclude) {
        dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder(false));
        data.excludeDoneNotes = exclude;
        dtpKARNUtils::setKARNAppDataHolder(data);
    }

    // A planned page of the name in the versions, with the cells.
    static dtpObjectDetail plannedPage(const std::wstring& name, std::vector<std::wstring> versions = {L"V-BASE"},
                                       std::vector<dtpPagePlan::CellArea> cells = {}) {
        dtpObjectDetail page;
        page.object = dtpKARNObjectRef(L"PG-T", L"Planned Page");
        page.context = dtpContextID(L"EN");
        page.workspace = dtpWorkspaceID(L"Main");
        page.name = name;
        page.pagePlan.versionObjectIDs = std::move(versions);
        page.pagePlan.cellAreas = std::move(cells);
        return page;
    }

    // Gives the frame a role of a template: its frame type and order.
    static void role(const UIDRef& frame, int type, int order) {
        const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
        dtpKARNPageItemDataHolder data(item->getKARNPageItemData());
        data.frameType = static_cast<dtpKARNPageItemDataHolder::FrameType>(type);
        data.frameOrder = order;
        item->setKARNPageItemData(data);
    }
    // Saves and closes the document and serves it from karn-sim as the server document of the id.
    void serve(const std::string& id, const UIDRef& document) {
        const std::filesystem::path file = home / "served" / (id + ".indd");
        std::filesystem::create_directories(file.parent_path());
        ASSERT_EQ(LayoutHelper::SaveDocumentAs(document, IDFile(file.string())), kSuccess);
        ASSERT_EQ(LayoutHelper::CloseDocument(document), kSuccess);
        const std::string bytes = logictest::readFile(file);
        ASSERT_TRUE(server.server->state().catalogue.modify([&](karnsim::Catalogue& c) {
            karnsim::CatalogueObject object;
            object.id = id;
            object.type = "DTPDocument";
            object.name = id + ".indd";
            object.file = id + ".indd";
            object.content.assign(bytes.begin(), bytes.end());
            EXPECT_TRUE(c.addObject(object));
        }));
    }

    static PMRect boundsOf(const dtpPageItem& item) {
        return inKARNPageItemHelper::getLocation(item.getPageItemHelper()->getFrameUIDRef());
    }

    logictest::SampleServerSession server;
    std::unique_ptr<ProbeFlatPlanHandler> handler;
};

// The numbers of the logic events raised while it lives.
using RaisedEvents = placetest::EventLog;

}  // namespace flatplantest
