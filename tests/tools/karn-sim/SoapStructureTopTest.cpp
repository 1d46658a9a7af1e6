// A retrieval naming no object reads the top of the product structure, with its children
// listed whether or not the selector asks for them; names come in the display context where
// the catalogue gives an object a name of its own there.

#include "SampleServerFixture.h"
#include "SoapClient.h"

#include <string>
#include <vector>

namespace karnsim::test::soapstructuretoptest {
namespace {

class KarnSimStructureTop : public SampleServer {
protected:
    // The one detail of a retriever in workspace Main, with the contexts given.
    std::vector<std::string> childNames(obj__ObjectDetailRetriever& retriever, std::string& name)
    {
        SoapClient<ObjectRetrievalWSBinding> client(*fServer, "ObjectRetrievalWS");
        auto user = userDetail<obj__UserDetail>(kUser, kPassword);
        retriever.workspaceID = "Main";
        obj__ObjectDetailRetrieverArray retrievers;
        retrievers.value = {&retriever};
        obj__getObjectListResponse response;
        EXPECT_EQ(client->obj__getObjectList(&user, &retrievers, nullptr, response), SOAP_OK) << client.fault();
        std::vector<std::string> names;
        if (!response._result || response._result->value.size() != 1) return names;
        const obj__ObjectDetail& detail = *response._result->value[0];
        EXPECT_EQ(detail.status, "OK");
        name = detail.name ? *detail.name : "";
        for (const obj__ObjectDetail* child : detail.objectDetail)
            names.push_back(child && child->name ? *child->name : "?");
        return names;
    }
};

TEST_F(KarnSimStructureTop, ARetrieverNamingNoObjectReadsTheTopWithItsChildren)
{
    obj__ObjectSelector selector;
    selector.getAllAttr = true;
    obj__ObjectDetailRetriever retriever;
    retriever.contextID = "EN";
    retriever.selector = &selector;
    std::string name;
    EXPECT_EQ(childNames(retriever, name), (std::vector<std::string>{"Footwear", "Clothing", "Camping", "Backpacks"}));
    EXPECT_EQ(name, "Trailhead outdoor range");

    obj__ObjectDetailRetriever bare;
    bare.contextID = "EN";
    EXPECT_EQ(childNames(bare, name).size(), 4u) << "without a selector too";
}

TEST_F(KarnSimStructureTop, NamesComeInTheDisplayContextElseInTheRequestsContext)
{
    obj__ObjectDetailRetriever german;
    german.contextID = "DE";
    std::string name;
    EXPECT_EQ(childNames(german, name), (std::vector<std::string>{"Schuhe", "Bekleidung", "Zelten", "Rucks\u00e4cke"}));
    EXPECT_EQ(name, "Trailhead outdoor range") << "no German name of its own";

    obj__ObjectDetailRetriever shown;
    shown.contextID = "DE";
    shown.displayContextID = "EN";
    EXPECT_EQ(childNames(shown, name).front(), "Footwear");
}

}  // namespace
}  // namespace karnsim::test::soapstructuretoptest
