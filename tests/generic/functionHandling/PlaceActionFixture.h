#pragma once

// Placements into four facing three-column pages with karn-sim serving the sample catalogue
// and a publication template of the base edition, in which the hiking boot is a module; and
// the same while the log records the server traffic.

#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLocation.h"
#include "generic/dtpLog.h"
#include "generic/dtpPlaceData.h"
#include "generic/functionHandling/dtpXMLActionHandler.h"
#include "host/doc/testsupport/PageDump.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/generic/placeHandling/AutoPageRunFixture.h"
#include "tests/generic/placeHandling/PlaceHandlerFixture.h"
#include "tools/karn-sim/FaultInjector.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace placeactiontest {

namespace fs = std::filesystem;

inline const dtpKARNObjectRef kBoot(L"P-1001", L"Product");
inline const dtpKARNObjectRef kShoe(L"P-1002", L"Product");

// The page index each auto-pagination run reported as its last page while it lived.
class FinishedRuns : public Observer {
public:
    FinishedRuns() { addSubject(dtpKARNLogicEvent::it()); }
    void update(Subject*) override {
        if (dtpKARNLogicEvent::it()->getEvent() == dtpKARNLogicEvent::AfterAutopageEvent)
            pages.push_back(dtpKARNLogicEvent::it()->getValue(dtpKARNLogicEvent::PAGEID));
    }
    std::vector<std::wstring> pages;
};

class PerformPlaceFixture : public autopagetest::AutoPageRunFixture {
protected:
    PerformPlaceFixture() {
        destination = buildPages(4);
        document = std::make_unique<dtpDocument>(new inKARNDocumentHelper(destination));
        // The boot is a module of the catalogue.
        modify([](karnsim::Catalogue& c) { c.findObject("P-1001")->isModule = true; });
        request.init(dtpContextID(L"EN"));
        request.workspace = dtpWorkspaceID(L"Main");
        request.addVersionObjectID(L"V-BASE");
        request.setVersionDetail(placetest::version(L"V-BASE"));
        request.layer = L"Text";
    }

    // A point 100 points into the page of that number.
    dtpLocation onPage(int pageNumber) const {
        dtpLocation corner;
        EXPECT_TRUE(document->getDocumentHelper()->getPageNCoordinates(pageNumber, corner));
        return dtpLocation{corner.x + 100, corner.y + 100};
    }

    UIDRef destination;
    std::unique_ptr<dtpDocument> document;
    dtpPlaceData request;
};

// The same placements while the log records the server traffic ("commsState" at "msgrecord").
class RecordPlaceFixture : public PerformPlaceFixture {
protected:
    void startRecording() {
        initialiseLog("\t<dtpLogRule category=\"commsState\" level=\"msgrecord\" target=\"t\" />\n");
    }
    // A login to karn-sim, which marks the next recorded placement as the first after it.
    void login() {
        const std::string password = "karn-demo";
        ASSERT_TRUE(dtpDBInterface::it()->authenticate(
            dtpKARNStringUtils::fromUTF8(server.server->url()), L"editor",
            dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(password.data()), password.size()), L"", 0,
            L"", ""));
    }
    // The object's name placed at a point of the page, in a new frame.
    bool placeName(const dtpKARNObjectRef& object = kShoe, int pageNumber = 1) {
        dtpPlaceData place(request);
        place.appendItem(object, dtpAttribID(L"A-Name"), dtpPlaceData::ATTRIBUTE_TEXT);
        place.destLocation = onPage(pageNumber);
        return dtpXMLActionHandler::performPlace(*document, place, L"");
    }
    static fs::path recorded(std::int64_t number, const std::string& suffix) {
        char name[32];
        std::snprintf(name, sizeof name, "%05lld", static_cast<long long>(number));
        return processFolder() / "comms" / (name + suffix);
    }
    static std::size_t recordedFiles() {
        const fs::path comms = processFolder() / "comms";
        if (!fs::exists(comms)) return 0;
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(comms))
            if (entry.path().filename().string().find("_Action") != std::string::npos ||
                entry.path().filename().string().find("_Document") != std::string::npos)
                ++count;
        return count;
    }
};

}  // namespace placeactiontest
