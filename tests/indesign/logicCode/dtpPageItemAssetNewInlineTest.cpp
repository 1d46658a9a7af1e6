// Images placed inline through the generic new graphic item over the host's adapters: the
// anchored frame sized by the asset's transformation link, the sizing the request asks of
// the placement, the asset lent to the asset cache while it is placed, and a frame made once.

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpAssetDetail.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPageItemAssetNew.h"
#include "generic/dtpPageItemText.h"
#include "host/doc/IHierarchy.h"
#include "host/text/IInlineData.h"
#include "host/text/ITextModel.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemAssetNewHelper.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace dtppageitemassetnewinlinetest {

using logictest::LogicDocumentFixture;

namespace {

using SizeOption = dtpKARNPageItemDataHolder::AssetSizeOption;

// A new graphic item that keeps what it was asked to place instead of placing it.
class RecordingAssetNew : public dtpPageItemAssetNew {
public:
    RecordingAssetNew() : dtpPageItemAssetNew(std::make_unique<inKARNPageItemAssetNewHelper>()) {}

    bool place(dtpPlaceData& request) override {
        requests.push_back(request);
        lentWhilePlacing = lentAssets();
        return false;
    }
    static int lentAssets() {
        int lent = 0;
        for (const auto& entry : dtpObjectRetrievalInterface::it()->fAssetCache) {
            for (const dtpAssetDetail& asset : entry.second) lent += asset.name == L"IMG-7" ? 1 : 0;
        }
        return lent;
    }

    std::vector<dtpPlaceData> requests;
    int lentWhilePlacing = -1;
};

dtpAssetDetail assetWith(const std::wstring& transformation) {
    dtpAssetDetail asset;
    asset.name = L"IMG-7";
    asset.referenceType = dtpAttribID(L"MainImage");
    asset.object = dtpKARNObjectRef(L"IMG-7", L"Asset");
    asset.transformation = transformation;
    return asset;
}

class dtpPageItemAssetNewInlineTest : public LogicDocumentFixture {
protected:
    dtpPageItemAssetNewInlineTest() {
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        builder.Build();
        frame = text.TextFrame(0, PMRect(20, 100, 300, 200), "ab");
        EXPECT_EQ(text.GetLastError(), "");
        item = inKARNLogicUtils::createPageItem(frame);
    }
    ~dtpPageItemAssetNewInlineTest() override { dtpObjectRetrievalInterface::it()->clearPrefetchCache(false); }

    dtpPageItemText* textItem() const { return dynamic_cast<dtpPageItemText*>(item.get()); }
    long anchors() {
        InterfacePtr<ITextModel> model = Query<ITextModel>(text.Story(frame));
        const std::u32string characters = model->GetText(0, model->TotalLength());
        return std::count(characters.begin(), characters.end(), U'\uFFFC');
    }
    static TextIndex anchorOf(const UIDRef& graphic) {
        InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(graphic);
        if (!hierarchy) return -1;
        InterfacePtr<IInlineData> inlineData = Query<IInlineData>(graphic.GetDataBase(), hierarchy->GetParentUID());
        return inlineData ? inlineData->GetTextIndex() : -1;
    }

    UIDRef frame;
    std::unique_ptr<dtpPageItem> item;
};

struct InlineCase {
    const char* name;
    std::wstring link;
    double width;
    double height;
    int option;
};
void PrintTo(const InlineCase& c, std::ostream* out) {
    *out << c.name;
}

class dtpPageItemAssetNewInlineSizeTest : public dtpPageItemAssetNewInlineTest,
                                          public ::testing::WithParamInterface<InlineCase> {};

}  // namespace

