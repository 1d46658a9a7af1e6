// The command facade's automatic pagination below a server object, called through the
// utilities object against karn-sim serving the sample catalogue: one pagination per version
// object of a publication, the sections of a pagination parent first, and a pass that moves
// no mount ending the run.

#include "generic/dtpCachedDoc.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpVersionDetail.h"
#include "generic/placeHandling/dtpPlaceHandler.h"
#include "host/export/ExportClasses.h"
#include "host/session/UserInteraction.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicCmdFacade.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace inkarnlogiccmdautopagetest {

namespace {

using logictest::logicCmd;

const dtpKARNObjectRef kPublication(L"PUB-2024", L"Publication");
const dtpKARNObjectRef kFootwear(L"SEC-FOOT", L"PublicationSection");

dtpVersionDetail baseEdition() {
    dtpVersionDetail version;
    version.versionID = L"V-BASE";
    version.context = dtpContextID(L"EN");
    version.workspace = dtpWorkspaceID(L"Main");
    return version;
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t found = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++found;
    return found;
}

class inKARNLogicCmdAutopageTest : public logictest::LogicDocumentFixture {
protected:
    inKARNLogicCmdAutopageTest() {
        RegisterExportClasses(session->GetObjectModel());
        std::filesystem::create_directories(home / "Documents");
        // Sections without objects to mount keep each pass short.
        modify([](karnsim::Catalogue& c) {
            c.findObject("SEC-FOOT")->autoPage.clear();
            c.findObject("SEC-CAMP")->autoPage.clear();
            c.findObject("SEC-PACK")->autoPage.clear();
        });
    }
    ~inKARNLogicCmdAutopageTest() override {
        dtpPlaceHandler::fPlaceAdaptor = nullptr;
        dtpCachedDoc::shutdownCache();
    }

    void modify(const std::function<void(karnsim::Catalogue&)>& change) {
        std::string error;
        EXPECT_TRUE(server.server->state().catalogue.modify(change, &error)) << error;
    }
    void addSection(const std::string& parent, const std::string& id) {
        modify([&](karnsim::Catalogue& c) {
            karnsim::CatalogueObject section;
            section.id = id;
            section.type = "PublicationSection";
            section.name = id;
            EXPECT_TRUE(c.addObject(section));
            c.findObject(parent)->children.push_back({id, {}});
        });
    }
    std::vector<std::string> sent(const std::string& operation) const {
        std::vector<std::string> bodies;
        for (const karnsim::CapturedRequest& request : server.server->requests().forOperation(operation))
            bodies.push_back(request.body);
        return bodies;
    }
    std::size_t sentAbout(const std::string& operation, const std::string& id) const {
        std::size_t found = 0;
        for (const std::string& body : sent(operation)) found += body.find(id) != std::string::npos ? 1 : 0;
        return found;
    }
    std::string paginate(const dtpKARNObjectRef& object) {
        InterfacePtr<IinKARNLogicCmd> facade = logicCmd();
        EXPECT_TRUE(facade);
        if (!facade) return {};
        return loggedWhile([&] { facade->autoPlaceBelow(object, baseEdition()); });
    }

    logictest::SampleServerSession server;
};

}  // namespace

// The trace each pass starts with: the parameters, with their mounts, of one version.
const std::string kPassOf = "performAutopage) <autopage2 V=\"";

TEST_F(inKARNLogicCmdAutopageTest, APublicationIsPaginatedOncePerVersionObjectWithEachOfItsSections) {
    // The server lists a publication's versions among its children: here the base and the UK
    // edition, the market versions moved to last year's publication.
    modify([](karnsim::Catalogue& c) {
        for (karnsim::Version& version : c.versions)
            if (version.id != "V-BASE" && version.id != "V-UK") version.publication = "PUB-2023";
    });

    const std::string logged = paginate(kPublication);

    EXPECT_EQ(count(logged, kPassOf + "V-BASE"), 1u) << logged.substr(0, 4000);
    EXPECT_EQ(count(logged, kPassOf + "V-UK"), 1u);
    EXPECT_EQ(count(logged, "<mount sectionID=\"SEC-FOOT\""), 2u) << "each pagination mounts both sections";
    EXPECT_EQ(count(logged, "<mount sectionID=\"SEC-CAMP\""), 2u);
    // Each version's pagination fetched the publication's other children in its own right.
    EXPECT_EQ(sentAbout("getObjectList", "DOC-PRICELIST"), 2u);
    const std::vector<WaitCursorRecord>& cursors = session->GetUserInteraction().GetWaitCursors();
    ASSERT_EQ(cursors.size(), 1u);
    EXPECT_TRUE(cursors[0].released);
}

TEST_F(inKARNLogicCmdAutopageTest, WithoutVersionObjectsEachSectionIsPaginatedInTheGivenVersion) {
    // A publication whose versions the server does not list below it.
    modify([](karnsim::Catalogue& c) {
        for (karnsim::Version& version : c.versions) version.publication = "PUB-2023";
    });
    const std::string logged = paginate(kPublication);

    // One pass per section of PUB-2024: SEC-FOOT, SEC-CAMP and SEC-PACK.
    EXPECT_EQ(count(logged, kPassOf + "V-BASE"), 3u) << logged.substr(0, 4000);
    EXPECT_EQ(count(logged, kPassOf), 3u);
}

TEST_F(inKARNLogicCmdAutopageTest, ASectionsSubSectionsAreMountedAfterItParentFirst) {
    addSection("SEC-FOOT", "SEC-SUB1");
    addSection("SEC-FOOT", "SEC-SUB2");

    const std::string logged = paginate(kFootwear);

    const std::size_t pass = logged.find(kPassOf);
    ASSERT_NE(pass, std::string::npos) << logged.substr(0, 4000);
    const std::size_t parent = logged.find("<mount sectionID=\"SEC-FOOT\"", pass);
    const std::size_t first = logged.find("<mount sectionID=\"SEC-SUB1\"", pass);
    const std::size_t second = logged.find("<mount sectionID=\"SEC-SUB2\"", pass);
    ASSERT_NE(parent, std::string::npos);
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(parent, first);
    EXPECT_LT(first, second);
    EXPECT_LT(second, logged.find("</autopage2>", pass)) << "all three in the first pass";
}

// Without a publication template a pass mounts nothing and moves no counter.
TEST_F(inKARNLogicCmdAutopageTest, APassThatMovesNoMountEndsTheRun) {
    modify([](karnsim::Catalogue& c) {
        std::erase_if(c.findObject("PUB-2024")->assets, [](const karnsim::AssetLink& asset) {
            return asset.referenceType == "varel.publicationMasterDocument";
        });
        c.findObject("SEC-FOOT")->autoPage.push_back({"P-1001", "Product"});
    });

    const std::string logged = paginate(kFootwear);

    EXPECT_EQ(count(logged, kPassOf), 1u) << logged.substr(0, 4000);
    EXPECT_EQ(count(logged, "Auto-pagination made no progress"), 1u);
}

}  // namespace inkarnlogiccmdautopagetest
