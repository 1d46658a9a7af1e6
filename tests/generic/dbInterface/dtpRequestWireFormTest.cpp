// What a retrieval request and its selector tree send: the request records the adaptors build.

#include "generic/dbInterface/dtpObjDetailSoapAdaptor.h"

#include "tests/generic/dbInterface/RequestRecordText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtprequestwireformtest {

namespace {

dtpObjectDetailRequest bareRequest() {
    return dtpObjectDetailRequest(dtpWorkspaceID(L"w"), dtpContextID(L"c"), dtpKARNObjectRef(), dtpContextID(), L"",
                                  L"");
}

dtpAttribID priced(const std::wstring& id, int priceNumber) {
    return dtpAttribID(id, priceNumber);
}

const obj__AttribSelector* selectionFor(const obj__ObjectSelector& selector, const std::string& attribID) {
    for (const obj__AttribSelector* selection : selector.attribSelectors) {
        if (selection->attribID == attribID) return selection;
    }
    return nullptr;
}

// The selector of the request below as it was sent when every selection had an adaptor of its own.
const char* const kManySelectionsText =
    "<selector assetForm=\"0\" getAllAttr=\"false\" getAllAsset=\"false\" tableForm=\"0\" getDefaultTemplate=\"false\" getPriceTemplate=\"false\" versionListRequest=\"0\">"
    "<attribSelectors termItem=\"0\" valueMode=\"0\" refTargetObjectTypeID=\"Product\"><attribID>attr0</attribID><refTargetObjectID/></attribSelectors>"
    "<attribSelectors termItem=\"3\" valueMode=\"1\" refTargetObjectTypeID=\"Product\"><attribID>attr0</attribID><priceNumber>1</priceNumber><transformation>t7</transformation><refTargetObjectID>target7</refTargetObjectID></attribSelectors>"
    "<attribSelectors termItem=\"0\" valueMode=\"0\" refTargetObjectTypeID=\"Product\"><attribID>attr1</attribID><priceNumber>2</priceNumber><refTargetObjectID/></attribSelectors>"
    "<attribSelectors termItem=\"1\" valueMode=\"1\" refTargetObjectTypeID=\"Product\"><attribID>attr1</attribID><priceNumber>1</priceNumber><transformation>t1</transformation><referenceID>ref1</referenceID><refTargetObjectID>target1</refTargetObjectID></attribSelectors>"
    "<attribSelectors termItem=\"2\" valueMode=\"0\" refTargetObjectTypeID=\"Product\"><attribID>attr2</attribID><priceNumber>2</priceNumber><transformation>t2</transformation><refTargetObjectID/></attribSelectors>"
    "<attribSelectors termItem=\"1\" valueMode=\"1\" refTargetObjectTypeID=\"Product\"><attribID>attr2</attribID><transformation>t9</transformation><refTargetObjectID>target9</refTargetObjectID></attribSelectors>"
    "<attribSelectors termItem=\"2\" valueMode=\"0\" refTargetObjectTypeID=\"Product\"><attribID>attr3</attribID><priceNumber>1</priceNumber><transformation>t10</transformation><refTargetObjectID/></attribSelectors>"
    "<attribSelectors termItem=\"3\" valueMode=\"1\" refTargetObjectTypeID=\"Product\"><attribID>attr3</attribID><transformation>t3</transformation><refTargetObjectID>target3</refTargetObjectID></attribSelectors>"
    "<attribSelectors termItem=\"0\" valueMode=\"0\" refTargetObjectTypeID=\"Product\"><attribID>attr4</attribID><priceNumber>1</priceNumber><refTargetObjectID/></attribSelectors>"
    "<attribSelectors termItem=\"3\" valueMode=\"1\" refTargetObjectTypeID=\"Product\"><attribID>attr4</attribID><priceNumber>2</priceNumber><transformation>t11</transformation><referenceID>ref11</referenceID><refTargetObjectID>target11</refTargetObjectID></attribSelectors>"
    "<attribSelectors termItem=\"1\" valueMode=\"1\" refTargetObjectTypeID=\"Product\"><attribID>attr5</attribID><priceNumber>2</priceNumber><transformation>t5</transformation><refTargetObjectID>target5</refTargetObjectID></attribSelectors>"
    "<attribSelectors termItem=\"2\" valueMode=\"0\" refTargetObjectTypeID=\"Product\"><attribID>attr6</attribID><transformation>t6</transformation><referenceID>ref6</referenceID><refTargetObjectID/></attribSelectors>"
    "<attribSelectors termItem=\"0\" valueMode=\"0\" refTargetObjectTypeID=\"\"><attribID>colour</attribID><refTypeID>accessories</refTypeID><refTargetObjectID/></attribSelectors>"
    "<objectSelector assetForm=\"0\" getAllAttr=\"false\" getAllAsset=\"false\" tableForm=\"0\" getDefaultTemplate=\"false\" getPriceTemplate=\"false\" versionListRequest=\"0\">"
    "<attribSelectors termItem=\"0\" valueMode=\"0\" refTargetObjectTypeID=\"\"><attribID>name</attribID><priceNumber>1</priceNumber><priceNumber>4</priceNumber><refTargetObjectID/></attribSelectors><refTypeID>accessories</refTypeID><nodeFilterID/></objectSelector>"
    "<attributeGroups><attributeGroupID>group</attributeGroupID>"
    "<attribSelectors termItem=\"0\" valueMode=\"0\" refTargetObjectTypeID=\"\"><attribID>w</attribID><refTargetObjectID/></attribSelectors>"
    "<attribSelectors termItem=\"0\" valueMode=\"0\" refTargetObjectTypeID=\"\"><attribID>x</attribID><refTargetObjectID/></attribSelectors></attributeGroups><nodeFilterID/></selector>";

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST(ObjDetailSoapDataAdaptor, RequestWithoutSelector) {
    const dtpObjectDetailRequest request = bareRequest();
    ObjDetailSoapDataAdaptor adaptor(request);
    const obj__ObjectDetailRetriever* record = adaptor.getData();
    EXPECT_EQ(record->format, "InDesign");
    EXPECT_EQ(record->selector, nullptr);
    EXPECT_EQ(record->versionObjectID, nullptr);
    EXPECT_EQ(record->planID, nullptr);
    ASSERT_NE(record->objectID, nullptr);
    ASSERT_NE(record->objectTypeID, nullptr);
    EXPECT_EQ(*record->objectID, "");
    EXPECT_EQ(*record->objectTypeID, "");
    EXPECT_EQ(record->contextID, "c");
    EXPECT_EQ(record->workspaceID, "w");
    EXPECT_EQ(record->displayContextID, "");

    const std::string text = requestRecordText(*record, "retriever");
    EXPECT_TRUE(contains(text, "format=\"InDesign\"")) << text;
    EXPECT_TRUE(contains(text, "<objectID></objectID>") || contains(text, "<objectID/>")) << text;
    EXPECT_TRUE(contains(text, "<displayContextID")) << text;
    EXPECT_FALSE(contains(text, "<selector")) << text;
    EXPECT_FALSE(contains(text, "<versionObjectID")) << text;
    EXPECT_FALSE(contains(text, "<planID")) << text;

    ObjDetailSoapDataAdaptor withoutFormat(request, false);
    EXPECT_EQ(withoutFormat.getData()->format, "");
    EXPECT_TRUE(contains(requestRecordText(*withoutFormat.getData(), "retriever"), "format=\"\""));
}

TEST(ObjDetailSoapDataAdaptor, IdentityAsUTF8) {
    const dtpObjectDetailRequest request(dtpWorkspaceID(L"w\u00e4"), dtpContextID(L"c"),
                                         dtpKARNObjectRef(L"p\u20ac", L"Product"), dtpContextID(L"dc"), L"v1", L"pl");
    ObjDetailSoapDataAdaptor adaptor(request);
    const obj__ObjectDetailRetriever* record = adaptor.getData();
    EXPECT_EQ(record->workspaceID, "w\xc3\xa4");
    EXPECT_EQ(*record->objectID, "p\xe2\x82\xac");
    EXPECT_EQ(*record->objectTypeID, "Product");
    ASSERT_NE(record->versionObjectID, nullptr);
    EXPECT_EQ(*record->versionObjectID, "v1");
    ASSERT_NE(record->planID, nullptr);
    EXPECT_EQ(*record->planID, "pl");
    EXPECT_EQ(record->displayContextID, "dc");
}

TEST(ObjDetailSelectorSoapDataAdaptor, RootSelectorFlagsAndEmptyNodeFilter) {
    dtpObjectDetailRequest request = bareRequest();
    dtpObjectDetailSelector* root = request.setGetObjectDetails();
    root->getAllAttr = true;
    root->assetForm = 4;
    root->tableForm = 2;
    root->getDefaultTemplate = true;
    ObjDetailSoapDataAdaptor adaptor(request);
    const obj__ObjectSelector* selector = adaptor.getData()->selector;
    ASSERT_NE(selector, nullptr);
    EXPECT_TRUE(selector->getAllAttr);
    EXPECT_FALSE(selector->getAllAsset);
    EXPECT_EQ(selector->assetForm, 4);
    EXPECT_EQ(selector->tableForm, 2);
    EXPECT_TRUE(selector->getDefaultTemplate);
    EXPECT_FALSE(selector->getPriceTemplate);
    ASSERT_NE(selector->versionListRequest, nullptr);
    EXPECT_EQ(*selector->versionListRequest, 0) << "sent also when 0";
    ASSERT_NE(selector->nodeFilterID, nullptr);
    EXPECT_EQ(*selector->nodeFilterID, "");
    EXPECT_EQ(selector->refTypeID, nullptr);
    EXPECT_TRUE(selector->attribSelectors.empty());
    EXPECT_TRUE(selector->objectSelector.empty());

    const std::string text = requestRecordText(*adaptor.getData(), "retriever");
    EXPECT_TRUE(contains(text, "versionListRequest=\"0\"")) << text;
    EXPECT_TRUE(contains(text, "<nodeFilterID")) << text;
}

TEST(ObjDetailSelectorSoapDataAdaptor, AttributeSelections) {
    dtpObjectDetailRequest request = bareRequest();
    dtpObjectDetailSelector* root = request.setGetObjectDetails();
    root->attribSelectors = {priced(L"A", 0), priced(L"A", 2), priced(L"A", 5), priced(L"B", 0),
                             dtpAttribID::Factory::createExportData()};
    dtpAttribID full(L"C", 0, dtpTransformation::ID(L"upper"));
    full.setSourceRef(L"accessories", L"onlyNew");
    full.setAttributeRef(L"link");
    full.attributeRef.targetObject = dtpKARNObjectRef(L"t", L"Product");
    full.termProperty = 2;
    full.valueMode = 1;
    root->attribSelectors.insert(full);

    ObjDetailSoapDataAdaptor adaptor(request);
    const obj__ObjectSelector& selector = *adaptor.getData()->selector;
    ASSERT_EQ(selector.attribSelectors.size(), 3u) << "A once, B, C; never the export data";

    const obj__AttribSelector* a = selectionFor(selector, "A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->priceNumber, (std::vector<int>{2, 5}));
    EXPECT_EQ(a->transformation, nullptr);
    EXPECT_EQ(a->refTypeID, nullptr);
    EXPECT_EQ(a->referenceID, nullptr);
    ASSERT_NE(a->refTargetObjectID, nullptr);
    EXPECT_EQ(*a->refTargetObjectID, "");
    ASSERT_NE(a->refTargetObjectTypeID, nullptr);
    EXPECT_EQ(*a->refTargetObjectTypeID, "");
    ASSERT_NE(a->termItem, nullptr);
    EXPECT_EQ(*a->termItem, 0);
    ASSERT_NE(a->valueMode, nullptr);

    const obj__AttribSelector* b = selectionFor(selector, "B");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->priceNumber.empty()) << "price number 0 adds nothing";

    const obj__AttribSelector* c = selectionFor(selector, "C");
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->transformation, nullptr);
    EXPECT_EQ(*c->transformation, "upper");
    ASSERT_NE(c->refTypeID, nullptr);
    EXPECT_EQ(*c->refTypeID, "accessories");
    ASSERT_NE(c->referenceID, nullptr);
    EXPECT_EQ(*c->referenceID, "link");
    EXPECT_EQ(*c->refTargetObjectID, "t");
    EXPECT_EQ(*c->refTargetObjectTypeID, "Product");
    EXPECT_EQ(*c->termItem, 2);
    EXPECT_EQ(*c->valueMode, 1);

