#include "generic/dtpPlaceData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace dtpplacedatatest {

namespace {

const dtpKARNObjectRef kProduct(L"p1", L"Product");

dtpVersionDetail version(const std::wstring& id) {
    dtpVersionDetail detail;
    detail.versionID = id;
    detail.context = dtpContextID(L"vc");
    detail.workspace = dtpWorkspaceID(L"vw");
    detail.layerMappings[L"Text"] = dtpVersionDetail::Mapping(L"EngText", id, dtpContextID(L"vc"), dtpWorkspaceID());
    return detail;
}

dtpPagePlaceData page(double top, double bottom) {
    dtpPagePlaceData model;
    model.top = top;
    model.bottom = bottom;
    return model;
}

}  // namespace

TEST(dtpPlaceData, ANewRequestHasTheInitialValues) {
    const dtpPlaceData request;
    EXPECT_FALSE(request.snapToColumn || request.placeInGalley || request.useFreeSpace ||
                 request.overrideDefaultTemplate || request.forceUpdate || request.dontUpdateValue ||
                 request.fixedPosition || request.placeExportConfiguration || request.getRequireAll());
    EXPECT_EQ(request.assetSizeOption, 4);
    EXPECT_EQ(request.tagType, dtpPlaceData::NO_TAG);
    EXPECT_EQ(request.continuationNotesSpreadNo, 1);
    EXPECT_EQ(request.continuationNotesDocument, nullptr);
    EXPECT_EQ(request.mountType, dtpPlaceData::NO_TEMPLATE);
    EXPECT_EQ(request.layerMissmatchState, dtpPlaceData::LAYERS_NOT_TESTED);
    EXPECT_TRUE(request.pagePlaceData.leftPage);
    EXPECT_TRUE(request.pagePlaceData.columns.empty());
    EXPECT_TRUE(request.items.empty());
}

TEST(dtpPlaceData, InitResetsTheWorkingValuesButKeepsTheContent) {
    dtpPlaceData request;
    request.appendItem(kProduct);
    request.mountSource = L"tpl";
    request.cellLeft = 5;
    request.setAttrDefaultText(L"n/a");
    request.setDeleteBefore(2);
    request.itemLimit = 3;
    request.itemCursor = 1;
    request.assetSizeOption = 9;
    request.columnBalancing.columnHandlingModel = 3;
    request.columnBalancing.currentBalancePage = 4;
    request.pagePlaceData.columns.resize(2);
    request.continuationNotesSpreadNo = 5;
    request.init();
    EXPECT_EQ(request.itemLimit, 0);
    EXPECT_EQ(request.itemCursor, 0u);
    EXPECT_EQ(request.assetSizeOption, 4);
    EXPECT_EQ(request.getDeleteBefore(), 0);
    EXPECT_EQ(request.continuationNotesSpreadNo, 1);
    EXPECT_EQ(request.columnBalancing.columnHandlingModel, 0);
    EXPECT_EQ(request.columnBalancing.currentBalancePage, 4) << "working state is not a setting";
    EXPECT_TRUE(request.pagePlaceData.columns.empty());
    EXPECT_EQ(request.items.size(), 1u);
    EXPECT_EQ(request.mountSource, L"tpl");
    EXPECT_EQ(request.cellLeft, 5);
    EXPECT_EQ(request.getAttrDefaultText(), L"n/a");
}

TEST(dtpPlaceData, InitForAContextOrAVersionStartsANewItemList) {
    dtpPlaceData request;
    request.appendItem(kProduct);
    request.itemCursor = 1;
    request.addVersionObjectID(L"v0");
    request.layerMissmatchState = dtpPlaceData::LAYERS_MISMATCH;
    request.itemLimit = 2;

    dtpPlaceData forVersion = request;
    forVersion.init(version(L"V1"));
    EXPECT_TRUE(forVersion.items.empty());
    EXPECT_EQ(forVersion.itemCursor, 0u);
    EXPECT_EQ(forVersion.layerMissmatchState, dtpPlaceData::LAYERS_NOT_TESTED);
    EXPECT_EQ(forVersion.versionObjectIDs, std::vector<std::wstring>{L"V1"});
    EXPECT_EQ(forVersion.versionDetail.toString(), version(L"V1").toString());
    EXPECT_EQ(forVersion.itemLimit, 2);

    dtpPlaceData forEmptyVersion = request;
    forEmptyVersion.init(dtpVersionDetail());
    EXPECT_TRUE(forEmptyVersion.versionObjectIDs.empty());

    dtpPlaceData forContext = request;
    forContext.init(dtpContextID(L"ctx"));
    EXPECT_TRUE(forContext.items.empty());
    EXPECT_TRUE(forContext.versionObjectIDs.empty());
    EXPECT_EQ(forContext.itemLimit, 0);
    EXPECT_EQ(forContext.context.id, L"ctx");
    EXPECT_EQ(forContext.layerMissmatchState, dtpPlaceData::LAYERS_NOT_TESTED);
}

