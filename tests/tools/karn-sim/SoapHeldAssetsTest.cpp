// A client names the assets it holds (object and version) with its object and mount-settings
// requests: those come back described but without their content.

#include "SampleServerFixture.h"
#include "SoapClient.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace karnsim::test::soapheldassetstest {
namespace {

// One row of the table behind both tests. Both ask the server for IMG-1005, so the list matters
// just by whether it names that asset at the version the server has, and content says whether
// bytes must still arrive.
struct Held {
    const char* name;
    // The asset list of the request: (object id, version) pairs.
    std::vector<std::pair<std::string, std::string>> held;
    bool content;
};

// GoogleTest finds this overload by argument lookup and prints the case name in failure messages;
// without it the parameter would be shown as raw bytes.
void PrintTo(const Held& c, std::ostream* out) { *out << c.name; }

// The two false rows contain the pair IMG-1005 and 1, alone or after another asset. The true rows
// miss in the list, in the version (0 against 1) or in the id (IMG-1004), so a match needs both
// parts.
const std::vector<Held> kHeld = {
    {"NothingHeld", {}, true},
    {"ThatVersionHeld", {{"IMG-1005", "1"}}, false},
    {"ThatVersionAmongOthers", {{"IMG-1001", "1"}, {"IMG-1005", "1"}}, false},
    {"AnOlderVersionHeld", {{"IMG-1005", "0"}}, true},
    {"AnotherObjectHeld", {{"IMG-1004", "1"}}, true},
};

class KarnSimHeldAssets : public SampleServer, public ::testing::WithParamInterface<Held> {
protected:
    // The request's asset list; the records live as long as the fixture.
    obj__AssetDetailArray* heldList(const Held& h)
    {
        // Both containers are emptied together because fArray points into fRecords; clearing one
        // alone would leave pointers to destroyed records for the next request.
        fRecords.clear();
        fArray.value.clear();
        for (const auto& [id, version] : h.held) {
            auto record = std::make_unique<obj__AssetDetail>();
            record->refObjectID = id;
            record->refObjectTypeID = "Asset";
            record->refObjectVersion = version;
            // The raw pointer is taken before the move, since record is null after it.
            fArray.value.push_back(record.get());
            fRecords.push_back(std::move(record));
        }
        return &fArray;
    }

    static size_t contentSize(const obj__AssetDetail& asset)
    {
        size_t size = 0;
        for (const xsd__base64Binary& chunk : asset.content) {
            size += static_cast<size_t>(chunk.__size);
        }
        return size;
    }

    // Owns the records that fArray lists by plain pointer, so it must keep them until the call
    // that sends the array has returned.
    std::vector<std::unique_ptr<obj__AssetDetail>> fRecords;
    obj__AssetDetailArray fArray;
};

TEST_P(KarnSimHeldAssets, ObjectListLeavesOutTheContentOfAHeldVersion)
{
    const Held& h = GetParam();
    SoapClient<ObjectRetrievalWSBinding> client(*fServer, "ObjectRetrievalWS");
    auto user = userDetail<obj__UserDetail>(kUser, kPassword);
    obj__ObjectSelector selector;
    selector.assetForm = 3;
    selector.getAllAsset = true;
    std::string id = "IMG-1005", type = "Asset";
    obj__ObjectDetailRetriever retriever;
    retriever.objectTypeID = &type;
    retriever.objectID = &id;
    retriever.selector = &selector;
    obj__ObjectDetailRetrieverArray retrievers;
    retrievers.value = {&retriever};
    obj__getObjectListResponse response;
    ASSERT_EQ(client->obj__getObjectList(&user, &retrievers, heldList(h), response), SOAP_OK) << client.fault();
    const obj__ObjectDetail& detail = *response._result->value.at(0);
    ASSERT_EQ(detail.assets.size(), 1u);
    EXPECT_EQ(detail.assets[0]->refObjectID, "IMG-1005");
    EXPECT_EQ(detail.assets[0]->refObjectVersion, "1");
    EXPECT_EQ(detail.assets[0]->name, "IMG-1005.png");
    // Compares two truth values, so it fails both when held bytes are sent again and when bytes
    // the client lacks are left out. The checks above it show that the description stays either
    // way.
    EXPECT_EQ(contentSize(*detail.assets[0]) > 0, h.content);
}

TEST_P(KarnSimHeldAssets, MountSettingsLeaveOutTheContentOfAHeldMountObject)
{
    const Held& h = GetParam();
    // Points the first mount info of SEC-CAMP at IMG-1005, so that the same table of held assets
    // fits this test too. It must happen before the request is sent.
    fServer->state().catalogue.modify([](Catalogue& catalogue) {
        for (MountSettings& settings : catalogue.mountSettings) {
            if (settings.sectionID == "SEC-CAMP") {
                settings.infos.at(0).mountObject = AssetLink{"varel.asset.content", "IMG-1005", {}, {}};
            }
        }
    });
    SoapClient<ObjectRetrievalWSBinding> client(*fServer, "ObjectRetrievalWS");
    auto user = userDetail<obj__UserDetail>(kUser, kPassword);
    obj__MountRequest request;
    request.objectTypeID = "Product";
    request.objectID = "P-1001";
    request.sectionID = "SEC-CAMP";
    obj__getMountSettingsResponse response;
    ASSERT_EQ(client->obj__getMountSettings(&user, &request, heldList(h), response), SOAP_OK) << client.fault();
    ASSERT_NE(response._result, nullptr);
    ASSERT_EQ(response._result->value.size(), 1u);
    const obj__AssetDetail* mountObject = response._result->value[0]->mountObject;
    ASSERT_NE(mountObject, nullptr);
    EXPECT_EQ(mountObject->refObjectID, "IMG-1005");
    EXPECT_EQ(mountObject->refObjectVersion, "1");
    EXPECT_EQ(contentSize(*mountObject) > 0, h.content);
}

INSTANTIATE_TEST_SUITE_P(Lists, KarnSimHeldAssets, ::testing::ValuesIn(kHeld),
                         [](const ::testing::TestParamInfo<Held>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace karnsim::test::soapheldassetstest