    const std::string text = requestRecordText(*adaptor.getData(), "retriever");
    EXPECT_FALSE(contains(text, "onlyNew")) << "the node filter of an attribute is not sent";
    EXPECT_FALSE(contains(text, "pseudoExportData")) << text;

    dtpObjectDetailRequest exportOnly = bareRequest();
    exportOnly.setGetObjectDetails()->attribSelectors = {dtpAttribID::Factory::createExportData()};
    ObjDetailSoapDataAdaptor exportAdaptor(exportOnly);
    EXPECT_TRUE(exportAdaptor.getData()->selector->attribSelectors.empty());
}

// Selections of every selector of a tree, many to a selector and each with parts of its own, built
// together and written as one record: each sends its own texts, in attribute order.
TEST(ObjDetailSelectorSoapDataAdaptor, ManySelectionsSendTheirOwnTextsInOrder) {
    dtpObjectDetailRequest request = bareRequest();
    dtpObjectDetailSelector* root = request.setGetObjectDetails();
    for (int i = 0; i < 12; ++i) {
        dtpAttribID attrib(L"attr" + std::to_wstring(i % 7), i % 3, dtpTransformation::ID(i % 4 == 0 ? L"" : L"t" + std::to_wstring(i)));
        if (i % 5 == 1) attrib.setAttributeRef(L"ref" + std::to_wstring(i));
        attrib.attributeRef.targetObject = dtpKARNObjectRef(i % 2 == 0 ? L"" : L"target" + std::to_wstring(i), L"Product");
        attrib.termProperty = i % 4;
        attrib.valueMode = i % 2;
        root->attribSelectors.insert(attrib);
    }
    dtpAttribID referenced(L"colour");
    referenced.setSourceRef(L"accessories", L"");
    root->attribSelectors.insert(referenced);
    root->getSelector(dtpAttribID::SourceRefID(L"accessories", L""))->attribSelectors = {priced(L"name", 1),
                                                                                          priced(L"name", 4)};
    root->attribGroupSelectors = {dtpAttribGroupSelector{L"group", {priced(L"x", 2), dtpAttribID(L"w")}}};

    ObjDetailSoapDataAdaptor adaptor(request);
    const std::string text = requestRecordText(*adaptor.getData(), "retriever");
    const std::size_t start = text.find("<selector");
    const std::size_t end = text.find("</selector>");
    ASSERT_NE(start, std::string::npos) << text;
    ASSERT_NE(end, std::string::npos) << text;
    EXPECT_EQ(text.substr(start, end + std::string("</selector>").size() - start), kManySelectionsText);
}

