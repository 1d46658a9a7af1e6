// Every operation of the twelve services, called through the client bindings over HTTP against
// the sample catalogue, answers a well-formed reply with the catalogue's data.

#include "SampleServerFixture.h"
#include "SoapClient.h"

#include "tools/karn-sim/Base64.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

namespace karnsim::test::soapoperationstest {
namespace {

// Binary mode keeps the image bytes unchanged on platforms that translate line ends. A path that
// cannot be opened gives an empty string rather than an error, so the mismatch shows up in the
// comparison that uses it.
std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The chunks hold bytes already decoded from base64 by the SOAP layer. Each is appended by its
// stated size, not as a C string, because image data may contain zero bytes; the order of the
// chunks is the order of the content.
std::string joined(const std::vector<xsd__base64Binary>& chunks)
{
    std::string bytes;
    for (const xsd__base64Binary& chunk : chunks) {
        bytes.append(reinterpret_cast<const char*>(chunk.__ptr), static_cast<size_t>(chunk.__size));
    }
    return bytes;
}

class KarnSimSoapOperations : public SampleServer {
protected:
    // Binding chooses the generated proxy class and service the name it is called under. The two
    // must belong together, and the names do not always look alike: ConvWS goes with
    // ConversionWSSoapBinding.
    template <class Binding>
    SoapClient<Binding> client(const char* service)
    {
        return SoapClient<Binding>(*fServer, service);
    }

    // The bindings each declare a user record of their own, such as attrib__UserDetail or
    // wfm__UserDetail, so the type is a parameter while the credentials stay the same.
    template <class Record>
    static Record user()
    {
        return userDetail<Record>(kUser, kPassword);
    }

