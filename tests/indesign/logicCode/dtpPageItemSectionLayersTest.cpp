// The parts of a template section moved from the base edition V-BASE to the UK edition V-UK
// of the sample catalogue: each part is a text frame on the layer "Other" naming one of the
// accessories of the boot P-1001 (socks P-1004, gaiters P-1005, poles P-1020), served by an
// in-process karn-sim server. Also the relink of one item and what it traces.

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpVersionDetail.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tests/indesign/logicCode/StoryElements.h"
#include "tests/indesign/logicCode/TemplatePageFixture.h"
#include "tests/indesign/logicCode/TextItemServerFixture.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dtppageitemsectionlayerstest {

namespace {

const LayerVersionDetails kUK(L"V-UK", dtpContextID(L"EN"), dtpWorkspaceID(L"Main"));
const dtpKARNObjectRef kBoot(L"P-1001", L"Product");

dtpLayerMap otherToUK() {
    dtpLayerMap layers;
    layers.emplace(L"Other", kUK);
    return layers;
}

class dtpPageItemSectionLayersTest : public logictest::TemplatePageFixture {
protected:
    // One part of section 7 of the boot's accessories, in the base edition, naming the
    // product as "X" and bound to it; parts are made from the top down.
    UIDRef part(const std::string& product) {
        const double top = 100 + 60 * static_cast<double>(parts.size());
        const UIDRef frame = text.TextFrame(0, PMRect(10, top, 300, top + 50), "Name: X", 1, PMRect(), "Other");
        EXPECT_EQ(text.GetLastError(), "");
        EXPECT_TRUE(
            text.Tag(text.Story(frame), 6, 7, "KARNREF", logictest::productKeys(product, "A-Name", "X")).GetDataBase())
            << text.GetLastError();
        bind(frame, [&](dtpKARNPageItemDataHolder& data) {
            data.attribID = dtpAttribID(L"A-Name");
            data.attribID.setSourceRef(L"Accessory", L"Accessories");
            data.sectionID = 7;
            data.parentObject = kBoot;
            data.object = dtpKARNObjectRef(dtpKARNStringUtils::fromUTF8(product), L"Product");
            data.setVersionInformation(L"V-BASE", dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), dtpContextID());
        });
        parts.push_back(frame);
        return frame;
    }
    std::string storyOf(const UIDRef& frame) { return docfixture::StoryText(text.Story(frame)); }
    std::string objectOfTag(const UIDRef& frame) {
        const std::string elements = logictest::elementsOf(text.Story(frame));
        const std::size_t at = elements.find(" O=");
        if (at == std::string::npos) return "";
        return elements.substr(at + 3, elements.find_first_of(" ]", at + 3) - at - 3);
    }
    bool actOnLastPart(dtpPageItem::DataUpdateRule rule) {
        const std::unique_ptr<dtpPageItem> last = inKARNLogicUtils::createPageItem(parts.back());
        return last->processTemplateSectionLayerAction(otherToUK(), false, rule);
    }

    logictest::SampleServerSession session;
    std::vector<UIDRef> parts;
};

}  // namespace

// Parts keep the accessory they show when it is still referenced; the part whose product is
// no longer an accessory takes the accessory no part shows. Every part moves to V-UK.
TEST_F(dtpPageItemSectionLayersTest, PartsKeepTheirObjectsAndTheRestTakeTheObjectsLeft) {
    const UIDRef gaiters = part("P-1005");
    const UIDRef gone = part("P-1999");
    const UIDRef socks = part("P-1004");

    EXPECT_TRUE(actOnLastPart(dtpPageItem::kUpdateValues));

    EXPECT_EQ(storyOf(gaiters), "Name: {Scree gaiters}\\r");
    EXPECT_EQ(storyOf(gone), "Name: {Trekking poles}\\r");
    EXPECT_EQ(storyOf(socks), "Name: {Merino hiking socks}\\r");
    EXPECT_EQ(objectOfTag(gone), "P-1020");
    for (const UIDRef& frame : {gaiters, gone, socks}) {
        EXPECT_TRUE(frame.ExistsInDB());
        EXPECT_EQ(dataOf(frame).getMasterVersionObjectID(), L"V-UK");
    }
}

// Four parts for three accessories: the one left over after both passes goes.
TEST_F(dtpPageItemSectionLayersTest, APartLeftOverIsDeleted) {
    const UIDRef gaiters = part("P-1005");
    const UIDRef first = part("P-1998");
    const UIDRef second = part("P-1999");
    const UIDRef socks = part("P-1004");

    EXPECT_TRUE(actOnLastPart(dtpPageItem::kUpdateValues));

    EXPECT_EQ(storyOf(first), "Name: {Trekking poles}\\r");
    EXPECT_FALSE(second.ExistsInDB());
    for (const UIDRef& frame : {gaiters, first, socks}) EXPECT_TRUE(frame.ExistsInDB());
}

