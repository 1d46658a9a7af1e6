// Attribute groups and attributes as objects in object details: a group selector delivers
// every member the object has a value for, whatever attribute ids it names; an attribute
// asked for as an object of type "Attribute" comes with its id and name.

#include "SampleServerFixture.h"
#include "SoapClient.h"

#include <string>
#include <vector>

namespace karnsim::test::soapattributegrouptest {
namespace {

class KarnSimAttributeGroup : public SampleServer {
protected:
    // Hands the one detail answered for the object with the selector to the check, while the
    // reply's records still live.
    template <class Check>
    void withDetail(std::string id, std::string type, obj__ObjectSelector* selector, Check check)
    {
        SoapClient<ObjectRetrievalWSBinding> client(*fServer, "ObjectRetrievalWS");
        auto user = userDetail<obj__UserDetail>(kUser, kPassword);
        obj__ObjectDetailRetriever retriever;
        retriever.objectID = &id;
        retriever.objectTypeID = &type;
        retriever.selector = selector;
        obj__ObjectDetailRetrieverArray retrievers;
        retrievers.value = {&retriever};
        obj__getObjectListResponse response;
        ASSERT_EQ(client->obj__getObjectList(&user, &retrievers, nullptr, response), SOAP_OK) << client.fault();
        ASSERT_NE(response._result, nullptr);
        ASSERT_EQ(response._result->value.size(), 1u);
        check(*response._result->value[0]);
    }

    // The attribute ids of the group's values, in order.
    std::vector<std::string> members(const std::vector<std::string>& named)
    {
        std::vector<obj__AttribSelector> selectors(named.size());
        obj__AttributeGroupSelector group;
        group.attributeGroupID = "AG-Technical";
        for (std::size_t i = 0; i < named.size(); ++i) {
            selectors[i].attribID = named[i];
            group.attribSelectors.push_back(&selectors[i]);
        }
        obj__ObjectSelector selector;
        selector.attributeGroups = {&group};
        std::vector<std::string> ids{"(no group)"};
        withDetail("P-1001", "Product", &selector, [&](const obj__ObjectDetail& answer) {
            if (answer.attributeGroupValues.size() != 1) return;
            ids.clear();
            for (const obj__AttributeValue* value : answer.attributeGroupValues[0]->attributes) {
                ids.push_back(value->attribID);
            }
        });
        return ids;
    }
};

TEST_F(KarnSimAttributeGroup, TheNamedAttributesNeverNarrowTheMembers)
{
    const std::vector<std::string> all{"A-Weight", "A-Colour"};
    EXPECT_EQ(members({}), all);
    EXPECT_EQ(members({"varel.pseudoAttrValue", "varel.pseudoName"}), all) << "a freshly placed group";
    EXPECT_EQ(members({"A-Colour"}), all);
}

TEST_F(KarnSimAttributeGroup, AMemberWithoutValueIsLeftOut)
{
    fServer->state().catalogue.modify([](Catalogue& catalogue) {
        std::erase_if(catalogue.findObject("P-1001")->values,
                      [](const AttributeValue& value) { return value.attribute == "A-Weight"; });
    });
    EXPECT_EQ(members({"A-Weight"}), std::vector<std::string>{"A-Colour"});
}

TEST_F(KarnSimAttributeGroup, AnAttributeIsAnObjectOfTypeAttribute)
{
    obj__ObjectSelector selector;
    withDetail("A-Colour", "Attribute", &selector, [](const obj__ObjectDetail& colour) {
        EXPECT_EQ(colour.status, "OK");
        ASSERT_NE(colour.objectID, nullptr);
        EXPECT_EQ(*colour.objectID, "A-Colour");
        ASSERT_NE(colour.objectType, nullptr);
        EXPECT_EQ(*colour.objectType, "Attribute");
        ASSERT_NE(colour.name, nullptr);
        EXPECT_EQ(*colour.name, "Colour");
        EXPECT_TRUE(colour.attributes.empty());
    });
    withDetail("A-Unknown", "Attribute", nullptr,
               [](const obj__ObjectDetail& unknown) { EXPECT_EQ(unknown.status, "Unknown object A-Unknown"); });
    withDetail("A-Colour", "Product", nullptr, [](const obj__ObjectDetail& product) {
        EXPECT_EQ(product.status, "Unknown object A-Colour") << "only as the type \"Attribute\"";
    });
}

}  // namespace
}  // namespace karnsim::test::soapattributegrouptest