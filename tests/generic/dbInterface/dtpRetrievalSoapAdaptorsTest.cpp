// The other request records of the object-retrieval service.

#include "generic/dbInterface/dtpRetrievalSoapAdaptors.h"

#include "tests/generic/dbInterface/RequestRecordText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtpretrievalsoapadaptorstest {

namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST(MountRequestSoapDataAdaptor, SendsTheLow32BitsOfThePageNumber) {
    dtpMount::Request request;
    request.object = dtpKARNObjectRef(L"p", L"Product");
    request.version.versionID = L"en";
    request.pageNumber = 4294967296L * 3 + 7;
    request.nthOnPage = 1;
    request.column = 2;
    request.nthInColumn = 3;
    request.section = dtpKARNObjectRef(L"s", L"PublicationSection");
    request.nthInSection = 4;
    request.previousErrorMessages = L"too wide";
    MountRequestSoapDataAdaptor adaptor(request);
    const obj__MountRequest* record = adaptor.getData();
    EXPECT_EQ(record->pageNumber, 7);
    EXPECT_EQ(record->versionID, "en");
    EXPECT_EQ(record->objectID, "p");
    EXPECT_EQ(record->objectTypeID, "Product");
    EXPECT_EQ(record->nthOnPage, 1);
    EXPECT_EQ(record->column, 2);
    EXPECT_EQ(record->nthInColumn, 3);
    EXPECT_EQ(record->sectionID, "s");
    EXPECT_EQ(record->nthInSection, 4);
    ASSERT_NE(record->processInternalID, nullptr);
    EXPECT_EQ(*record->processInternalID, "") << "always sent";
    ASSERT_NE(record->previousRequestErrorMessages, nullptr);
    EXPECT_EQ(*record->previousRequestErrorMessages, "too wide");
    EXPECT_FALSE(contains(requestRecordText(*record, "request"), "PublicationSection")) << "the section's type stays";

    dtpMount::Request high;
    high.pageNumber = 0xFFFFFFFFL;
    MountRequestSoapDataAdaptor highAdaptor(high);
    EXPECT_EQ(highAdaptor.getData()->pageNumber, -1);
}

TEST(TableMountRequestSoapDataAdaptor, CopiesEverything) {
    dtpTableMount::Request request;
    request.colWidths = {10.5, 20};
    request.rowHeights = {3};
    request.frameWidth = 100;
    request.frameHeight = 200;
    request.pageColumnHeight = 300;
    request.state = L"st\u00e4te";
    request.nextMountIsLeftPage = true;
    TableMountRequestSoapDataAdaptor adaptor(request);
    const obj__TableMounted* record = adaptor.getData();
    EXPECT_EQ(record->colWidths, request.colWidths);
    EXPECT_EQ(record->rowHeights, request.rowHeights);
    EXPECT_EQ(record->frameWidth, 100);
    EXPECT_EQ(record->frameHeight, 200);
    EXPECT_EQ(record->pageColumnHeight, 300);
    EXPECT_EQ(record->state, "st\xc3\xa4te");
    EXPECT_FALSE(record->mountedOnLeftPage);
    EXPECT_TRUE(record->nextMountIsLeftPage);
}

TEST(SearchSoapDataAdaptor, SearchUnderOnlyWhenSet) {
    dtpSearchParameters parameters;
    parameters.searchTypes = {3, 1, 2};
    parameters.searchString = L"bolt";
    parameters.caseSensitive = true;
    parameters.workspace = dtpWorkspaceID(L"w");
    parameters.firstResult = 10;
    parameters.resultCount = 20;
    SearchSoapDataAdaptor everywhere(parameters);
    const obj__SearchParameters* record = everywhere.getData();
    EXPECT_TRUE(record->caseSensitive);
    EXPECT_FALSE(record->searchFreeText);
    EXPECT_EQ(record->firstResult, 10);
    EXPECT_EQ(record->resultCount, 20);
    ASSERT_NE(record->contextID, nullptr);
    EXPECT_EQ(*record->contextID, "") << "always sent";
    EXPECT_EQ(*record->searchString, "bolt");
    EXPECT_EQ(*record->workspaceID, "w");
    EXPECT_EQ(record->searchUnder, nullptr);
    EXPECT_EQ(record->searchTypes, (std::vector<int>{3, 1, 2}));

    parameters.searchUnder = dtpKARNObjectRef(L"g", L"Classification");
    SearchSoapDataAdaptor below(parameters);
    ASSERT_NE(below.getData()->searchUnder, nullptr);
    EXPECT_EQ(below.getData()->searchUnder->objectID, "g");
    EXPECT_EQ(below.getData()->searchUnder->objectTypeID, "Classification");
    EXPECT_TRUE(contains(requestRecordText(*below.getData(), "search"), "<searchUnder")) << "writeable";

    parameters.searchUnder = dtpKARNObjectRef(L"g", L"");
    SearchSoapDataAdaptor halfSet(parameters);
    EXPECT_EQ(halfSet.getData()->searchUnder, nullptr);
}

TEST(PagePlanStateArrayHolder, NeverSendsTheState) {
    std::vector<dtpPagePlanState> states(2);
    states[0].pageNumber = 3;
    states[0].planID = L"plan1";
    states[0].planPath = L"Pub/Sec";
    states[0].state = 2;
    states[1].state = 0;
    PagePlanStateArrayHolder holder(states);
    const std::vector<obj__PagePlanState>& records = holder.getVector();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].pageNumber, 3);
    EXPECT_EQ(*records[0].planID, "plan1");
    EXPECT_EQ(*records[0].planPath, "Pub/Sec");
    EXPECT_EQ(records[1].pageNumber, -1);
    ASSERT_NE(records[1].planID, nullptr);
    EXPECT_EQ(*records[1].planID, "") << "always sent";
    for (const obj__PagePlanState& record : records) {
        EXPECT_EQ(record.state, nullptr);
        EXPECT_FALSE(contains(requestRecordText(record, "state"), "state=")) << "never the state";
    }
}

TEST(AssetDetailArrayHolder, SendsIdentityAndSizeOnly) {
    std::vector<dtpAssetDetail> assets(1);
    dtpAssetDetail& asset = assets[0];
    asset.name = L"front.jpg";
    asset.referenceType = dtpAttribID(L"picture");
    asset.content = {1, 2, 3};
    asset.object = dtpKARNObjectRef(L"a1", L"Asset");
    asset.objectVersion = L"3";
    asset.editDate.tm_year = 120;
    asset.relativePath = L"img/front.jpg";
    asset.width = 10;
    asset.height = 20;
    asset.transformation = L"t";
    AssetDetailArrayHolder holder(assets);
    ASSERT_EQ(holder.getVector().size(), 1u);
    const obj__AssetDetail& record = holder.getVector()[0];
    EXPECT_EQ(record.name, "front.jpg");
    EXPECT_EQ(record.refObjectID, "a1");
    EXPECT_EQ(record.refObjectTypeID, "Asset");
    EXPECT_EQ(record.refObjectVersion, "3");
    EXPECT_EQ(record.width, 10);
    EXPECT_EQ(record.height, 20);
    EXPECT_EQ(record.referenceType, "");
    EXPECT_EQ(record.editDate, "");
    EXPECT_EQ(record.relativePath, nullptr);
    EXPECT_TRUE(record.content.empty());
    EXPECT_EQ(record.transformation, nullptr);
    EXPECT_EQ(record.needsDownload, nullptr);
    EXPECT_EQ(record.size, nullptr);
    EXPECT_EQ(record.sizeString, nullptr);
}

}  // namespace dtpretrievalsoapadaptorstest
