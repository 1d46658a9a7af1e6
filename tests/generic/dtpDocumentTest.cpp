// The document without the host: the filters of its passes, its answers without an adapter,
// the layer data map and the text of a location.

#include "generic/dtpDocument.h"

#include "generic/dbInterface/dtpPagePlan.h"
#include "generic/dtpFrameUpdateData.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLocation.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPagePlaceData.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpVersionDetailList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtpdocumenttest {

namespace {

// The ten flags as one text, in the order of the filter's fields.
std::string flags(const dtpPageItemFilter& f) {
    // One digit for each flag, so a failed comparison shows the whole filter at once. "0011001100"
    // reads as groups, tables, one entry per table and master spreads on, and the rest off.
    std::string text;
    for (const bool flag : {f.includeText, f.includeGraphics, f.includeGroups, f.includeTables, f.descendGroups,
                            f.hostLayoutTest, f.oneEntryPerTable, f.includeMasterSpreads, f.allInlineItems,
                            f.directChildrenOnly}) {
        text += flag ? '1' : '0';
    }
    return text;
}

// An item on a named layer and nothing else.
class LayerItem : public dtpPageItem {
public:
    explicit LayerItem(std::wstring layer) : fLayer(std::move(layer)) {}
    std::wstring getLayerName() const override { return fLayer; }

private:
    std::wstring fLayer;
};

// The version starts without layer mappings of its own; tests that need them fill them in through
// versions.back() after the push.
dtpVersionDetail version(const std::wstring& id, const std::wstring& context) {
    dtpVersionDetail detail;
    detail.versionID = id;
    detail.context = dtpContextID(context);
    detail.workspace = dtpWorkspaceID(L"Main");
    return detail;
}

// Writes each layer as name=owner version/owner context{version IDs}, in the order of the map. The
// workspace is not part of the text, so tests that depend on it compare it separately.
std::string describe(const dtpDocumentNS::LayerDataMap& layers) {
    std::string text;
    for (const auto& [name, data] : layers) {
        text += dtpKARNStringUtils::toUTF8(name) + "=" + dtpKARNStringUtils::toUTF8(data.versionID) + "/" +
                dtpKARNStringUtils::toUTF8(data.context.id) + "{";
        for (const std::wstring& v : data.versionObjectIDs) text += dtpKARNStringUtils::toUTF8(v) + ",";
        text += "} ";
    }
    return text;
}

}  // namespace

