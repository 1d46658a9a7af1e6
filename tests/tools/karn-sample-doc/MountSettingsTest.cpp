// The sample's page-mount settings as auto-pagination asks for them: SEC-FOOT's products through
// the modular product template, SEC-CAMP's picked up from their finished layout of last year,
// SEC-PACK's balanced over the columns until its last product.

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpMount.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpKARNStringUtils.h"
#include "tests/indesign/logicCode/SampleServerSession.h"

#include <gtest/gtest.h>

#include <string>

namespace mountsettingstest {

namespace {

class MountSettingsSample : public ::testing::Test {
protected:
    dtpMount::Response settingsFor(const std::wstring& product, const std::wstring& section, long pageNumber)
    {
        dtpMount::Request request;
        request.object = dtpKARNObjectRef(product, L"Product");
        request.section = dtpKARNObjectRef(section, L"PublicationSection");
        request.version.versionID = L"V-BASE";
        request.version.context = dtpContextID(L"EN");
        request.version.workspace = dtpDBInterface::getMainWorkspaceID();
        request.pageNumber = pageNumber;
        return dtpObjectRetrievalInterface::it()->getMountSettings(request, {}, true);
    }

    logictest::SampleServerSession server;
};

TEST_F(MountSettingsSample, TheFootwearFlowsThroughTheModularTemplateWithItsSplitSizes)
{
    const dtpMount::Response response = settingsFor(L"P-1003", L"SEC-FOOT", 2);
    ASSERT_TRUE(response.isOK()) << dtpKARNStringUtils::toUTF8(response.status);
    EXPECT_EQ(response.minPages, 2);
    EXPECT_EQ(response.justify, dtpMount::JustifyOption{1});
    EXPECT_NE(response.endOfSectionPageSide, 0);
    EXPECT_EQ(response.docSectionID, L"SEC-FOOT");
    ASSERT_EQ(response.infos.size(), 1u);
    const dtpMount::Info& info = response.infos[0];
    EXPECT_EQ(info.mountType, 1) << "modular";
    EXPECT_EQ(info.mountObject.object.objectID, L"TPL-MODULES");
    EXPECT_EQ(info.position, dtpMount::Position{1}) << "the top of a column";
    EXPECT_EQ(info.columnHandling, 2) << "the server's column handling model 1";
    EXPECT_GT(info.gap, 0);
    EXPECT_DOUBLE_EQ(info.minFirstSplitSize, 72);
    EXPECT_DOUBLE_EQ(info.minLastSplitSize, 36);
}

TEST_F(MountSettingsSample, TheCampingIsPickedUpFromLastYearsLayoutAtTheTopOfALeftPage)
{
    const dtpMount::Response response = settingsFor(L"P-1011", L"SEC-CAMP", 2);
    ASSERT_TRUE(response.isOK()) << dtpKARNStringUtils::toUTF8(response.status);
    EXPECT_EQ(response.justify, dtpMount::JustifyOption{2});
    EXPECT_EQ(response.continuationNotesSpread, 2);
    EXPECT_EQ(response.continuationNotesPosition, dtpMount::ContinuationNotesPosition{1});
    ASSERT_EQ(response.infos.size(), 1u);
    const dtpMount::Info& info = response.infos[0];
    EXPECT_EQ(info.mountType, 2) << "layout pickup";
    EXPECT_EQ(info.mountObject.object.objectID, L"DOC-CAMP-2023");
    EXPECT_EQ(info.position, dtpMount::Position{3});
}

// Settings for one object answer it before its section's: the gaiters get more room above them
// on a right page only, and the trekking poles are not mounted at all.
TEST_F(MountSettingsSample, SomeObjectsAreAnsweredOnTheirOwn)
{
    const struct {
        const char* what;
        const wchar_t* product;
        const wchar_t* section;
        long pageNumber;
        int mountType;
        double gap;
    } cases[] = {
        {"gaiters on a right page", L"P-1005", L"SEC-FOOT", 3, 1, 12},
        {"gaiters on a left page", L"P-1005", L"SEC-FOOT", 2, 1, 6},
        {"another product on a right page", L"P-1003", L"SEC-FOOT", 3, 1, 6},
        {"trekking poles", L"P-1020", L"SEC-CAMP", 2, 3, 0},
        {"another camping product", L"P-1019", L"SEC-CAMP", 2, 2, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const dtpMount::Response response = settingsFor(c.product, c.section, c.pageNumber);
        ASSERT_TRUE(response.isOK()) << dtpKARNStringUtils::toUTF8(response.status);
        ASSERT_EQ(response.infos.size(), 1u);
        EXPECT_EQ(response.infos[0].mountType, c.mountType);
        EXPECT_DOUBLE_EQ(response.infos[0].gap, c.gap);
    }
}

// The backpacks are balanced over the columns with a gap below the balanced block; the trekking
// poles after them keep the page's columns, which ends the balanced run before them.
TEST_F(MountSettingsSample, TheBackpacksAreBalancedUntilTheTrekkingPoles)
{
    const struct {
        const char* what;
        const wchar_t* product;
        int columnHandling;
        double balanceGap;
    } cases[] = {
        {"first backpack", L"P-1016", 3, 4},
        {"last backpack", L"P-1019", 3, 4},
        {"trekking poles", L"P-1020", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const dtpMount::Response response = settingsFor(c.product, L"SEC-PACK", 1);
        ASSERT_TRUE(response.isOK()) << dtpKARNStringUtils::toUTF8(response.status);
        EXPECT_EQ(response.docSectionID, L"SEC-PACK");
        ASSERT_EQ(response.infos.size(), 1u);
        const dtpMount::Info& info = response.infos[0];
        EXPECT_EQ(info.mountType, 1) << "modular";
        EXPECT_EQ(info.mountObject.object.objectID, L"TPL-MODULES");
        EXPECT_EQ(info.position, dtpMount::Position{0}) << "flowing down the columns";
        EXPECT_EQ(info.columnHandling, c.columnHandling);
        EXPECT_DOUBLE_EQ(info.balanceGap, c.balanceGap);
    }
}

}  // namespace

}  // namespace mountsettingstest
