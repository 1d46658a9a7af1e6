// The sample's PG-1, planned in markets, mounted into a document through the document facade for
// the variants chosen: EUR, the default of English, and GBP, mounted from it; DE, the default of
// German, mounted from the server. Each variant's content lies on the layers named after it, and
// no layer holds the content of two versions.

#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/placeHandling/dtpPlaceHandler.h"
#include "generic/placeHandling/dtpVariantFlatPlanHandler.h"
#include "host/core/InterfacePtr.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/SampleServer.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace inkarnlogicdoccmdplanvariantstest {

namespace {

using Calls = std::vector<std::vector<std::wstring>>;

struct MountCase {
    const char* name;
    Calls calls;  // one mountPlanVariants call per entry
    std::set<std::wstring> mounted;
};

void PrintTo(const MountCase& c, std::ostream* out) { *out << c.name; }

const std::vector<std::wstring> kMarkets = {L"V-EUR", L"V-GBP", L"V-DE"};

// A document of one page of PG-1's size in front.
class PlanVariantsMount : public logictest::LogicDocumentFixture, public ::testing::WithParamInterface<MountCase> {
protected:
    PlanVariantsMount() {
        std::filesystem::create_directories(home / "Documents");
        builder.PageSize(595.276, 841.89).Pages(1);
        builder.Build();
        facade = InterfacePtr<IinKARNLogicDocCmd>(builder.GetDocument(), IID_IINKARNLOGICDOCCMD);
        const dtpContextID english(L"EN");
        const dtpObjectDetailRequest read(dtpWorkspaceID(L"Main"), english, dtpKARNObjectRef(L"PG-1", L"Planned Page"),
                                          english, L"", L"");
        plan = dtpObjectRetrievalInterface::it()->getObjectDetail(read, true);
    }
    ~PlanVariantsMount() override {
        dtpPlaceHandler::fPlaceAdaptor = nullptr;
        dtpCachedDoc::shutdownCache();
    }

    IinKARNLogicDocCmd::Variants variantsOf(const std::vector<std::wstring>& ids) const {
        IinKARNLogicDocCmd::Variants chosen;
        for (const std::wstring& id : ids)
            for (const dtpPagePlan::Variant& variant : plan.pagePlan.variants)
                if (variant.versionObjectID == id) chosen.push_back(variant);
        return chosen;
    }
    std::wstring displayName(const std::wstring& id) const {
        const dtpVariantFlatPlanHandler handler(plan, id);
        return handler.getMountVariantName();
    }
    // Document layer to the master versions of the items on it; items bound to no version are
    // left out (the plan's text markers and notes).
    std::map<std::wstring, std::set<std::wstring>> versionsByLayer() const {
        dtpDocument document(new inKARNDocumentHelper(builder.GetDocument()));
        const dtpPageItemFilter filter =
            dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, false);
        std::map<std::wstring, std::set<std::wstring>> layers;
        const std::unique_ptr<dtpPageItemIterator> iterator = dtpPageFactory::createPageItemIterator(filter, &document);
        while (iterator && iterator->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = iterator->get();
            if (!item) continue;
            const std::wstring version = item->getKARNPageItemData().getMasterVersionObjectID();
            if (!version.empty()) layers[item->getLayerName()].insert(version);
        }
        return layers;
    }

    std::size_t alertsWith(const std::string& text) const {
        return static_cast<std::size_t>(std::count_if(alerts().begin(), alerts().end(), [&](const AlertRecord& alert) {
            return alert.message.find(text) != std::string::npos;
        }));
    }

    logictest::SampleServer server;
    InterfacePtr<IinKARNLogicDocCmd> facade;
    dtpObjectDetail plan;
};

}  // namespace

// Whatever the calls, each chosen variant's items lie on its own layers only. (A call that mounts
// EUR or DE from the server answers false: the layout pickup cell C2 finds no data, as the layers
// of the sample's last year's layout carry no version the pickup could map.)
TEST_P(PlanVariantsMount, EachVariantsItemsLieOnItsOwnLayersOnly) {
    ASSERT_TRUE(facade);
    ASSERT_TRUE(plan.pagePlan.useMarkets);
    for (const std::vector<std::wstring>& call : GetParam().calls) facade->mountPlanVariants(plan, variantsOf(call));

    const std::map<std::wstring, std::set<std::wstring>> layers = versionsByLayer();
    std::set<std::wstring> shown;
    for (const auto& [layer, versions] : layers) {
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(layer));
        EXPECT_EQ(versions.size(), 1u) << "one version per layer";
        for (const std::wstring& version : versions) {
            shown.insert(version);
            if (std::find(kMarkets.begin(), kMarkets.end(), version) == kMarkets.end()) continue;
            EXPECT_EQ(layer.rfind(displayName(version) + L" - ", 0), 0u)
                << dtpKARNStringUtils::toUTF8(version) << " on another variant's layer";
        }
    }
    for (const std::wstring& market : kMarkets)
        EXPECT_EQ(shown.count(market), GetParam().mounted.count(market)) << dtpKARNStringUtils::toUTF8(market);
    std::set<std::wstring> listed;
    for (const dtpPagePlan::Variant& variant : facade->getMountedVariants(plan)) listed.insert(variant.versionObjectID);
    EXPECT_EQ(listed, GetParam().mounted);
    EXPECT_EQ(alertsWith("0xa7a00kKARNDifferentVersionOnLayer"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    PG1, PlanVariantsMount,
    ::testing::Values(MountCase{"EurAndDeInOneCall", {{L"V-EUR", L"V-DE"}}, {L"V-EUR", L"V-DE"}},
                      MountCase{"EurAndGbpInOneCall", {{L"V-EUR", L"V-GBP"}}, {L"V-EUR", L"V-GBP"}},
                      MountCase{"EurThenGbpThenDe", {{L"V-EUR"}, {L"V-GBP"}, {L"V-DE"}}, {L"V-EUR", L"V-GBP", L"V-DE"}},
                      MountCase{"DeThenEur", {{L"V-DE"}, {L"V-EUR"}}, {L"V-EUR", L"V-DE"}}),
    [](const ::testing::TestParamInfo<MountCase>& info) { return std::string(info.param.name); });

}  // namespace inkarnlogicdoccmdplanvariantstest