// T: anything that touches text; G: assets or template sections; S: template sections.
TEST(dtpDocumentTest, UpdateFiltersFollowTheOptions) {
    // Each call starts from default options, so a row differs from the "nothing" row only by what
    // its lambda changes.
    const auto with = [](auto change) {
        dtpUpdateOptions options;
        change(options);
        return options;
    };
    const dtpAttribID attribute(L"Name");
    const struct {
        const char* what;
        dtpUpdateOptions options;
        std::string plain;
        // The filter for a true second argument, where plain is for false. It swaps the groups for
        // their contents: includeGroups goes off and descendGroups on, as in "0011001100" against
        // "0001101100". Template sections need the groups themselves, so that row and "everything"
        // expect the same text in both columns.
        std::string groupChoice;
    } cases[] = {
        {"nothing", dtpUpdateOptions(), "0011001100", "0001101100"},
        {"all attributes", with([](dtpUpdateOptions& o) { o.fAllAttr = true; }), "1011001100", "1001101100"},
        {"one attribute", with([&](dtpUpdateOptions& o) { o.fAttributes.insert(attribute); }), "1011001100",
         "1001101100"},
        {"all tables", with([](dtpUpdateOptions& o) { o.fAllTable = true; }), "1011001100", "1001101100"},
        {"one table", with([&](dtpUpdateOptions& o) { o.fTables.insert(attribute); }), "1011001100", "1001101100"},
        {"repeat areas", with([](dtpUpdateOptions& o) { o.fRepeatArea = true; }), "1011001100", "1001101100"},
        {"attribute groups", with([](dtpUpdateOptions& o) { o.fAttributeGroup = true; }), "1011001100",
         "1001101100"},
        {"all assets", with([](dtpUpdateOptions& o) { o.fAllAsset = true; }), "1111001100", "1101101100"},
        {"one asset", with([&](dtpUpdateOptions& o) { o.fAssets.insert(attribute); }), "1111001100", "1101101100"},
        {"template sections", with([](dtpUpdateOptions& o) { o.fTemplateSection = true; }), "1111001100",
         "1111001100"},
        {"everything", dtpUpdateOptions::everything(false), "1111001100", "1111001100"},
        {"forced and counted only", with([](dtpUpdateOptions& o) {
             // Neither of these two flags names content to look for, so the filter must be the one
             // of empty options.
             o.fForced = true;
             o.fDontUpdateValue = true;
         }),
         "0011001100", "0001101100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(flags(dtpDocument::getUpdateFilter(c.options, false)), c.plain);
        EXPECT_EQ(flags(dtpDocument::getUpdateFilter(c.options, true)), c.groupChoice);
    }
}

// A null adapter is a permitted state: queries must give empty results and updates must return
// false instead of reaching for the host.
TEST(dtpDocumentTest, ADocumentWithoutAnAdapterDoesNothing) {
    dtpDocument document(nullptr);
    EXPECT_EQ(document.getDocumentHelper(), nullptr);
    EXPECT_FALSE(document.update(dtpUpdateOptions::everything(false)));
    EXPECT_TRUE(document.getUpdateData(false).empty());
    dtpDocument::FrameUpdateMap frames;
    EXPECT_FALSE(document.performUpdates(frames));
    EXPECT_TRUE(document.getPageItemDataHolders().empty());
    dtpPagePlaceData model;
    bool created = true;
    EXPECT_FALSE(document.getColumnData(model, dtpLocation{1, 2}, true));
    EXPECT_FALSE(document.getNextColumnData(model, true, {}, created));
    EXPECT_TRUE(document.getDocDataHolder() == dtpKARNDocDataHolder());
    dtpKARNDocDataHolder data;
    data.sectionID = 4;
    // The record must be dropped here. If it were written into the empty holder that the getter
    // hands out, section 4 would show up in later reads.
    document.setDocDataHolder(data);
    EXPECT_TRUE(document.getDocDataHolder() == dtpKARNDocDataHolder()) << "the shared empty record stays empty";
    // These two calls return nothing to check; getting past them without a crash is the test.
    document.displayErrorsOnDocument();
    document.close(true);

    dtpDocument other(nullptr);
    // Plain assignment and then self-assignment must both leave a usable document that still has
    // no helper.
    other = document;
    other = other;
    EXPECT_EQ(other.getDocumentHelper(), nullptr);
}

TEST(dtpDocumentTest, LocationTextHasSixSignificantDigits) {
    // The digits are significant digits, not decimals: 12.5 gets no trailing zeros, 1234567 has
    // too many digits before the point and turns to 1.23457e+06, and 0.1234567 is rounded to
    // 0.123457.
    EXPECT_EQ((dtpLocation{12.5, -3}).toString(), L"X: 12.5 Y: -3");
    EXPECT_EQ((dtpLocation{1234567.0, 0.1234567}).toString(), L"X: 1.23457e+06 Y: 0.123457");
}

TEST(dtpDocumentTest, OneVersionWithoutMappingsOwnsEveryItemsLayerOnce) {
    LayerItem prices(L"Prices");
    LayerItem names(L"Names");
    LayerItem morePrices(L"Prices");
    dtpVersionDetailList versions;
    // A single version without mappings makes the function take the layers from the items instead.
    // Two of the three items share Prices, so two layers are expected.
    versions.push_back(version(L"V-DE", L"de"));

    const dtpDocumentNS::LayerDataMap layers = dtpDocument::getLayerDataMap(versions, {&prices, &names, &morePrices});

    // Names comes before Prices although a Prices item is met first, because the layers come out
    // sorted by name.
    EXPECT_EQ(describe(layers), "Names=V-DE/de{V-DE,} Prices=V-DE/de{V-DE,} ");
    ASSERT_EQ(layers.count(L"Prices"), 1u);
    EXPECT_EQ(layers.at(L"Prices").workspace.id, L"Main");
    // Without items there is no layer to own, even though a version is present.
    EXPECT_TRUE(dtpDocument::getLayerDataMap(versions, {}).empty());
}

TEST(dtpDocumentTest, MappedVersionsGiveOnlyTheMappedLayers) {
    // The versions below have mappings, so the layer of this item must not appear in the result.
    LayerItem item(L"Unmapped");
    dtpVersionDetailList versions;
    versions.push_back(version(L"V-DE", L"de"));
    // The result is named after the layer inside the mapping, DE Content, and not after the key
    // Content under which the mapping is filed.
    versions.back().layerMappings[L"Content"] =
        dtpVersionDetail::Mapping(L"DE Content", L"V-DE", dtpContextID(L"de"), dtpWorkspaceID(L"Main"));
    versions.back().layerMappings[L"Prices"] =
        dtpVersionDetail::Mapping(L"Prices", L"V-DE", dtpContextID(L"de"), dtpWorkspaceID(L"Main"));
    versions.push_back(version(L"V-AT", L"at"));
    // V-AT names V-DE as the owner of its Prices layer. The layer therefore keeps V-DE/de as its
    // owner and lists both versions, V-AT and V-DE.
    versions.back().layerMappings[L"Prices"] =
        dtpVersionDetail::Mapping(L"Prices", L"V-DE", dtpContextID(L"de"), dtpWorkspaceID(L"Main"));

    EXPECT_EQ(describe(dtpDocument::getLayerDataMap(versions, {&item})),
              "DE Content=V-DE/de{V-DE,} Prices=V-DE/de{V-AT,V-DE,} ");
}

TEST(dtpDocumentTest, TheOwnerOfALayerIsFilledInByItsOwnMapping) {
    dtpVersionDetailList versions;
    versions.push_back(version(L"V-AT", L"at"));
    // A mapping that names no owner still puts V-AT on the layer's version list, but leaves the
    // owner open for a later version to fill in.
    versions.back().layerMappings[L"Prices"] =
        dtpVersionDetail::Mapping(L"Prices", L"", dtpContextID(), dtpWorkspaceID());
    versions.push_back(version(L"V-UK", L"uk"));
    versions.back().layerMappings[L"Prices"] =
        dtpVersionDetail::Mapping(L"Prices", L"V-UK", dtpContextID(L"uk"), dtpWorkspaceID(L"UK"));
    versions.push_back(version(L"V-IE", L"ie"));
    // V-IE claims the layer for itself as well, but V-UK has already filled in the owner. V-IE
    // only joins the version list and changes neither owner, context nor workspace.
    versions.back().layerMappings[L"Prices"] =
        dtpVersionDetail::Mapping(L"Prices", L"V-IE", dtpContextID(L"ie"), dtpWorkspaceID(L"IE"));

    const dtpDocumentNS::LayerDataMap layers = dtpDocument::getLayerDataMap(versions, {});
    EXPECT_EQ(describe(layers), "Prices=V-UK/uk{V-AT,V-IE,V-UK,} ");
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers.begin()->second.workspace.id, L"UK");

    // Keeps only V-AT, whose mapping names no owner. The layer must still be listed, with the
    // owner's version and context left empty.
    versions.resize(1);
    EXPECT_EQ(describe(dtpDocument::getLayerDataMap(versions, {})), "Prices=/{V-AT,} ") << "no owner met";
}