TEST(ObjDetailSelectorSoapDataAdaptor, TablesAssetsAndGroups) {
    dtpObjectDetailRequest request = bareRequest();
    dtpObjectDetailSelector* root = request.setGetObjectDetails();
    root->tableIDs = {dtpAttribID(L"prices"), dtpAttribID::Factory::createObjectName(),
                      dtpAttribID::Factory::createObjectID(), dtpAttribID(L"features")};
    const dtpAttribID assetType = dtpAttribID::Factory::createAsset(dtpAttribID::SourceRefID());
    root->assetSelectors = {
        dtpAssetSelector(assetType, dtpKARNObjectRef(), L""),
        dtpAssetSelector(assetType, dtpKARNObjectRef(L"a1", L""), L""),
        dtpAssetSelector(assetType, dtpKARNObjectRef(L"a2", L"Asset"), L"3"),
    };
    root->attribGroupSelectors = {dtpAttribGroupSelector{L"g\u00e4", {priced(L"x", 3), dtpAttribID(L"y")}},
                                  dtpAttribGroupSelector{L"h", {}}};

    ObjDetailSoapDataAdaptor adaptor(request);
    const obj__ObjectSelector& selector = *adaptor.getData()->selector;
    EXPECT_EQ(selector.tableIDs, (std::vector<std::string>{"features", "prices"}));

    ASSERT_EQ(selector.assetRefTypes.size(), 3u);
    for (const obj__AssetSelector* asset : selector.assetRefTypes) {
        EXPECT_EQ(asset->referenceType, "varel.asset.content");
    }
    const obj__AssetSelector* emptyTarget = selector.assetRefTypes[0];
    EXPECT_EQ(emptyTarget->refObjectID, nullptr);
    EXPECT_EQ(emptyTarget->refObjectTypeID, nullptr);
    EXPECT_EQ(emptyTarget->refObjectVersion, nullptr);
    const obj__AssetSelector* idOnly = selector.assetRefTypes[1];
    EXPECT_EQ(idOnly->refObjectID, nullptr) << "an object without a type is empty";
    EXPECT_EQ(idOnly->refObjectTypeID, nullptr);
    const obj__AssetSelector* whole = selector.assetRefTypes[2];
    ASSERT_NE(whole->refObjectID, nullptr);
    EXPECT_EQ(*whole->refObjectID, "a2");
    EXPECT_EQ(*whole->refObjectTypeID, "Asset");
    ASSERT_NE(whole->refObjectVersion, nullptr);
    EXPECT_EQ(*whole->refObjectVersion, "3");

    ASSERT_EQ(selector.attributeGroups.size(), 2u);
    const obj__AttributeGroupSelector& group = *selector.attributeGroups[0];
    EXPECT_EQ(group.attributeGroupID, "g\xc3\xa4");
    ASSERT_EQ(group.attribSelectors.size(), 2u);
    EXPECT_EQ(group.attribSelectors[0]->attribID, "x");
    EXPECT_TRUE(group.attribSelectors[0]->priceNumber.empty()) << "groups send no price numbers";
    EXPECT_EQ(group.attribSelectors[1]->attribID, "y");
    EXPECT_TRUE(selector.attributeGroups[1]->attribSelectors.empty());

    const std::string text = requestRecordText(*adaptor.getData(), "retriever");
    EXPECT_FALSE(contains(text, "pseudoObject")) << text;
}