// The caller's option stands only when the link sizes nothing; a link fits the graphic to
// the one side it gives, or scales it into the frame when it gives both or neither differs.
TEST_P(dtpPageItemAssetNewInlineSizeTest, TheLinkSizesTheFrameAndChoosesTheFit) {
    const InlineCase& c = GetParam();
    ASSERT_NE(textItem(), nullptr);
    RecordingAssetNew graphic;

    ASSERT_TRUE(graphic.createInline(textItem(), 1, dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), L"V-UK",
                                     assetWith(c.link), SizeOption{7}, 80.0));

    ASSERT_NE(graphic.getPageItemHelper(), nullptr);
    ASSERT_NE(graphic.getPageItemAssetHelper(), nullptr);
    const UIDRef made = graphic.getPageItemHelper()->getFrameUIDRef();
    EXPECT_EQ(anchorOf(made), 1);
    const PMRect bounds = inKARNPageItemHelper::getLocation(made);
    EXPECT_DOUBLE_EQ(bounds.Width(), c.width);
    EXPECT_DOUBLE_EQ(bounds.Height(), c.height);

    ASSERT_EQ(graphic.requests.size(), 1u);
    dtpPlaceData& request = graphic.requests[0];
    EXPECT_EQ(request.assetSizeOption, c.option);
    EXPECT_DOUBLE_EQ(request.assetSizeValue, 80.0);
    EXPECT_EQ(request.context.id, L"EN");
    EXPECT_EQ(request.versionObjectIDs, std::vector<std::wstring>{L"V-UK"});
    EXPECT_EQ(request.getObjectRef(), dtpKARNObjectRef(L"IMG-7", L"Asset"));
    EXPECT_EQ(request.getAttribID().id, L"MainImage");
    EXPECT_EQ(request.getTextType(), dtpPlaceData::ASSET_TEXT);
    EXPECT_EQ(graphic.lentWhilePlacing, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Links, dtpPageItemAssetNewInlineSizeTest,
    ::testing::Values(InlineCase{"WidthOnly", L"karn://Asset?width=120", 120, 50, 0},
                      InlineCase{"HeightOnly", L"karn://Asset?height=80", 50, 80, 1},
                      InlineCase{"Both", L"karn://Asset?width=120&height=80", 120, 80, 4},
                      InlineCase{"BothGivenAsFifty", L"karn://Asset?width=50&height=50", 50, 50, 4},
                      InlineCase{"NoSize", L"karn://Asset?scale=3", 50, 50, 7},
                      InlineCase{"NoLink", L"", 50, 50, 7}),
    [](const ::testing::TestParamInfo<InlineCase>& info) { return std::string(info.param.name); });

TEST_F(dtpPageItemAssetNewInlineTest, TheFrameIsMadeOnceAndTakesTheWorkspace) {
    ASSERT_NE(textItem(), nullptr);
    RecordingAssetNew graphic;
    ASSERT_TRUE(graphic.createInline(textItem(), 1, dtpContextID(L"EN"), dtpWorkspaceID(L"Proof"), L"",
                                     assetWith(L""), SizeOption{5}, 100.0));
    EXPECT_EQ(graphic.getKARNPageItemData().workspace.id, L"Proof");
    ASSERT_EQ(graphic.requests.size(), 1u);
    EXPECT_TRUE(graphic.requests[0].versionObjectIDs.empty());
    // The lent asset went back after placing.
    EXPECT_EQ(RecordingAssetNew::lentAssets(), 0);

    // A second call, and a plain create, make nothing more.
    EXPECT_TRUE(graphic.createInline(textItem(), 0, dtpContextID(L"EN"), dtpWorkspaceID(L"Proof"), L"",
                                     assetWith(L""), SizeOption{5}, 100.0));
    EXPECT_TRUE(graphic.create());
    EXPECT_EQ(graphic.requests.size(), 1u);
    EXPECT_EQ(anchors(), 1);

    // Without a frame to anchor in nothing is made and nothing placed; the item may try again.
    RecordingAssetNew orphan;
    EXPECT_FALSE(orphan.createInline(nullptr, 1, dtpContextID(L"EN"), dtpWorkspaceID(), L"", assetWith(L""),
                                     SizeOption{5}, 100.0));
    EXPECT_TRUE(orphan.requests.empty());
    EXPECT_EQ(orphan.getPageItemHelper(), nullptr);
    EXPECT_TRUE(orphan.createInline(textItem(), 0, dtpContextID(L"EN"), dtpWorkspaceID(), L"", assetWith(L""),
                                    SizeOption{5}, 100.0));
    EXPECT_EQ(anchors(), 2);
}

}  // namespace dtppageitemassetnewinlinetest