TEST(dtpDocumentTest, APageShowsItsMostMarkedPlanAndATieGoesToTheSmallerID) {
    const struct {
        const char* what;
        // The marks in the order in which they are met. The tie is listed in both orders, so a
        // result that depends on which plan came first would fail one of the two rows.
        std::vector<std::wstring> marks;
        std::wstring expected;
    } cases[] = {
        {"tie, larger met first", {L"PLAN-B", L"PLAN-A"}, L"PLAN-A"},
        {"tie, smaller met first", {L"PLAN-A", L"PLAN-B"}, L"PLAN-A"},
        {"more marks win over a smaller ID", {L"PLAN-A", L"PLAN-C", L"PLAN-C"}, L"PLAN-C"},
        {"an empty plan with the most marks leaves the page out", {L"", L"", L"PLAN-A"}, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dtpDocumentNS::DocumentToPlanMap map;
        // Each mark adds one to its plan's count on page 4. PLAN-A, PLAN-C, PLAN-C gives 1 against
        // 2, so PLAN-C wins although PLAN-A has the smaller ID.
        for (const std::wstring& plan : c.marks) map.addCount(4, plan);
        const dtpDocumentNS::PageToPlanMap pages = map.createPageToPlanMap();
        // An empty plan is counted like the others, here 2 against 1 for PLAN-A. When it wins, the
        // page gets no entry at all; it does not fall back to the runner-up.
        if (c.expected.empty()) {
            EXPECT_TRUE(pages.empty());
            continue;
        }
        EXPECT_EQ(pages, (dtpDocumentNS::PageToPlanMap{{4, c.expected}}));
    }
}

TEST(dtpDocumentTest, PlanDataAndTemplateSizeWithoutAnAdapter) {
    const dtpDocument document(nullptr);
    EXPECT_TRUE(document.getMountedPlanData(L"").empty());
    EXPECT_TRUE(document.getPageToPlanMap().empty());

    dtpKARNDocDataHolder holder;
    holder.dataLevel = dtpKARNDocDataHolder::PRODUCT_TEMPLATE;
    // Sizes other than 0 and a level other than NO_DATA, so a holder that the call left untouched
    // would fail the checks below.
    holder.setTemplateSize(100, 120, 50, 60);
    document.getTemplateSizes(holder);
    // The empty document data replaces the holder's; nothing measured gives a size of 0 by 0.
    EXPECT_EQ(holder.dataLevel, dtpKARNDocDataHolder::NO_DATA);
    // The flag says that a size was written, not that it is more than 0.
    EXPECT_TRUE(holder.templateSizeSet);
    EXPECT_EQ(holder.templateMaxWidth, 0);
    EXPECT_EQ(holder.templateMaxHeight, 0);
}

}  // namespace dtpdocumenttest
