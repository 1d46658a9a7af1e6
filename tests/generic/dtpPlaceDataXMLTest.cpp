#include "generic/dtpPlaceData.h"

#include "generic/dtpKARNStringUtils.h"
#include "tests/generic/LoggedOutput.h"

#include <gtest/gtest.h>

#include <string>

namespace dtpplacedataxmltest {

namespace {

const dtpKARNObjectRef kProduct(L"p1", L"Product");

std::wstring text(const dtpPlaceData& request) {
    return request.toXMLElement().toString(dtpXMLElement::Hierarchy);
}

std::string utf8(const std::wstring& wide) {
    return dtpKARNStringUtils::toUTF8(wide);
}

}  // namespace

TEST(dtpPlaceDataXML, ANewRequestWritesOnlyItsTwoNonZeroValues) {
    const dtpPlaceData request;
    EXPECT_EQ(text(request), L"<placedata assetsizeoption=\"4\" continuationNotesSpreadNo=\"1\" />");
    const dtpPlaceData read(request.toXMLElement());
    EXPECT_EQ(read.assetSizeOption, 4);
    EXPECT_EQ(read.continuationNotesSpreadNo, 1);
    EXPECT_TRUE(read == request);

    // Absent keys read as zero, not as the initial values.
    const dtpPlaceData bare(std::wstring(L"<placedata />"));
    EXPECT_EQ(bare.assetSizeOption, 0);
    EXPECT_EQ(bare.continuationNotesSpreadNo, 0);
}

TEST(dtpPlaceDataXML, EveryWrittenFieldSurvivesTheText) {
    dtpPlaceData request;
    request.setMountOptions(true, true, true, 2.5);
    request.preMountGapAdjust = -1.25;
    request.setDeleteBefore(2);
    request.setAttrDefaultText(L"n/a \"<>\"");
    request.setDeleteAfter(3);
    request.setRepeatSeparator(L", ");
    request.overrideDefaultTemplate = true;
    request.assetSizeOption = 5;
    request.assetSizeValue = 80;
    request.forceUpdate = true;
    request.addVersionObjectID(L"V7");
    request.setDestLocation(dtpLocation{12.5, 300});
    request.mountSource = L"product.indt";
    request.mountType = dtpPlaceData::TEMPLATE_FILE;
    request.setSectionInfo(dtpKARNObjectRef(L"sec", L"PublicationSection"), 6);
    request.useContinuationNotes(nullptr, 4, dtpMount::ContinuationNotesPosition{1});
    request.layer = L"Eng";
    dtpAttribID price(L"price", 2, dtpTransformation::ID(L"rounded"));
    price.setSourceRef(L"accessories", L"");
    price.termProperty = 1;
    price.valueMode = 3;
    request.appendItem(kProduct, price, dtpPlaceData::ATTRIBUTE_TEXT);
    request.appendItem(dtpKARNObjectRef(L"p2", L"Product"), dtpAttribID(L"img"), dtpPlaceData::ASSET_TEXT);

    const std::wstring written = text(request);
    const dtpPlaceData read(written);
    EXPECT_TRUE(read == request) << utf8(written);
    EXPECT_EQ(read.mountType, dtpPlaceData::TEMPLATE_FILE);
    EXPECT_EQ(read.layer, L"Eng");
    EXPECT_EQ(read.continuationNotesPosition, 1);
    EXPECT_EQ(text(read), written);
}

TEST(dtpPlaceDataXML, ItemsAreWrittenAsObjectplaceAndAttribplace) {
    dtpPlaceData request;
    request.appendItem(kProduct);
    dtpAttribID attribute(L"name", 1);
    attribute.setSourceRef(L"src", L"filter");
    attribute.setAttributeRef(L"aref");
    request.appendItem(kProduct, attribute, dtpPlaceData::VALUE_TEXT, dtpAttribID(L"ref"));
    EXPECT_EQ(text(request), L"<placedata assetsizeoption=\"4\" continuationNotesSpreadNo=\"1\" >"
                             L"<objectplace ><objectref O=\"p1\" OT=\"Product\" /></objectplace>"
                             L"<attribplace A=\"name\" PN=\"1\" SR=\"src\" texttype=\"6\" >"
                             L"<objectref O=\"p1\" OT=\"Product\" /></attribplace></placedata>");

    // The first kind decides: the attribute item is not read back.
    const dtpPlaceData read(text(request));
    ASSERT_EQ(read.items.size(), 1u);
    EXPECT_EQ(read.items[0].objectRef, kProduct);
    EXPECT_EQ(read.items[0].textType, dtpPlaceData::OBJECT_TEXT);
}

TEST(dtpPlaceDataXML, OnlyTheLastVersionObjectIDIsKept) {
    dtpPlaceData request;
    request.addVersionObjectID(L"V1");
    request.addVersionObjectID(L"V2");
    EXPECT_EQ(request.toXMLElement().getAttrValue(L"versionid"), L"V2");
    EXPECT_EQ(dtpPlaceData(request.toXMLElement()).versionObjectIDs, std::vector<std::wstring>{L"V2"});
}

TEST(dtpPlaceDataXML, ZeroValuesAreLeftOutAndReadBackAsZero) {
    dtpPlaceData request;
    request.setDestLocation(dtpLocation{0, 0});
    request.multiPlaceGap = 0;
    request.setAttrDefaultText(L"");
    const dtpXMLElement element = request.toXMLElement();
    for (const wchar_t* key : {L"x", L"y", L"multiplacegap", L"defaulttext", L"versionid", L"mountType"}) {
        EXPECT_FALSE(element.hasAttrKey(key)) << utf8(key);
    }
    const dtpPlaceData read(element);
    EXPECT_EQ(read.destLocation.x, 0);
    EXPECT_EQ(read.destLocation.y, 0);
    EXPECT_TRUE(read.getAttrDefaultText().empty());
}

TEST(dtpPlaceDataXML, MisshapenItemsAreSkippedWithAWarning) {
    const std::wstring written =
        L"<placedata ><attribplace texttype=\"1\" A=\"a\" ><objectref O=\"1\" OT=\"t\" /><objectref O=\"2\" OT=\"t\" />"
        L"</attribplace><objectplace ><objectref O=\"3\" OT=\"t\" /></objectplace>"
        L"<attribplace texttype=\"2\" A=\"b\" ><objectref O=\"4\" OT=\"t\" /></attribplace></placedata>";
    std::string logged;
    const std::string all = loggedWhile([&] {
        const dtpPlaceData read(written);
        ASSERT_EQ(read.items.size(), 1u);
        EXPECT_EQ(read.items[0].objectRef, dtpKARNObjectRef(L"4", L"t"));
        EXPECT_EQ(read.items[0].attribID.id, L"b");
        EXPECT_EQ(read.items[0].textType, dtpPlaceData::ASSET_TEXT);
    });
    EXPECT_NE(all.find("attribplace has wrong child element count 2"), std::string::npos) << all;

    const std::string objectWarning = loggedWhile([] {
        const dtpPlaceData read(std::wstring(L"<placedata ><objectplace /><objectplace ><objectref O=\"3\" OT=\"t\" />"
                                             L"</objectplace></placedata>"));
        EXPECT_EQ(read.items.size(), 1u);
    });
    EXPECT_NE(objectWarning.find("objectplace has wrong child element count 0"), std::string::npos) << objectWarning;

    // A child that is not an object reference gives an empty object.
    const dtpPlaceData other(std::wstring(L"<placedata ><objectplace ><ref O=\"3\" OT=\"t\" /></objectplace></placedata>"));
    ASSERT_EQ(other.items.size(), 1u);
    EXPECT_TRUE(other.items[0].objectRef.objectID.empty());
}

TEST(dtpPlaceDataXML, TheAutopageMountObjectIsReadButNeverWritten) {
    const dtpPlaceData read(std::wstring(
        L"<placedata autopageMountObject=\"m1\" autopageMountObjectType=\"Publication\" mountSource=\"t\" />"));
    EXPECT_EQ(read.autopageMountObject, dtpKARNObjectRef(L"m1", L"Publication"));
    EXPECT_EQ(read.mountSource, L"t");
    const dtpXMLElement written = read.toXMLElement();
    EXPECT_FALSE(written.hasAttrKey(L"autopageMountObject"));
    EXPECT_FALSE(written.hasAttrKey(L"autopageMountObjectType"));
}

TEST(dtpPlaceDataXML, AnythingButPlacedataGivesTheInitialRequest) {
    for (const wchar_t* wrong : {L"", L"placedata", L"<PlaceData assetsizeoption=\"9\" />",
                                 L"<placedataX assetsizeoption=\"9\" />", L"<placedata assetsizeoption=\"9\""}) {
        const dtpPlaceData read{std::wstring(wrong)};
        EXPECT_TRUE(read == dtpPlaceData()) << utf8(wrong);
        EXPECT_EQ(read.assetSizeOption, 4) << utf8(wrong);
    }
}

TEST(dtpPlaceDataXML, TheSectionIndexIsWrittenAsA32BitNumber) {
    dtpPlaceData request;
    request.sectionIndex = 4294967297ul;  // 2^32 + 1
    EXPECT_EQ(request.toXMLElement().getAttrValue(L"sectionNth"), L"1");
}

}  // namespace dtpplacedataxmltest