    // A retriever for one object of the sample in context EN and workspace Main.
    static obj__ObjectDetailRetriever retriever(std::string& objectID, std::string& objectType,
                                                obj__ObjectSelector* selector)
    {
        // The record keeps the addresses of objectID, objectType and selector. That is why the
        // strings are taken by non-const reference, which rules out temporaries, and why the
        // caller must keep them alive until the request has been sent. The selector may be null.
        obj__ObjectDetailRetriever request;
        request.format = "InDesign";
        request.objectTypeID = &objectType;
        request.contextID = "EN";
        request.objectID = &objectID;
        request.selector = selector;
        request.workspaceID = "Main";
        return request;
    }
};

// The two names are not mere labels: the loop at the end of the test looks the captured request up
// by operation, compares its service, and matches the pair against the server's own list. They
// must be spelled as the server spells them.
struct OperationCase {
    std::string service;
    std::string operation;
    std::function<void()> call;
};

// The table is built first and its calls run afterwards, one by one against the same server, so a
// change made by one case is there for the next. The lambdas return nothing, as the ASSERT macros
// require. A failed ASSERT inside one leaves just that lambda, and the loop goes on to check the
// captured request.
TEST_F(KarnSimSoapOperations, EveryOperationAnswersFromTheSampleCatalogue)
{
    const std::vector<OperationCase> cases = {
        // ---- AttributeGroupWS ----
        {"AttributeGroupWS", "getAttributeGroup",
         [&] {
             auto c = client<AttributeGroupWSSoapBinding>("AttributeGroupWS");
             auto u = user<attrib__UserDetail>();
             attrib__getAttributeGroupResponse all;
             // The flag before the response separates the two calls of this case. With true the
             // reply is filled in below the first level: root group, then AG-All, then three
             // groups, the third of which carries four attribute details.
             ASSERT_EQ(c->attrib__getAttributeGroup(&u, "", "EN", "Main", true, all), SOAP_OK) << c.fault();
             ASSERT_NE(all._result, nullptr);
             EXPECT_EQ(all._result->id, "varel.rootAttributeGroup");
             ASSERT_EQ(all._result->attributeGroups.size(), 1u);
             EXPECT_EQ(all._result->attributeGroups[0]->id, "AG-All");
             ASSERT_EQ(all._result->attributeGroups[0]->attributeGroups.size(), 3u);
             EXPECT_EQ(all._result->attributeGroups[0]->attributeGroups[2]->attributeDetails.size(), 4u);
             attrib__getAttributeGroupResponse shallow;
             // With false the same three groups are named, but they arrive without their attribute
             // details.
             ASSERT_EQ(c->attrib__getAttributeGroup(&u, "AG-All", "EN", "Main", false, shallow), SOAP_OK);
             ASSERT_NE(shallow._result, nullptr);
             EXPECT_EQ(shallow._result->status, "OK");
             ASSERT_EQ(shallow._result->attributeGroups.size(), 3u);
             EXPECT_EQ(shallow._result->attributeGroups[0]->name, "Marketing");
             EXPECT_TRUE(shallow._result->attributeGroups[0]->attributeDetails.empty());
         }},
        {"AttributeGroupWS", "getAttributeDetails",
         [&] {
             auto c = client<AttributeGroupWSSoapBinding>("AttributeGroupWS");
             auto u = user<attrib__UserDetail>();
             attrib__StringArray ids;
             // An unknown id does not spoil the call. The reply keeps the order of the request, so
             // entry 0 describes A-Price and entry 1 carries the message about A-Nothing.
             ids.value = {"A-Price", "A-Nothing"};
             attrib__getAttributeDetailsResponse r;
             ASSERT_EQ(c->attrib__getAttributeDetails(&u, "EN", "Main", &ids, r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             ASSERT_EQ(r._result->attributeDetails.size(), 2u);
             EXPECT_EQ(r._result->attributeDetails[0]->name, "Price");
             EXPECT_EQ(r._result->attributeDetails[0]->status, "OK");
             EXPECT_EQ(r._result->attributeDetails[1]->status, "Unknown attribute A-Nothing");
         }},
        {"AttributeGroupWS", "getTransformations",
         [&] {
             auto c = client<AttributeGroupWSSoapBinding>("AttributeGroupWS");
             auto u = user<attrib__UserDetail>();
             attrib__getTransformationsResponse r;
             // Asks for the transformations of a single attribute, two for A-Price, where
             // getAllTransformations further down lists the four of the whole catalogue.
             ASSERT_EQ(c->attrib__getTransformations(&u, "EN", "Main", "A-Price", true, r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             EXPECT_EQ(r._result->status, "OK");
             ASSERT_EQ(r._result->Transforms.size(), 2u);
             EXPECT_EQ(r._result->Transforms[0]->id, "TR-EUR");
             EXPECT_EQ(r._result->Transforms[1]->name, "Price in GBP");
         }},
        {"AttributeGroupWS", "getRefAttributes",
         [&] {
             auto c = client<AttributeGroupWSSoapBinding>("AttributeGroupWS");
             auto u = user<attrib__UserDetail>();
             attrib__getRefAttributesResponse r;
             // The key here is a reference type, not an attribute or group: the reply lists the
             // attributes that belong to the reference itself, for Accessory the single A-Qty.
             ASSERT_EQ(c->attrib__getRefAttributes(&u, "EN", "Main", "Accessory", r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             ASSERT_EQ(r._result->attributeDetails.size(), 1u);
             EXPECT_EQ(r._result->attributeDetails[0]->id, "A-Qty");
         }},
        {"AttributeGroupWS", "getAllTransformations",
         [&] {
             auto c = client<AttributeGroupWSSoapBinding>("AttributeGroupWS");
             auto u = user<attrib__UserDetail>();
             attrib__getAllTransformationsResponse r;
             ASSERT_EQ(c->attrib__getAllTransformations(&u, "EN", "Main", r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             ASSERT_EQ(r._result->transforms.size(), 4u);
             // Picked by position, so adding a transformation to the sample ahead of it would
             // shift this check.
             const attrib__TransformationInfo& thumb = *r._result->transforms[3];
             EXPECT_EQ(thumb.transID, "TR-Thumb");
             ASSERT_EQ(thumb.appliesTo.size(), 2u);
             // Optional elements arrive as pointers that may be null. Asserting first ends the
             // case cleanly where the next line would otherwise read through a null pointer. The
             // same pair of steps recurs throughout the table.
             ASSERT_NE(thumb.appliesTo[1]->typeIsAttr, nullptr);
             // False marks typeID as the name of an object type rather than an attribute, which
             // fits the value Asset checked next.
             EXPECT_FALSE(*thumb.appliesTo[1]->typeIsAttr);
             EXPECT_EQ(thumb.appliesTo[1]->typeID, "Asset");
         }},
        {"AttributeGroupWS", "getPathToAttribute",
         [&] {
             auto c = client<AttributeGroupWSSoapBinding>("AttributeGroupWS");
             auto u = user<attrib__UserDetail>();
             attrib__getPathToAttributeResponse r;
             // The reply has the shape of the group tree, cut down to the one branch that leads to
             // the attribute. AG-All has three groups in the first case but a single one here, and
             // AG-Commercial shows A-Price alone although getObjectList finds two attributes in
             // it.
             ASSERT_EQ(c->attrib__getPathToAttribute(&u, "EN", "Main", "A-Price", r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             EXPECT_EQ(r._result->id, "varel.rootAttributeGroup") << "paths start at the root group";
             ASSERT_EQ(r._result->attributeGroups.size(), 1u);
             EXPECT_EQ(r._result->attributeGroups[0]->id, "AG-All");
             ASSERT_EQ(r._result->attributeGroups[0]->attributeGroups.size(), 1u);
             const attrib__AttributeGroupDetail& commercial = *r._result->attributeGroups[0]->attributeGroups[0];
             EXPECT_EQ(commercial.id, "AG-Commercial");
             ASSERT_EQ(commercial.attributeDetails.size(), 1u);
             EXPECT_EQ(commercial.attributeDetails[0]->id, "A-Price");
         }},
        {"AttributeGroupWS", "getPathToAttributeGroup",
         [&] {
             auto c = client<AttributeGroupWSSoapBinding>("AttributeGroupWS");
             auto u = user<attrib__UserDetail>();
             attrib__getPathToAttributeGroupResponse r;
             // The path works as for an attribute but ends at the group itself, which is why the
             // last group is expected to have no groups below it.
             ASSERT_EQ(c->attrib__getPathToAttributeGroup(&u, "EN", "Main", "AG-Technical", r), SOAP_OK);
             ASSERT_NE(r._result, nullptr);
             ASSERT_EQ(r._result->attributeGroups.size(), 1u);
             ASSERT_EQ(r._result->attributeGroups[0]->attributeGroups.size(), 1u);
             EXPECT_EQ(r._result->attributeGroups[0]->attributeGroups[0]->id, "AG-Technical");
             EXPECT_TRUE(r._result->attributeGroups[0]->attributeGroups[0]->attributeGroups.empty());
         }},
        // ---- AuthenticationWS ----
        {"AuthenticationWS", "authenticate",
         [&] {
             auto c = client<AuthenticationWSSoapBinding>("AuthenticationWS");
             auto u = user<auth__UserDetail>();
             auth__authenticateResponse r;
             ASSERT_EQ(c->auth__authenticate(&u, r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             EXPECT_EQ(r._result->status, "OK");
             EXPECT_EQ(r._result->version, "8.0.0");
             EXPECT_EQ(r._result->build, "8.0.0.412");
             EXPECT_EQ(r._result->defaultAssetPath, "/srv/karn/assets");
             // The size is asserted before entries 1 and 3 are read, so a shorter list stops the
             // case instead of indexing past its end.
             ASSERT_EQ(r._result->configValues.size(), 4u);
             EXPECT_EQ(r._result->configValues[1]->name, "DTPSettingsTableSkipEmptyCellEntry");
             EXPECT_EQ(r._result->configValues[3]->name, "PrimaryImage");
             EXPECT_EQ(r._result->configValues[1]->value, "N");
         }},
        {"AuthenticationWS", "getConfigSetting",
         [&] {
             auto c = client<AuthenticationWSSoapBinding>("AuthenticationWS");
             auto u = user<auth__UserDetail>();
             auth__getConfigSettingResponse known;
             ASSERT_EQ(c->auth__getConfigSetting(&u, "DTPPagePreviewImage", known), SOAP_OK) << c.fault();
             ASSERT_NE(known._result, nullptr);
             EXPECT_EQ(known._result->status, "OK");
             EXPECT_EQ(known._result->value, "enabled");
             auth__getConfigSettingResponse unknown;
             // An unknown setting is no SOAP fault: the call returns SOAP_OK and the status text
             // carries the problem. Checking the return code alone would therefore miss it.
             ASSERT_EQ(c->auth__getConfigSetting(&u, "NoSuchSetting", unknown), SOAP_OK);
             ASSERT_NE(unknown._result, nullptr);
             EXPECT_EQ(unknown._result->status, "Unknown configuration setting NoSuchSetting");
         }},
        // ---- ContextWS, ConvWS ----
        {"ContextWS", "getContextList",
         [&] {
             auto c = client<ContextWSSoapBinding>("ContextWS");
             auto u = user<context__UserDetail>();
             context__getContextListResponse r;
             ASSERT_EQ(c->context__getContextList(&u, r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             // Two contexts are in the sample. The first, EN, is the one that the other cases pass
             // along as their context.
             ASSERT_EQ(r._result->value.size(), 2u);
             EXPECT_EQ(r._result->value[0]->id, "EN");
             EXPECT_EQ(r._result->value[0]->name, "English");
             EXPECT_EQ(r._result->value[0]->status, "OK");
             EXPECT_EQ(r._result->value[0]->locale, "en_GB");
         }},
        {"ConvWS", "getConvDetail",
         [&] {
             // The service name is ConvWS although the generated class is named after Conversion.
             auto c = client<ConversionWSSoapBinding>("ConvWS");
             auto u = user<conv__UserDetail>();
             conv__getConvDetailResponse r;
             ASSERT_EQ(c->conv__getConvDetail(&u, "InDesign", r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             ASSERT_EQ(r._result->value.size(), 8u);
             // The list is in order of convNo, which starts at one: position 2 holds number 3.
             const conv__ConvDetail& bold = *r._result->value[2];
             EXPECT_EQ(bold.name, "b");
             EXPECT_EQ(bold.convNo, 3);
             ASSERT_NE(bold.convStart, nullptr);
             EXPECT_EQ(*bold.convStart, "<ct:Bold>");
             ASSERT_NE(bold.wrapInTags, nullptr);
             EXPECT_TRUE(*bold.wrapInTags);
             // A conversion without an end text leaves the element out, so the pointer is null and
             // not a pointer to an empty string.
             EXPECT_EQ(r._result->value[0]->convStop, nullptr);
             conv__getConvDetailResponse other;
             // A format without conversions gives a result with an empty list. The result itself
             // must still be there, which is asserted before the list is read.
             ASSERT_EQ(c->conv__getConvDetail(&u, "OtherFormat", other), SOAP_OK);
             ASSERT_NE(other._result, nullptr);
             EXPECT_TRUE(other._result->value.empty());
         }},
        // ---- ObjectRetrievalWS ----
        {"ObjectRetrievalWS", "getObjectList",
         [&] {
             auto c = client<ObjectRetrievalWSBinding>("ObjectRetrievalWS");
             auto u = user<obj__UserDetail>();
             // Everything from here to the call is linked by address: the selector points at these
             // locals, and the retriever points at the selector. None of them may go out of scope
             // or be moved before getObjectList has returned.
             obj__AttribSelector name;
             name.attribID = "A-Name";
             std::string gbp = "TR-GBP";
             obj__AttribSelector price;
             price.attribID = "A-Price";
             // Asks for the price through one named transformation. The name selector has none,
             // and the reply names TR-GBP on the second attribute alone among those checked.
             price.transformation = &gbp;
             obj__AssetSelector image;
             image.referenceType = "MainImage";
             std::string accessory = "Accessory";
             obj__ObjectSelector accessories;
             // A selector nested in the object selector asks for related objects. With a reference
             // type they come back in refObjects; the test on node filters below shows the other
             // form, which fills objectDetail.
             accessories.refTypeID = &accessory;
             obj__AttributeGroupSelector commercial;
             commercial.attributeGroupID = "AG-Commercial";
             obj__ObjectSelector selector;
             selector.assetForm = 3;
             selector.tableForm = 2;
             selector.attribSelectors = {&name, &price};
             selector.attributeGroups = {&commercial};
             selector.assetRefTypes = {&image};
             selector.tableIDs = {"A-Sizes"};
             selector.objectSelector = {&accessories};
             std::string boot = "P-1001", unknown = "P-9999", product = "Product";
             obj__ObjectDetailRetriever first = retriever(boot, product, &selector);
             // The second object does not exist and has no selector. It shares the request with a
             // good one to show that each is answered in its own place, with its own status.
             obj__ObjectDetailRetriever second = retriever(unknown, product, nullptr);
             obj__ObjectDetailRetrieverArray requests;
             requests.value = {&first, &second};
             obj__getObjectListResponse r;
             ASSERT_EQ(c->obj__getObjectList(&u, &requests, nullptr, r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             ASSERT_EQ(r._result->value.size(), 2u);
             const obj__ObjectDetail& detail = *r._result->value[0];
             EXPECT_EQ(detail.status, "OK");
             ASSERT_NE(detail.name, nullptr);
             EXPECT_EQ(*detail.name, "Ridge GTX hiking boot");
             // Attributes asked for one by one come back in the order of their selectors, name
             // before price. Those asked for through AG-Commercial are kept apart in
             // attributeGroupValues.
             ASSERT_EQ(detail.attributes.size(), 2u);
             EXPECT_EQ(detail.attributes[0]->attribValue, std::vector<std::string>{"Ridge GTX hiking boot"});
             ASSERT_NE(detail.attributes[1]->transformation, nullptr);
             EXPECT_EQ(*detail.attributes[1]->transformation, "TR-GBP");
             ASSERT_EQ(detail.attributeGroupValues.size(), 1u);
             EXPECT_EQ(detail.attributeGroupValues[0]->attributeID, "AG-Commercial");
             ASSERT_EQ(detail.attributeGroupValues[0]->attributes.size(), 2u);
             EXPECT_EQ(detail.attributeGroupValues[0]->attributes[0]->attribValue[0], "TH-1001");
             ASSERT_EQ(detail.assets.size(), 1u);
             EXPECT_EQ(detail.assets[0]->refObjectID, "IMG-1001");
             EXPECT_EQ(detail.assets[0]->refObjectTypeID, "Asset");
             EXPECT_EQ(detail.assets[0]->editDate, "15.01.2024 09:30:00");
             EXPECT_GT(detail.assets[0]->width, 0);
             // Compares the whole image with the file in the sample catalogue, so it covers
             // reading, encoding, chunking and decoding in one step. The width above is merely
             // required to be positive, which leaves the picture free to change.
             EXPECT_EQ(joined(detail.assets[0]->content), fileBytes(kSampleCatalogue / "assets/IMG-1001.png"));
             ASSERT_EQ(detail.tables.size(), 1u);
             // The single table is the one named in tableIDs, and its row count is tied to the
             // sample's sizes.
             EXPECT_EQ(detail.tables[0]->rows.size(), 5u);
             // Three accessories are expected, and the size check is what makes reading position 2
             // below valid.
             ASSERT_EQ(detail.refObjects.size(), 3u);
             ASSERT_NE(detail.refObjects[0]->refTypeID, nullptr);
             EXPECT_EQ(*detail.refObjects[0]->refTypeID, "Accessory");
             EXPECT_EQ(*detail.refObjects[2]->objectID, "P-1020");
             EXPECT_EQ(r._result->value[1]->status, "Unknown object P-9999");
         }},
        {"ObjectRetrievalWS", "getPathsToObject",
         [&] {
             auto c = client<ObjectRetrievalWSBinding>("ObjectRetrievalWS");
             auto u = user<obj__UserDetail>();
             // The one path to the object, as "id type/user type" per step.
             const auto onlyPath = [&](std::string id, std::string type) {
                 // The lambda takes id and type by value because retriever stores the addresses of
                 // both; the copies live until the call is done.
                 obj__ObjectDetailRetriever request = retriever(id, type, nullptr);
                 obj__getPathsToObjectResponse r;
                 std::vector<std::string> steps;
                 // EXPECT and not ASSERT, since this lambda returns a value and ASSERT can be used
                 // just where the function returns void.
                 EXPECT_EQ(c->obj__getPathsToObject(&u, &request, r), SOAP_OK) << c.fault();
                 // No result, no path or several paths all give an empty list, which then fails
                 // against the expected steps. This keeps the helper from reading a path that is
                 // not there.
                 if (r._result == nullptr || r._result->value.size() != 1) return steps;
                 for (const obj__ObjectDetail* step : r._result->value[0]->objects) {
                     // Absent types are written as a dash, so the publication group reads
                     // GRP-CATALOGUES PublicationGroup/- and a missing user type is checked along
                     // with the rest.
                     steps.push_back(*step->objectID + " " + (step->objectType ? *step->objectType : "-") + "/" +
                                     (step->userTypeID ? *step->userTypeID : "-"));
                 }
                 return steps;
             };
             // The path runs from the root down and ends with the object itself: CL-ROOT, CL-FOOT,
             // then P-1001.
             EXPECT_EQ(onlyPath("P-1001", "Product"),
                       (std::vector<std::string>{"CL-ROOT Classification/UT-Range", "CL-FOOT Classification/UT-Range",
                                                 "P-1001 Product/UT-Boot"}));
             // A version is reached through its publication.
             EXPECT_EQ(onlyPath("V-UK", "Version"),
                       (std::vector<std::string>{"GRP-CATALOGUES PublicationGroup/-", "PUB-2024 Publication/Publication",
                                                 "V-UK Version/-"}));
         }},
        {"ObjectRetrievalWS", "search",
         [&] {
             auto c = client<ObjectRetrievalWSBinding>("ObjectRetrievalWS");
             auto u = user<obj__UserDetail>();
             std::string context = "EN", text = "BACKPACK", workspace = "Main";
             obj__SearchParameters parameters;
             // These parameters are optional elements, so they are set by address and the strings
             // must outlive the call.
             parameters.contextID = &context;
             parameters.searchString = &text;
             parameters.workspaceID = &workspace;
             parameters.searchTypes = {1};
             obj__searchResponse r;
             ASSERT_EQ(c->obj__search(&u, &parameters, r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             ASSERT_NE(r._result->status, nullptr);
             EXPECT_EQ(*r._result->status, "OK");
             // The exact count makes this a check on what is left out as well as on what is found.
             ASSERT_EQ(r._result->objects.size(), 2u);  // the classification "Backpacks" is not a product
             EXPECT_EQ(*r._result->objects[0]->objectID, "P-1016");
             EXPECT_EQ(*r._result->objects[1]->objectID, "P-1017");
         }},
        {"ObjectRetrievalWS", "getMountSettings",
         [&] {
             auto c = client<ObjectRetrievalWSBinding>("ObjectRetrievalWS");
             auto u = user<obj__UserDetail>();
             obj__MountRequest request;
             // The sample's settings are used as they stand, without the changes that the mount
             // settings tests make to their own server.
             request.objectTypeID = "Product";
             request.pageNumber = 1;
             request.objectID = "P-1001";
             request.sectionID = "SEC-CAMP";
             obj__getMountSettingsResponse r;
             ASSERT_EQ(c->obj__getMountSettings(&u, &request, nullptr, r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             ASSERT_NE(r._result->justifyOption, nullptr);
             EXPECT_EQ(*r._result->justifyOption, 2);
             // A field that the settings do not define is left out of the reply, not sent as zero
             // or blank. The same holds for minFirstSplitSize, while overrideGap next to it is
             // present with 8.
             EXPECT_EQ(r._result->docStoreSectionID, nullptr);
             ASSERT_EQ(r._result->value.size(), 1u);
             ASSERT_NE(r._result->value[0]->overrideGap, nullptr);
             EXPECT_EQ(*r._result->value[0]->overrideGap, 8);
             EXPECT_EQ(r._result->value[0]->minFirstSplitSize, nullptr);
             ASSERT_EQ(r._result->sectionRules.size(), 1u);
             EXPECT_EQ(r._result->sectionRules[0]->ruleName, "SectionEndPageSide");
             // The action of a rule is text, so it is compared with the string and not with a
             // number.
             EXPECT_EQ(r._result->sectionRules[0]->ruleAction, "0");
         }},
        {"ObjectRetrievalWS", "tableMount",
         [&] {
             auto c = client<ObjectRetrievalWSBinding>("ObjectRetrievalWS");
             auto u = user<obj__UserDetail>();
             // The selector names one table, A-TechData, and the mounted record describes the
             // frame it is to go into, 200 by 300.
             obj__ObjectSelector selector;
             selector.tableForm = 2;
             selector.tableIDs = {"A-TechData"};
             std::string id = "P-1011", type = "Product";
             obj__ObjectDetailRetriever request = retriever(id, type, &selector);
             obj__TableMounted mounted;
             mounted.frameWidth = 200;
             mounted.frameHeight = 300;
             mounted.state = "start";
             obj__tableMountResponse r;
             ASSERT_EQ(c->obj__tableMount(&u, &request, &mounted, r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             EXPECT_EQ(r._result->action, 0);
             // The request goes in with state start and this one call already ends in complete, so
             // no further call is needed for the table.
             EXPECT_EQ(r._result->state, "complete");
             ASSERT_NE(r._result->table, nullptr);
             EXPECT_EQ(r._result->table->tableType, "A-TechData") << "the id the selector asked for";
             EXPECT_TRUE(r._result->table->includeRulesInWidth);
         }},
        {"ObjectRetrievalWS", "checkPlansForPublication",
         [&] {
             auto c = client<ObjectRetrievalWSBinding>("ObjectRetrievalWS");
             auto u = user<obj__UserDetail>();
             std::string pg4 = "PG-4", pg1 = "PG-1";
             obj__PagePlanState fourth, first;
             // The page number is sent as -1 and only the plan id tells the server which page is
             // meant. The reply fills the number in: PG-4 comes back as page 4.
             fourth.pageNumber = -1;
             fourth.planID = &pg4;
             first.pageNumber = -1;
             first.planID = &pg1;
             obj__PagePlanStateList plans;
             // The plans are sent with the later page first, so the checks below also show that
             // the reply keeps the order of the request and does not sort by page.
             plans.elements = {&fourth, &first};
             obj__checkPlansForPublicationResponse r;
             ASSERT_EQ(c->obj__checkPlansForPublication(&u, "PUB-2024", &plans, r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             EXPECT_EQ(r._result->status, "OK");
             ASSERT_EQ(r._result->elements.size(), 2u);
             EXPECT_EQ(r._result->elements[0]->pageNumber, 4);
             // The path is made of publication, section and plan. The request names the
             // publication and the plan, so the section SEC-FOOT is added by the server.
             EXPECT_EQ(*r._result->elements[1]->planPath, "/PUB-2024/SEC-FOOT/PG-1");
         }},
        {"ObjectRetrievalWS", "getPlanState",
         [&] {
             auto c = client<ObjectRetrievalWSBinding>("ObjectRetrievalWS");
             auto u = user<obj__UserDetail>();
             obj__getPlanStateResponse r;
             // Asks by document and section and gets two plans. The second, PG-4, is also the
             // first plan asked about in the case above.
             ASSERT_EQ(c->obj__getPlanState(&u, "DOC-7", "SEC-CAMP", nullptr, r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             EXPECT_EQ(r._result->status, "OK");
             ASSERT_EQ(r._result->elements.size(), 2u);
             ASSERT_NE(r._result->elements[0]->state, nullptr);
             // The state is an optional number, hence the null check before it is read.
             EXPECT_EQ(*r._result->elements[0]->state, 3);
             EXPECT_EQ(*r._result->elements[1]->planID, "PG-4");
         }},
        {"ObjectRetrievalWS", "getNodeFilters",
         [&] {
             auto c = client<ObjectRetrievalWSBinding>("ObjectRetrievalWS");
             auto u = user<obj__UserDetail>();
             obj__getNodeFiltersResponse r;
             ASSERT_EQ(c->obj__getNodeFilters(&u, r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             EXPECT_EQ(r._result->status, "OK");
             // These are the ids that a selector can give as its nodeFilterID, as the next test
             // does with both of them.
             EXPECT_EQ(r._result->filterIDs, (std::vector<std::string>{"Products", "Accessories"}));
         }},
        {"ObjectRetrievalWS", "typeAheadSearch",
         [&] {
             auto c = client<ObjectRetrievalWSBinding>("ObjectRetrievalWS");
             auto u = user<obj__UserDetail>();
             obj__TypeAheadParams parameters;
             parameters.contextID = "EN";
             parameters.workspaceID = "Main";
             parameters.searchString = "tent";
             // The limit lies well above the two matches expected, so the count checks the search
             // and not the cut-off.
             parameters.resultLimit = 10;
             parameters.product = true;
             parameters.tableType = true;
             obj__typeAheadSearchResponse r;
             ASSERT_EQ(c->obj__typeAheadSearch(&u, &parameters, r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             EXPECT_EQ(r._result->status, "OK");
             ASSERT_EQ(r._result->matches.size(), 2u);
             const obj__TypeAheadMatch& nomad = *r._result->matches[0];
             EXPECT_EQ(nomad.name, "Nomad 2 tent");
             EXPECT_EQ(nomad.userType, "UT-Tent");
             // The path of a match includes the match itself as its last step: position 1 is the
             // classification CL-CAMP and position 2 the product.
             ASSERT_EQ(nomad.path.size(), 3u);
             EXPECT_EQ(nomad.path[1]->objectID, "CL-CAMP");
             EXPECT_EQ(nomad.path[2]->objectTypeID, "Product");
         }},
        // ---- ObjectTypeWS ----
        {"ObjectTypeWS", "getObjectUserTypeIcon",
         [&] {
             auto c = client<ObjectTypeWSSoapBinding>("ObjectTypeWS");
             auto u = user<objt__UserDetail>();
             objt__StringList types;
             // One known and one unknown user type: the unknown one keeps its place in the reply
             // and says so in its status.
             types.value = {"UT-Boot", "UT-None"};
             objt__getObjectUserTypeIconResponse r;
             ASSERT_EQ(c->objt__getObjectUserTypeIcon(&u, &types, true, r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             // The object types follow the user types asked for, giving 12 entries. Positions 0
             // and 1 are therefore the answers to the request, and position 2 is the first object
             // type, Product.
             ASSERT_EQ(r._result->value.size(), 2u + 10u);  // two asked for, ten object types
             const objt__ObjectUserTypeIcon& boot = *r._result->value[0];
             EXPECT_EQ(boot.status, "OK");
             ASSERT_NE(boot.icon, nullptr);
             // The icon is a plain string that holds base64 text, so the test decodes it itself.
             // The asset content in getObjectList comes already decoded and needs no such step.
             EXPECT_EQ(decodeBase64(*boot.icon), fileBytes(kSampleCatalogue / "icons/boot.gif"));
             EXPECT_EQ(r._result->value[1]->status, "Unknown user type UT-None");
             EXPECT_EQ(*r._result->value[2]->objectUserTypeID, "Product");
             EXPECT_EQ(r._result->value[8]->icon, nullptr);  // the document type has no icon
         }},
        {"ObjectTypeWS", "getUserTypeDetail",
         [&] {
             auto c = client<ObjectTypeWSSoapBinding>("ObjectTypeWS");
             auto u = user<objt__UserDetail>();
             objt__getUserTypeDetailResponse r;
             ASSERT_EQ(c->objt__getUserTypeDetail(&u, "EN", "Main", "UT-Boot", r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             EXPECT_EQ(r._result->status, "OK");
             ASSERT_NE(r._result->info, nullptr);
             EXPECT_EQ(r._result->info->name, "Hiking boot");
             // UT-Boot is the end of its branch and has no children. The second call asks for its
             // parent, UT-Footwear, and finds it there as the one child, so the link is checked
             // from both ends.
             EXPECT_TRUE(r._result->children.empty());
             EXPECT_EQ(r._result->validAttr.size(), 9u);  // its parent's, Footwear
             objt__getUserTypeDetailResponse parent;
             ASSERT_EQ(c->objt__getUserTypeDetail(&u, "EN", "Main", "UT-Footwear", parent), SOAP_OK);
             ASSERT_EQ(parent._result->children.size(), 1u);
             EXPECT_EQ(*parent._result->children[0]->userTypeID, "UT-Boot");
         }},
        // ---- ObjectWriteWS ----
        {"ObjectWriteWS", "write",
         [&] {
             auto c = client<ObjectWriteWSBinding>("ObjectWriteWS");
             auto u = user<objw__UserDetail>();
             // One attribute that exists and one that does not go into the same write, to show
             // that the second does not make the whole record fail.
             objw__AttributeWriteValue colour, unknown;
             colour.attribID = "A-Colour";
             colour.attribValue = {"Slate"};
             unknown.attribID = "A-Unknown";
             unknown.attribValue = {"x"};
             std::string id = "P-1002";
             objw__ObjectWriteDetail detail;
             detail.attributes = {&colour, &unknown};
             detail.contextID = "EN";
             detail.objectID = &id;
             detail.objectType = "Product";
             detail.workspaceID = "Main";
             objw__writeResponse r;
             ASSERT_EQ(c->objw__write(&u, &detail, r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             ASSERT_NE(r._result->status, nullptr);
             EXPECT_EQ(*r._result->status, "OK") << "the record was taken; its results say which values were not";
             ASSERT_EQ(r._result->attributes.size(), 2u);
             ASSERT_NE(r._result->attributes[0]->result, nullptr);
             // Results stand in the order of the attributes sent: 0 for the colour, 2 for the one
             // that is not known. A caller who reads just the overall OK would not learn that a
             // value was refused.
             EXPECT_EQ(*r._result->attributes[0]->result, 0);
             EXPECT_EQ(*r._result->attributes[1]->result, 2) << "an unknown attribute";
         }},
        {"ObjectWriteWS", "preDocumentWrite",
         [&] {
             auto c = client<ObjectWriteWSBinding>("ObjectWriteWS");
             auto u = user<objw__UserDetail>();
             std::string parent = "SEC-FOOT", parentType = "PublicationSection";
             // No objectID is set, only a name and a parent section, so the id in the reply must
             // have been given by the server.
             objw__ObjectWriteDetail detail;
             detail.contextID = "EN";
             detail.objectType = "DTPDocument";
             detail.name = "Footwear spread";
             detail.parentObjectID = &parent;
             detail.parentObjectType = &parentType;
             detail.workspaceID = "Main";
             objw__preDocumentWriteResponse r;
             ASSERT_EQ(c->objw__preDocumentWrite(&u, &detail, "UT-Chapter", r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             EXPECT_EQ(*r._result->status, "OK");
             ASSERT_NE(r._result->objectID, nullptr);
             EXPECT_EQ(*r._result->objectID, "DOC-1");
             // The document has just been registered, and its current revision is expected to be
             // blank.
             EXPECT_EQ(r._result->currentRevision, "");
         }},
        {"ObjectWriteWS", "documentWrite",
         [&] {
             auto c = client<ObjectWriteWSBinding>("ObjectWriteWS");
             auto u = user<objw__UserDetail>();
             std::string id = "TPL-PRODUCT";
             objw__ObjectWriteDetail detail;
             detail.contextID = "EN";
             // Unlike the case before, this one writes to a document that it names by id.
             detail.objectID = &id;
             detail.objectType = "DTPDocument";
             detail.name = "Product page template";
             detail.workspaceID = "Main";
             objw__documentWriteResponse r;
             ASSERT_EQ(c->objw__documentWrite(&u, &detail, r), SOAP_OK) << c.fault();
             // The result of this operation is the status string itself and not a record behind a
             // pointer, so there is no null check and no status field.
             EXPECT_EQ(r._result, "OK");
         }},
        // ---- ReferenceTypeWS ----
        {"ReferenceTypeWS", "getAssetReferenceTypeDetailList",
         [&] {
             auto c = client<ReferenceTypeWSSoapBinding>("ReferenceTypeWS");
             auto u = user<refType__UserDetail>();
             refType__getAssetReferenceTypeDetailListResponse r;
             // The four operations of this service have the same form and differ in the kind of
             // target. Assets have two reference types in the sample, the other three kinds one
             // each.
             ASSERT_EQ(c->refType__getAssetReferenceTypeDetailList(&u, "EN", r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             ASSERT_EQ(r._result->referenceTypeDetails.size(), 2u);
             EXPECT_EQ(r._result->referenceTypeDetails[1]->name, "Detail image");
         }},
        {"ReferenceTypeWS", "getProductReferenceTypeDetailList",
         [&] {
             auto c = client<ReferenceTypeWSSoapBinding>("ReferenceTypeWS");
             auto u = user<refType__UserDetail>();
             refType__getProductReferenceTypeDetailListResponse r;
             ASSERT_EQ(c->refType__getProductReferenceTypeDetailList(&u, "EN", r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             ASSERT_EQ(r._result->referenceTypeDetails.size(), 1u);
             // Accessory is the reference type that the getObjectList case follows from P-1001 to
             // its three related products.
             EXPECT_EQ(r._result->referenceTypeDetails[0]->id, "Accessory");
         }},
        {"ReferenceTypeWS", "getClassificationReferenceTypeDetailList",
         [&] {
             auto c = client<ReferenceTypeWSSoapBinding>("ReferenceTypeWS");
             auto u = user<refType__UserDetail>();
             refType__getClassificationReferenceTypeDetailListResponse r;
             ASSERT_EQ(c->refType__getClassificationReferenceTypeDetailList(&u, "EN", r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             ASSERT_EQ(r._result->referenceTypeDetails.size(), 1u);
             // The count asserted above guards the index, and shows that reference types of other
             // kinds are not mixed in.
             EXPECT_EQ(r._result->referenceTypeDetails[0]->id, "Category");
         }},
        {"ReferenceTypeWS", "getEntityReferenceTypeDetailList",
         [&] {
             auto c = client<ReferenceTypeWSSoapBinding>("ReferenceTypeWS");
             auto u = user<refType__UserDetail>();
             refType__getEntityReferenceTypeDetailListResponse r;
             ASSERT_EQ(c->refType__getEntityReferenceTypeDetailList(&u, "EN", r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             ASSERT_EQ(r._result->referenceTypeDetails.size(), 1u);
             // Supplier is found through this operation and not among the product or
             // classification types, whose single entries are Accessory and Category.
             EXPECT_EQ(r._result->referenceTypeDetails[0]->id, "Supplier");
         }},
        // ---- TableTypeWS, VersionWS ----
        {"TableTypeWS", "getList",
         [&] {
             auto c = client<TableTypeWSSoapBinding>("TableTypeWS");
             auto u = user<tableType__UserDetail>();
             tableType__getListResponse top, sheets;
             // The list is read level by level. The first call gives the top, a single group; the
             // second names TT-Sheets and gives the three entries below it.
             ASSERT_EQ(c->tableType__getList(&u, "", "EN", "Main", top), SOAP_OK) << c.fault();
             ASSERT_NE(top._result, nullptr);
             EXPECT_EQ(top._result->status, "OK");
             ASSERT_EQ(top._result->value.size(), 1u);
             EXPECT_TRUE(top._result->value[0]->isGroup);
             ASSERT_EQ(c->tableType__getList(&u, "TT-Sheets", "EN", "Main", sheets), SOAP_OK);
             ASSERT_EQ(sheets._result->value.size(), 3u);
             EXPECT_EQ(sheets._result->value[1]->name, "Technical data");
             // Groups and table types share one list, told apart by isGroup, so a client has to
             // look at the flag before treating an entry as a table type.
             EXPECT_TRUE(sheets._result->value[2]->isGroup);
         }},
        {"VersionWS", "getMapping",
         [&] {
             auto c = client<VersionWSSoapBinding>("VersionWS");
             auto u = user<version__UserDetail>();
             version__VersionObjectArray versions;
             // The base version is asked for second, so the first entry of the reply has to be the
             // UK one.
             versions.versionObjectID = {"V-UK", "V-BASE"};
             version__getMappingResponse r;
             ASSERT_EQ(c->version__getMapping(&u, &versions, r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             EXPECT_EQ(r._result->status, "OK");
             ASSERT_EQ(r._result->value.size(), 2u);
             EXPECT_EQ(r._result->value[0]->versionID, "V-UK");
             ASSERT_EQ(r._result->value[0]->mappingList.size(), 3u);
             EXPECT_EQ(r._result->value[0]->mappingList[2]->documentLayer, "Prices GBP");
             // The first layer of V-UK is owned by V-BASE: the list of a version also contains
             // layers that belong to another version, and ownerVersionID tells which.
             EXPECT_EQ(r._result->value[0]->mappingList[0]->ownerVersionID, "V-BASE");
         }},
        // ---- WfmWS ----
        {"WfmWS", "getTaskList",
         [&] {
             auto c = client<WfmWSSoapBinding>("WfmWS");
             auto u = user<wfm__UserDetail>();
             wfm__getTaskListResponse r;
             ASSERT_EQ(c->wfm__getTaskList(&u, "V-BASE", r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             EXPECT_EQ(r._result->status, "OK");
             ASSERT_EQ(r._result->values.size(), 2u);
             const wfm__TaskInfo& task = *r._result->values[0];
             EXPECT_EQ(task.taskID, "TASK-1");
             // The date is a structure with a field for each part, and the whole is optional. Day
             // 1, month 2, year 2024 and hour 9 read as nine o'clock on 1 February 2024, with
             // months counted from one.
             ASSERT_NE(task.startDate, nullptr);
             EXPECT_EQ(task.startDate->d, 1);
             EXPECT_EQ(task.startDate->m, 2);
             EXPECT_EQ(task.startDate->y, 2024);
             EXPECT_EQ(task.startDate->h, 9);
             ASSERT_EQ(task.variables.size(), 2u);
             // The first variable of TASK-1 is approved, which is why the releaseTask case below
             // can look for its new value at position 0.
             EXPECT_EQ(task.variables[0]->name, "approved");
             ASSERT_NE(r._result->values[1]->plannedPageNumber, nullptr);
             EXPECT_EQ(*r._result->values[1]->plannedPageNumber, 1);
         }},
        {"WfmWS", "lockTask",
         [&] {
             auto c = client<WfmWSSoapBinding>("WfmWS");
             auto u = user<wfm__UserDetail>();
             wfm__lockTaskResponse r;
             // Uses TASK-3 so that it leaves TASK-1 free for the release case, which takes a lock
             // of its own on the same server.
             ASSERT_EQ(c->wfm__lockTask(&u, "TASK-3", r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             EXPECT_EQ(r._result->status, "OK");
             ASSERT_NE(r._result->taskInfo, nullptr);
             ASSERT_NE(r._result->taskInfo->lockedBy, nullptr);
             EXPECT_EQ(*r._result->taskInfo->lockedBy, kUser);
             // A task without a deadline sends no element, so null is the expected answer here and
             // not a failure.
             EXPECT_EQ(r._result->taskInfo->deadline, nullptr);
         }},
        {"WfmWS", "releaseTask",
         [&] {
             auto c = client<WfmWSSoapBinding>("WfmWS");
             auto u = user<wfm__UserDetail>();
             // The task is locked first so that the missing lockedBy at the end shows the effect
             // of the release, and not merely a task that nobody held. If locking fails, the case
             // ends before the release.
             wfm__lockTaskResponse locked;
             ASSERT_EQ(c->wfm__lockTask(&u, "TASK-1", locked), SOAP_OK) << c.fault();
             wfm__Variable approved;
             approved.name = "approved";
             approved.type = 1;
             approved.value = "true";
             std::string note = "Proofread, two typos fixed";
             wfm__VariableArray variables;
             variables.note = &note;
             // The array holds the address of the local variable and note is linked in the same
             // way, so both have to stay alive until the call returns.
             variables.array = {&approved};
             wfm__releaseTaskResponse r;
             ASSERT_EQ(c->wfm__releaseTask(&u, "TASK-1", false, &variables, r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             EXPECT_EQ(r._result->status, "OK");
             ASSERT_NE(r._result->taskInfo, nullptr);
             EXPECT_EQ(r._result->taskInfo->lockedBy, nullptr);
             // Shows that the value sent with the release was stored in the task, not just that
             // the lock is gone.
             EXPECT_EQ(r._result->taskInfo->variables[0]->value, "true");
         }},
        // ---- WorkspaceWS ----
        {"WorkspaceWS", "getWorkspaceList",
         [&] {
             auto c = client<WorkspaceWSSoapBinding>("WorkspaceWS");
             auto u = user<workspace__UserDetail>();
             workspace__getWorkspaceListResponse r;
             ASSERT_EQ(c->workspace__getWorkspaceList(&u, r), SOAP_OK) << c.fault();
             ASSERT_NE(r._result, nullptr);
             ASSERT_EQ(r._result->value.size(), 1u);
             // Main is the workspace that the other cases pass in their requests.
             EXPECT_EQ(r._result->value[0]->workspaceID, "Main");
             EXPECT_FALSE(r._result->value[0]->terminated);
         }},
    };

    // Collects the pairs that were really called, to be compared with the server's own list after
    // the loop.
    std::set<std::pair<std::string, std::string>> covered;
    for (const OperationCase& c : cases) {
        // Adds service and operation to any failure reported during this pass, including those
        // inside the lambda, where the line alone would not name the case.
        SCOPED_TRACE(c.service + " " + c.operation);
        // Taken before the call so that the captured request can be shown to be new. With 10
        // requests logged so far, the latest one for the operation must have a sequence above 10.
        const size_t before = fServer->requests().size();
        c.call();
        // Filters by operation name alone, which is why the service is compared separately. It
        // also skips the lockTask request that the releaseTask case sends first, as that one has
        // another name.
        const std::vector<CapturedRequest> seen = fServer->requests().forOperation(c.operation);
        // Stands in the test body, so a failure here ends the whole test. It has to, because
        // calling back on an empty vector is undefined.
        ASSERT_FALSE(seen.empty());
        EXPECT_GT(seen.back().sequence, before);
        EXPECT_EQ(seen.back().service, c.service);
        EXPECT_EQ(seen.back().status, 200);
        EXPECT_EQ(seen.back().user, kUser);
        covered.insert({c.service, c.operation});
    }
    std::set<std::pair<std::string, std::string>> all;
    // Builds the expected set from what the server says it offers. An operation added there
    // without a case here makes the sets differ, and so does a case for an operation that is not
    // listed.
    for (const ServiceInfo& service : karnServices()) {
        for (const std::string& operation : service.operations) {
            all.insert({service.name, operation});
        }
    }
    EXPECT_EQ(covered, all);
    // Guards against both sets shrinking together, which the comparison above would not notice.
    // The cases add up as 7 + 2 + 1 + 1 + 9 + 2 + 3 + 4 + 1 + 1 + 3 + 1 = 35, in the order of the
    // table.
    EXPECT_EQ(covered.size(), 35u);
}

TEST_F(KarnSimSoapOperations, ChildrenComeUnderTheNodeFilterTheyWereAskedFor)
{
    auto c = client<ObjectRetrievalWSBinding>("ObjectRetrievalWS");
    auto u = user<obj__UserDetail>();
    std::string products = "Products", accessories = "Accessories", none;
    obj__ObjectSelector ofProducts, ofAccessories, ofAll;
    ofProducts.nodeFilterID = &products;
    ofAccessories.nodeFilterID = &accessories;
    ofAll.nodeFilterID = &none;
    obj__ObjectSelector selector;
    // Three nested selectors ask for the children of the same node, one per filter, in a single
    // request. What tells their answers apart in the reply is the nodeFilter of each child.
    selector.objectSelector = {&ofProducts, &ofAccessories, &ofAll};
    std::string id = "CL-FOOT", type = "Classification";
    obj__ObjectDetailRetriever request = retriever(id, type, &selector);
    obj__ObjectDetailRetrieverArray requests;
    requests.value = {&request};
    obj__getObjectListResponse r;
    ASSERT_EQ(c->obj__getObjectList(&u, &requests, nullptr, r), SOAP_OK) << c.fault();
    const obj__ObjectDetail& footwear = *r._result->value.at(0);
    std::map<std::string, int> byFilter;
    for (const obj__ObjectDetail* child : footwear.objectDetail) {
        // Children found through a filter carry its name and no reference type, the reverse of the
        // accessories in getObjectList, which are identified by refTypeID.
        ASSERT_NE(child->nodeFilter, nullptr);
        EXPECT_EQ(child->refTypeID, nullptr);
        // A filter seen for the first time starts at zero in the map, so the map ends up holding
        // just the filters that returned something.
        ++byFilter[*child->nodeFilter];
    }
    // Footwear has no entry for Accessories, so that filter returned nothing. The other two
    // returned five children each, ten in all.
    EXPECT_EQ(byFilter, (std::map<std::string, int>{{"", 5}, {"Products", 5}}));
    // Children must not show up a second time as references.
    EXPECT_TRUE(footwear.refObjects.empty());
}

TEST_F(KarnSimSoapOperations, AVersionAskedForByItsReferenceAnswersWithItsName)
{
    auto c = client<ObjectRetrievalWSBinding>("ObjectRetrievalWS");
    auto u = user<obj__UserDetail>();
    std::string known = "V-UK", unknown = "V-NOWHERE", type = "Version";
    // Neither request has a selector, so the name checked below is part of the basic answer and
    // does not have to be asked for.
    obj__ObjectDetailRetriever first = retriever(known, type, nullptr);
    obj__ObjectDetailRetriever second = retriever(unknown, type, nullptr);
    obj__ObjectDetailRetrieverArray requests;
    requests.value = {&first, &second};
    obj__getObjectListResponse r;
    ASSERT_EQ(c->obj__getObjectList(&u, &requests, nullptr, r), SOAP_OK) << c.fault();
    ASSERT_EQ(r._result->value.size(), 2u);
    EXPECT_EQ(r._result->value[0]->status, "OK");
    ASSERT_NE(r._result->value[0]->name, nullptr);
    EXPECT_EQ(*r._result->value[0]->name, "UK edition (GBP)");
    // Just the absence of OK is required here, which leaves the wording of the message open.
    EXPECT_NE(r._result->value[1]->status, "OK") << "an unknown version stays unknown";
}

}  // namespace
}  // namespace karnsim::test::soapoperationstest