TEST(dtpObjSrcSelMapSoapArrayHolder, ChildSelectorsCarryTheirReferenceTypeOrNone) {
    dtpObjectDetailRequest request = bareRequest();
    dtpObjectDetailSelector* root = request.setGetObjectDetails();
    dtpObjectDetailSelector* referenced = root->getSelector(dtpAttribID::SourceRefID(L"X", L""));
    referenced->getAllAttr = true;
    dtpObjectDetailSelector* filtered = root->getSelector(std::wstring(L"F"));
    filtered->versionListRequest = 1;
    dtpObjectDetailSelector* nested = filtered->getSelector(dtpAttribID::SourceRefID(L"Y", L"G"));
    nested->attribSelectors = {dtpAttribID(L"name")};
    root->getSelector(std::wstring());

    ObjDetailSoapDataAdaptor adaptor(request);
    const obj__ObjectSelector& selector = *adaptor.getData()->selector;
    // Key order: the children pseudo source ("varel...") after "X".
    ASSERT_EQ(selector.objectSelector.size(), 3u);

    const obj__ObjectSelector& byReference = *selector.objectSelector[0];
    ASSERT_NE(byReference.refTypeID, nullptr);
    EXPECT_EQ(*byReference.refTypeID, "X");
    EXPECT_EQ(*byReference.nodeFilterID, "");
    EXPECT_TRUE(byReference.getAllAttr);
    EXPECT_EQ(*byReference.versionListRequest, 0);

    const obj__ObjectSelector& plainChildren = *selector.objectSelector[1];
    EXPECT_EQ(plainChildren.refTypeID, nullptr);
    EXPECT_EQ(*plainChildren.nodeFilterID, "");

    const obj__ObjectSelector& filteredChildren = *selector.objectSelector[2];
    EXPECT_EQ(filteredChildren.refTypeID, nullptr);
    EXPECT_EQ(*filteredChildren.nodeFilterID, "F");
    EXPECT_EQ(*filteredChildren.versionListRequest, 1);
    ASSERT_EQ(filteredChildren.objectSelector.size(), 1u);
    const obj__ObjectSelector& grandchild = *filteredChildren.objectSelector[0];
    ASSERT_NE(grandchild.refTypeID, nullptr);
    EXPECT_EQ(*grandchild.refTypeID, "Y");
    EXPECT_EQ(*grandchild.nodeFilterID, "G");
    ASSERT_EQ(grandchild.attribSelectors.size(), 1u);
    EXPECT_EQ(grandchild.attribSelectors[0]->attribID, "name");

    const std::string text = requestRecordText(*adaptor.getData(), "retriever");
    EXPECT_FALSE(contains(text, "pseudoChildren")) << text;
    EXPECT_TRUE(contains(text, "<refTypeID>Y</refTypeID>")) << text;
}

TEST(ObjDetailSoapArrayHolder, OneRecordPerRequestInListOrder) {
    std::vector<dtpObjectDetailRequest> requests;
    for (int i = 0; i < 5; ++i) {
        requests.emplace_back(dtpWorkspaceID(L"w"), dtpContextID(L"c"),
                              dtpKARNObjectRef(L"p" + std::to_wstring(i), L"Product"), dtpContextID(), L"", L"");
        requests.back().setGetChildren()->attribSelectors.insert(dtpAttribID(L"name"));
    }
    ObjDetailSoapArrayHolder holder(requests, false);
    const std::vector<obj__ObjectDetailRetriever>& records = holder.getVector();
    ASSERT_EQ(records.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(*records[i].objectID, "p" + std::to_string(i));
        EXPECT_EQ(records[i].format, "");
        ASSERT_NE(records[i].selector, nullptr);
        EXPECT_EQ(records[i].selector->objectSelector[0]->attribSelectors[0]->attribID, "name");
    }
    EXPECT_EQ(&holder.getVector(), &records);

    ObjDetailSoapArrayHolder none((std::vector<dtpObjectDetailRequest>()));
    EXPECT_TRUE(none.getVector().empty());
}

}  // namespace dtprequestwireformtest