TEST(dtpPlaceData, PerItemOperationsWorkOnTheCursorAndNothingPastTheEnd) {
    dtpPlaceData request;
    request.appendItem(kProduct, dtpAttribID(L"name"), dtpPlaceData::ATTRIBUTE_TEXT, dtpAttribID(L"ref"));
    request.appendItem(kProduct, dtpAttribID(L"table"), dtpPlaceData::TABLE_TEXT);
    EXPECT_EQ(request.getAttribID().id, L"name");
    EXPECT_EQ(request.getReferenceID().id, L"ref");
    request.attribIsTemplate();
    EXPECT_EQ(request.getTextType(), dtpPlaceData::ATTRIBUTE_AS_TEMPLATE_TEXT);
    request.setPriceNumber(3);
    request.setTransformationID(dtpTransformation::ID(L"upper"));
    EXPECT_EQ(request.getAttribID().priceNumber, 3);
    EXPECT_EQ(request.getAttribID().transformation.id, L"upper");

    request.itemCursor = 1;
    request.attribIsTemplate();
    EXPECT_EQ(request.getTextType(), dtpPlaceData::TABLE_TEXT);
    EXPECT_EQ(request.getTableID().id, L"table");
    EXPECT_TRUE(request.getReferenceID().empty());
    request.setReferenceSource(L"varel.pseudoTemplateSectionReference");
    EXPECT_EQ(request.getAttribID().attributeRef.id, L"varel.pseudoTemplateSectionReference");
    EXPECT_TRUE(request.getAttribID().sourceRef.empty());
    request.setReferenceSource(L"accessories");
    EXPECT_EQ(request.getAssetID().sourceRef.id, L"accessories");
    EXPECT_TRUE(request.getAssetID().sourceRef.nodeFilter.empty());

    request.itemCursor = 2;
    EXPECT_EQ(request.getTextType(), dtpPlaceData::OBJECT_TEXT);
    EXPECT_TRUE(request.getObjectRef().objectID.empty());
    EXPECT_TRUE(request.getAttribID().empty());
    request.setPriceNumber(9);
    request.setReferenceSource(L"x");
    request.attribIsTemplate();
    EXPECT_EQ(request.items[0].attribID.priceNumber, 3);
    EXPECT_EQ(request.items[1].attribID.sourceRef.id, L"accessories");
    EXPECT_EQ(request.getAttribID().priceNumber, 0) << "the shared empty value stays empty";

    request.clearItemList();
    EXPECT_TRUE(request.items.empty());
    EXPECT_EQ(request.itemCursor, 0u);
}

TEST(dtpPlaceData, VersionObjectIDsAndVariants) {
    dtpPlaceData request;
    request.layerMissmatchState = dtpPlaceData::LAYERS_MISMATCH;
    request.addVersionObjectID(L"");
    EXPECT_TRUE(request.versionObjectIDs.empty());
    EXPECT_EQ(request.layerMissmatchState, dtpPlaceData::LAYERS_NOT_TESTED);
    request.addVersionObjectID(L"v");
    request.addVersionObjectID(L"v");
    EXPECT_EQ(request.versionObjectIDs, (std::vector<std::wstring>{L"v", L"v"}));

    request.variantCursor = 7;
    EXPECT_TRUE(request.getFirstVariant().layer.empty());
    EXPECT_EQ(request.variantCursor, 7u);
    request.addVariant(L"L1", L"V1", dtpContextID(L"c1"));
    request.addVariant(L"L2", L"V2", dtpContextID(L"c2"));
    EXPECT_EQ(request.getFirstVariant().layer, L"L1");
    EXPECT_EQ(request.variantCursor, 0u);
    EXPECT_EQ(request.getNextVariant().context.id, L"c2");
    EXPECT_TRUE(request.getNextVariant().versionID.empty());

    request.setVersionDetail(version(L"V9"));
    EXPECT_EQ(request.versionDetail.layerMappings.size(), 1u);
    request.clearVersionDetail();
    EXPECT_EQ(request.versionDetail.toString(), dtpVersionDetail().toString());
}