// Every accessory is shown by another part: the last part, acting for the section, goes too.
TEST_F(dtpPageItemSectionLayersTest, TheLastPartLeftOverIsDeletedAsWell) {
    const UIDRef socks = part("P-1004");
    const UIDRef gaiters = part("P-1005");
    const UIDRef poles = part("P-1020");
    const UIDRef last = part("P-1999");

    EXPECT_TRUE(actOnLastPart(dtpPageItem::kUpdateValues));

    EXPECT_FALSE(last.ExistsInDB());
    for (const UIDRef& frame : {socks, gaiters, poles}) EXPECT_TRUE(frame.ExistsInDB());
}

// Values not to be updated: every part keeps its own object, gone or not, and only moves to
// the new version; nothing is added or deleted.
TEST_F(dtpPageItemSectionLayersTest, WithoutValueUpdatesEveryPartKeepsItsObject) {
    const UIDRef gaiters = part("P-1005");
    const UIDRef gone = part("P-1999");

    EXPECT_TRUE(actOnLastPart(dtpPageItem::kDontUpdateValues));

    EXPECT_EQ(objectOfTag(gaiters), "P-1005");
    EXPECT_EQ(objectOfTag(gone), "P-1999");
    for (const UIDRef& frame : {gaiters, gone}) {
        EXPECT_TRUE(frame.ExistsInDB());
        EXPECT_EQ(dataOf(frame).getMasterVersionObjectID(), L"V-UK");
    }
}

// The boot no longer has accessories: the other parts go, the last stays as the section's
// placeholder, moved to the new version.
TEST_F(dtpPageItemSectionLayersTest, ASectionThatReferencesNothingKeepsOnlyItsLastPart) {
    ASSERT_TRUE(session.server->state().catalogue.modify([](karnsim::Catalogue& catalogue) {
        catalogue.findObject("P-1001")->references.clear();
    }));
    const UIDRef first = part("P-1004");
    const UIDRef last = part("P-1005");

    EXPECT_TRUE(actOnLastPart(dtpPageItem::kUpdateValues));

    EXPECT_FALSE(first.ExistsInDB());
    ASSERT_TRUE(last.ExistsInDB());
    EXPECT_EQ(dataOf(last).getMasterVersionObjectID(), L"V-UK");
    EXPECT_EQ(objectOfTag(last), "P-1005");
}

// Only the last part acts for the section.
TEST_F(dtpPageItemSectionLayersTest, APartBeforeTheLastDoesNothing) {
    const UIDRef first = part("P-1999");
    const UIDRef last = part("P-1004");

    EXPECT_TRUE(inKARNLogicUtils::createPageItem(first)->processTemplateSectionLayerAction(
        otherToUK(), false, dtpPageItem::kUpdateValues));

    for (const UIDRef& frame : {first, last}) {
        EXPECT_EQ(storyOf(frame), "Name: {X}\\r");
        EXPECT_EQ(dataOf(frame).getMasterVersionObjectID(), L"V-BASE");
    }
}

// An item whose versions keep no new version names them in its traces.
TEST_F(dtpPageItemSectionLayersTest, ARelinkTracesTheVersionsItLeavesUnmapped) {
    dtpVersionDetail uk;
    uk.versionID = L"V-UK";
    uk.context = dtpContextID(L"EN");
    const UIDRef frame = text.TextFrame(0, PMRect(10, 100, 300, 150), "Text", 1, PMRect(), "Other");
    bind(frame, [](dtpKARNPageItemDataHolder& data) {
        data.versionSet = {L"V-A", L"V-C"};
        data.masterVersionObjectID = L"V-A";
    });
    dtpUpdateOptions options = dtpUpdateOptions::everything(false);
    options.fVersionChange = 1;

    const std::string log = loggedWhile([&] {
        inKARNLogicUtils::createPageItem(frame)->relinkDocument({}, {{L"V-A", uk}, {L"V-B", uk}}, options);
    });

    EXPECT_NE(log.find("applied version not mapped V-C on layer Other"), std::string::npos) << log;
    EXPECT_NE(log.find("relinkDocument is leaving 1 versions unmapped"), std::string::npos) << log;
    EXPECT_NE(log.find("appliedVersions V-C; V-UK vs V-A; V-B"), std::string::npos) << log;
    EXPECT_EQ(dataOf(frame).versionSet, (std::set<std::wstring>{L"V-C", L"V-UK"}));
    EXPECT_EQ(dataOf(frame).getMasterVersionObjectID(), L"V-UK");
}

}  // namespace dtppageitemsectionlayerstest
