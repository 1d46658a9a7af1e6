// The "plansUpdate" XML action on a destination of the sample catalogue's planned page PG-1
// ("1 Footwear"): malformed children and unknown plans are logged and passed over, cells are
// mounted with the plan as changed so far, and mounted cells are taken out again.

#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/functionHandling/dtpXMLActionHandler.h"
#include "tests/generic/placeHandling/FlatPlanFixture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace dtpxmlactionhandlerdocplanstest {

using namespace flatplantest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// What one mount of a plan cell came from.
struct CellMount {
    std::wstring cellID;
    // The identifier of the template or layout the content was taken from, such as TPL-MODULES or
    // DOC-FOOT-2023.
    std::wstring mountSource;
    dtpPlaceData::MountType mountType;

    // ElementsAre compares the recorded mounts with the expected ones through this operator, so a
    // field added to the struct must be added here too.
    bool operator==(const CellMount& other) const {
        return cellID == other.cellID && mountSource == other.mountSource && mountType == other.mountType;
    }
};

// GoogleTest finds this by argument-dependent lookup and calls it when a comparison fails, so it
// has to stay in the namespace of CellMount.
[[maybe_unused]] void PrintTo(const CellMount& mount, std::ostream* out) {
    *out << dtpKARNStringUtils::toUTF8(mount.cellID) << " from " << dtpKARNStringUtils::toUTF8(mount.mountSource)
         << " as " << mount.mountType;
}

// Sends plan updates to the fixture's destination document and counts what they leave on it by
// cell.
class XMLActionPlansTest : public FlatPlanFixture {
protected:
    // The application data is copied, changed and set back before build() runs, so the documents
    // are built with a cache size of 0 already in force.
    XMLActionPlansTest() {
        dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder(false));
        data.cacheSize = 0;
        dtpKARNUtils::setKARNAppDataHolder(data);
        build();
    }
    // Runs before the base fixture is torn down, so the document cache is shut down while the
    // members of the base still exist.
    ~XMLActionPlansTest() override { dtpCachedDoc::shutdownCache(); }

    std::wstring act(const std::wstring& xml) { return dtpXMLActionHandler::perform(*destination, xml); }
    // Adds the comparison's result as 0 or 1. An item belongs to a cell by the cell ID in its own
    // place data, not by its position.
    std::size_t itemsOfCell(const std::wstring& cellID) const {
        std::size_t count = 0;
        for (const auto& item : destinationItems()) count += item->getPlaceDataHolder().cell.cellID == cellID;
        return count;
    }
};

// Names an earlier document as the source for product P-1001. It stands between two changes of
// cell C1 in the request below, so that one request shows the mount without and with it.
const std::wstring kPickup =
    L"<nodePickup nodeID=\"P-1001\" nodeType=\"Product\" pickupDocumentID=\"DOC-FOOT-2023\" pickupType=\"DTPDocument\""
    L" pickupRevision=\"3\"/>";

}  // namespace

TEST_F(XMLActionPlansTest, BadChildrenAreLoggedAndCellsMountWithThePickupsBeforeThem) {
    std::vector<CellMount> mounts;
    // Records mounts only while this object is alive, so it is created before the first request
    // and covers both. The values are copied out during the event.
    const logictest::EventObserver observer([&] {
        dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
        if (events->getEvent() == dtpKARNLogicEvent::AfterMountEvent && events->getPlaceData() != nullptr) {
            const dtpPlaceData& request = *events->getPlaceData();
            mounts.push_back({request.cellID, request.mountSource, request.mountType});
        }
    });

    std::wstring reply;
    const std::string log = loggedWhile([&] {
        // The rejected children ask for cell C2: a name in the wrong case, a missing planID, an
        // unknown plan and an unknown element. If one of them were carried out, a C2 mount would
        // show up in the list.
        reply = act(L"<plansUpdate>"
                    L"<PlanUpdate planID=\"PG-1\" contextID=\"EN\"><planChangeCell cellID=\"C2\"/></PlanUpdate>"
                    L"<planUpdate contextID=\"EN\"><planChangeCell cellID=\"C2\"/></planUpdate>"
                    L"<planUpdate planID=\"PG-NONE\" contextID=\"EN\"><planChangeCell cellID=\"C2\"/></planUpdate>"
                    L"<planUpdate planID=\"PG-1\" contextID=\"EN\">"
                    L"<planChangeCell cellID=\"C1\"/>" +
                    kPickup +
                    L"<planChangeCell cellID=\"C1\"/><planChangeCell cellID=\"C-NONE\"/><other cellID=\"C2\"/>"
                    L"</planUpdate>"
                    L"</plansUpdate>");
    });

    // Rejected children do not change the reply; they show only in the log.
    EXPECT_EQ(reply, L"OK");
    EXPECT_THAT(log, HasSubstr("Invalid element PlanUpdate/PG-1"));
    // The line break right after the slash proves that the plan ID was logged as empty.
    EXPECT_THAT(log, HasSubstr("Invalid element planUpdate/\n"));
    EXPECT_THAT(log, HasSubstr("Unable to find plan for ID: PG-NONE"));
    // Before the pickup the hero comes through the product template, after it from the layout.
    EXPECT_THAT(mounts, ElementsAre(CellMount{L"C1", L"TPL-MODULES", dtpPlaceData::SERVER_DOCUMENT},
                                    CellMount{L"C1", L"DOC-FOOT-2023", dtpPlaceData::SERVER_LAYOUT}));

    // The pickup lived in that action's copy of the plan only.
    mounts.clear();
    // The same cell without a pickup is mounted from the template again, so nothing of the first
    // request has stuck to the plan.
    EXPECT_EQ(act(L"<plansUpdate><planUpdate planID=\"PG-1\" contextID=\"EN\"><planChangeCell cellID=\"C1\"/>"
                  L"</planUpdate></plansUpdate>"),
              L"OK");
    EXPECT_THAT(mounts, ElementsAre(CellMount{L"C1", L"TPL-MODULES", dtpPlaceData::SERVER_DOCUMENT}));
}

TEST_F(XMLActionPlansTest, PageDeleteTakesOutWhatTheCellMounted) {
    ASSERT_EQ(act(L"<plansUpdate><planUpdate planID=\"PG-1\" contextID=\"EN\"><planChangeCell cellID=\"C1\"/>"
                  L"</planUpdate></plansUpdate>"),
              L"OK");
    // Without at least one mounted item, the zero expected after the delete would prove nothing.
    ASSERT_GT(itemsOfCell(L"C1"), 0u);
    // The hero's offer note is no item of the cell.
    const std::size_t others = destinationItems().size() - itemsOfCell(L"C1");

    // The unknown cell comes first, to show that it neither fails the action nor stops the delete
    // that follows it.
    EXPECT_EQ(act(L"<plansUpdate><planUpdate planID=\"PG-1\" contextID=\"EN\"><pageDelete cellID=\"C-NONE\"/>"
                  L"<pageDelete cellID=\"C1\"/></planUpdate></plansUpdate>"),
              L"OK");
    EXPECT_EQ(itemsOfCell(L"C1"), 0u);
    EXPECT_EQ(destinationItems().size(), others) << "only what the cell mounted is taken out";
}

}  // namespace dtpxmlactionhandlerdocplanstest