TEST(dtpPlaceData, TheDestinationMovesByAGapWithinThePage) {
    const struct {
        double y;
        double gap;
        double newY;
        double moved;
    } down[] = {{700, 50, 719.999, 19.999}, {700, 10, 710, 10}, {700, 20, 720, 20}, {700, -30, 670, -30}};
    for (const auto& c : down) {
        dtpPlaceData request;
        request.setDestLocation(dtpLocation{5, c.y});
        const double moved = request.increaseDestLocationByGap(page(20, 720), c.gap);
        EXPECT_NEAR(request.destLocation.y, c.newY, 1e-9) << c.gap;
        EXPECT_NEAR(moved, c.moved, 1e-9) << c.gap;
        EXPECT_EQ(request.destLocation.x, 5);
    }

    dtpPlaceData request;
    request.setDestLocation(dtpLocation{0, 30});
    request.decreaseDestLocationByGap(page(20, 720), 20);
    EXPECT_EQ(request.destLocation.y, 20);
    request.setDestLocation(dtpLocation{0, 300});
    request.decreaseDestLocationByGap(page(20, 720), 20);
    EXPECT_EQ(request.destLocation.y, 280);
}

TEST(dtpPlaceData, SettersOfPlacementAndSection) {
    dtpPlaceData request;
    request.setMountOptions(true, true, true, 4.5);
    EXPECT_TRUE(request.snapToColumn && request.placeInGalley && request.useFreeSpace);
    EXPECT_EQ(request.multiPlaceGap, 4.5);

    request.setSectionInfo(dtpKARNObjectRef(L"s1", L"PublicationSection"), 12);
    EXPECT_EQ(request.sectionObjectID, L"s1");
    EXPECT_EQ(request.sectionIndex, 12u);

    request.useContinuationNotes(nullptr, 3, dtpMount::ContinuationNotesPosition{1});
    EXPECT_EQ(request.continuationNotesSpreadNo, 3);
    EXPECT_EQ(request.continuationNotesPosition, 1);
}

TEST(dtpPlaceData, AssignmentLeavesTheWorkingStateOfTheTarget) {
    dtpPlaceData source;
    source.appendItem(kProduct);
    source.itemLimit = 5;
    source.mountType = dtpPlaceData::SERVER_LAYOUT;
    source.setRepeatSeparator(L", ");
    source.setRequireAll(true);
    source.repeatOptions.setOddLineStyle(L"odd");
    source.columnBalancing.columnHandlingModel = 3;
    source.columnBalancing.firstMountObject = kProduct;
    source.columnBalancing.balanceStartX = 11;
    source.columnBalancing.currentBalancePage = 2;
    source.pagePlaceData.columns.resize(3);
    source.priceTemplateRef = kProduct;
    source.startAtPoint = true;
    source.startOffsetX = 4;
    source.startOffsetY = 6;
    source.fTemplateColumnModel.columns.resize(2);
    source.fInitialPageColumnModel.columns.resize(1);
    source.addVariant(L"L", L"V", dtpContextID());
    source.versionList.push_back(version(L"V1"));

    const dtpPlaceData copy(source);
    EXPECT_EQ(copy.itemLimit, 5);
    EXPECT_EQ(copy.columnBalancing.balanceStartX, 11);
    EXPECT_EQ(copy.pagePlaceData.columns.size(), 3u);
    EXPECT_EQ(copy.priceTemplateRef, kProduct);
    EXPECT_TRUE(copy.startAtPoint);
    EXPECT_EQ(copy.startOffsetX, 4);
    EXPECT_EQ(copy.startOffsetY, 6);
    EXPECT_EQ(copy.fTemplateColumnModel.columns.size(), 2u);
    EXPECT_EQ(copy.fInitialPageColumnModel.columns.size(), 1u);

    dtpPlaceData target;
    target.itemLimit = 1;
    target.columnBalancing.balanceStartX = 7;
    target.columnBalancing.currentBalancePage = 9;
    target = source;
    EXPECT_EQ(target.itemLimit, 1);
    EXPECT_EQ(target.columnBalancing.balanceStartX, 7);
    EXPECT_EQ(target.columnBalancing.currentBalancePage, 9);
    EXPECT_TRUE(target.pagePlaceData.columns.empty());
    EXPECT_TRUE(target.priceTemplateRef.objectID.empty());
    EXPECT_FALSE(target.startAtPoint);
    EXPECT_EQ(target.startOffsetX, 0);
    EXPECT_EQ(target.startOffsetY, 0);
    EXPECT_TRUE(target.fTemplateColumnModel.columns.empty());
    EXPECT_TRUE(target.fInitialPageColumnModel.columns.empty());
    EXPECT_EQ(target.columnBalancing.columnHandlingModel, 3);
    EXPECT_EQ(target.columnBalancing.firstMountObject, kProduct);
    EXPECT_EQ(target.mountType, dtpPlaceData::SERVER_LAYOUT);
    EXPECT_EQ(target.getRepeatSeparator(), L", ");
    EXPECT_TRUE(target.getRequireAll());
    EXPECT_EQ(target.repeatOptions.getOddLineStyle(), L"odd");
    EXPECT_EQ(target.variants.size(), 1u);
    EXPECT_EQ(target.versionList.size(), 1u);
    EXPECT_TRUE(target == source);
}

TEST(dtpPlaceData, EqualityIgnoresHowAndWhereThePlacementGoesOn) {
    dtpPlaceData base;
    base.appendItem(kProduct, dtpAttribID(L"a"), dtpPlaceData::ATTRIBUTE_TEXT, dtpAttribID(L"r1"));

    using Change = std::function<void(dtpPlaceData&)>;
    const Change ignored[] = {
        [](dtpPlaceData& r) { r.mountType = dtpPlaceData::TEMPLATE_FILE; },
        [](dtpPlaceData& r) { r.layer = L"other"; },
        [](dtpPlaceData& r) { r.addVariant(L"L", L"V", dtpContextID()); },
        [](dtpPlaceData& r) { r.items[0].referenceID = dtpAttribID(L"r2"); },
        [](dtpPlaceData& r) { r.forceUpdate = true; },
        [](dtpPlaceData& r) { r.itemLimit = 4; },
        [](dtpPlaceData& r) { r.setVersionDetail(version(L"V")); },
        [](dtpPlaceData& r) { r.continuationNotesSpreadNo = 2; },
        [](dtpPlaceData& r) { r.columnBalancing.balanceStartX = 3; },
    };
    const Change counted[] = {
        [](dtpPlaceData& r) { r.items[0].attribID.priceNumber = 1; },
        [](dtpPlaceData& r) { r.items[0].textType = dtpPlaceData::VALUE_TEXT; },
        [](dtpPlaceData& r) { r.appendItem(kProduct); },
        [](dtpPlaceData& r) { r.mountSource = L"t"; },
        [](dtpPlaceData& r) { r.cellBottom = 1; },
        [](dtpPlaceData& r) { r.setDeleteAfter(1); },
        [](dtpPlaceData& r) { r.workspace = dtpWorkspaceID(L"w"); },
        [](dtpPlaceData& r) { r.repeatOptions.setNodeFilter(L"f"); },
        [](dtpPlaceData& r) { r.columnBalancing.outOfSpace = true; },
        [](dtpPlaceData& r) { r.placeExportConfiguration = true; },
        [](dtpPlaceData& r) { r.autopageMountObject = kProduct; },
    };
    for (const Change& change : ignored) {
        dtpPlaceData other = base;
        change(other);
        EXPECT_TRUE(other == base);
    }
    for (const Change& change : counted) {
        dtpPlaceData other = base;
        change(other);
        EXPECT_FALSE(other == base);
        EXPECT_FALSE(base == other);
    }

    dtpPlaceData nan = base;
    nan.multiPlaceGap = std::nan("");
    EXPECT_FALSE(nan == nan);
}

}  // namespace dtpplacedatatest
