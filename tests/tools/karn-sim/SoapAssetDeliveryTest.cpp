// How asset content reaches the client in object details: by the selector's asset form and the
// server's inline limit, and an asset object's own content through "varel.asset.content".

#include "SampleServerFixture.h"
#include "SoapClient.h"

#include <fstream>
#include <iterator>

namespace karnsim::test::soapassetdeliverytest {
namespace {

// The first values set up the server and the request, the last three say what must come back. No
// row expects both content and needsDownload: the bytes are either sent or left for a download,
// and some rows expect neither.
struct Delivery {
    const char* name;
    int assetForm;
    long long inlineLimit;
    bool keepRelativePath;
    // What the asset record carries:
    bool content;
    bool needsDownload;
    bool relativePath;
};

// Shown by its name instead of its bytes.
void PrintTo(const Delivery& c, std::ostream* out) { *out << c.name; }

class KarnSimAssetDelivery : public SampleServer, public ::testing::WithParamInterface<Delivery> {};

TEST_P(KarnSimAssetDelivery, FollowsTheAssetFormAndTheInlineLimit)
{
    const Delivery& d = GetParam();
    // The limit and the path are changed before the client asks, as the answer is built from the
    // catalogue's state at that time. findObject's result is used directly, so IMG-1002 has to
    // exist in the sample catalogue.
    fServer->state().catalogue.modify([&](Catalogue& catalogue) {
        catalogue.server.inlineAssetLimit = d.inlineLimit;
        if (!d.keepRelativePath) {
            catalogue.findObject("IMG-1002")->relativePath.reset();
        }
    });
    // The expected bytes come from the sample file itself, read in binary mode so that no line
    // ending is converted. Replacing the picture needs no change here as long as it stays larger
    // than the 100 bytes of the small limit.
    std::ifstream file(kSampleCatalogue / "assets/IMG-1002.png", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};

    // The records of the reply belong to the soap context inside this client, so it has to live
    // until the last check on the detail.
    SoapClient<ObjectRetrievalWSBinding> client(*fServer, "ObjectRetrievalWS");
    auto user = userDetail<obj__UserDetail>(kUser, kPassword);
    obj__AttribSelector image;
    image.attribID = "A-Image";
    obj__ObjectSelector selector;
    selector.assetForm = d.assetForm;
    // This flag brings the object's own assets, while the selector for A-Image brings the assets
    // its value refers to. The reply therefore holds the same picture twice, once in each list.
    selector.getAllAsset = true;
    selector.attribSelectors = {&image};
    // The request records only point at one another, so the id, the selectors and the retriever
    // must stay in scope until the call returns.
    std::string id = "P-1002";
    obj__ObjectDetailRetriever retriever;
    retriever.objectID = &id;
    retriever.selector = &selector;
    obj__ObjectDetailRetrieverArray retrievers;
    retrievers.value = {&retriever};
    obj__getObjectListResponse response;
    ASSERT_EQ(client->obj__getObjectList(&user, &retrievers, nullptr, response), SOAP_OK) << client.fault();
    const obj__ObjectDetail& detail = *response._result->value.at(0);
    ASSERT_EQ(detail.assets.size(), 1u);
    ASSERT_EQ(detail.attributes.size(), 1u);
    ASSERT_EQ(detail.attributes[0]->assetReferences.size(), 1u);
    // The object's own assets and the assets of its values travel alike.
    for (const obj__AssetDetail* asset : {detail.assets[0], detail.attributes[0]->assetReferences[0]}) {
        // Content arrives as a list of chunks, and only the joined bytes can be compared with the
        // file. Without any chunk the string stays empty, which is what rows without content
        // expect.
        std::string received;
        for (const xsd__base64Binary& chunk : asset->content) {
            received.append(reinterpret_cast<const char*>(chunk.__ptr), static_cast<size_t>(chunk.__size));
        }
        EXPECT_EQ(received, d.content ? bytes : std::string());
        // The flag is optional in the record, and a missing one counts as false.
        EXPECT_EQ(asset->needsDownload != nullptr && *asset->needsDownload, d.needsDownload);
        if (d.needsDownload) {
            // The size is sent both as text and as a number, and a client about to download may
            // read either, so both must be there and agree with the file.
            ASSERT_NE(asset->sizeString, nullptr);
            EXPECT_EQ(*asset->sizeString, std::to_string(bytes.size()));
            ASSERT_NE(asset->size, nullptr);
            EXPECT_EQ(static_cast<size_t>(*asset->size), bytes.size());
        }
        EXPECT_EQ(asset->relativePath != nullptr, d.relativePath);
        EXPECT_EQ(asset->name, "IMG-1002.png");
        EXPECT_EQ(asset->refObjectVersion, "1");
    }
}

// The first and third rows differ only in the limit: with 1048576 the picture is sent inline, with
// 100 it is too large, so the bytes stay out and a download is announced. Form 4 sends no bytes at
// all: the path is enough when there is one, and without it the client is told to download. Form 0
// gives the path alone, with neither bytes nor a download.
INSTANTIATE_TEST_SUITE_P(
    Forms, KarnSimAssetDelivery,
    ::testing::Values(Delivery{"BytesInline", 3, 1048576, true, true, false, true},
                      Delivery{"ConvertToTemplateInline", 5, 1048576, true, true, false, true},
                      Delivery{"BeyondTheLimitForDownload", 3, 100, true, false, true, true},
                      Delivery{"AtTheAssetLocation", 4, 1048576, true, false, false, true},
                      Delivery{"AtTheAssetLocationWithoutPath", 4, 1048576, false, false, true, false},
                      Delivery{"DescriptionOnly", 0, 1048576, true, false, false, true}),
    [](const ::testing::TestParamInfo<Delivery>& info) { return std::string(info.param.name); });

using KarnSimOwnContent = SampleServer;

TEST_F(KarnSimOwnContent, AnAssetObjectDeliversItsOwnContentInChunks)
{
    // With chunks of 49152 bytes, 100000 bytes make two full ones and a rest of 1696, so the test
    // covers both a full and a partial chunk.
    Bytes large(100000);
    for (size_t i = 0; i < large.size(); ++i) {
        // The cast keeps the low eight bits: index 37 gives 259, stored as 3. As 7 is odd, each
        // run of 256 bytes holds every byte value once, zero included, so content cut at a zero
        // byte would show.
        large[i] = static_cast<unsigned char>(i * 7);
    }
    fServer->state().catalogue.modify([&](Catalogue& catalogue) { catalogue.findObject("IMG-1005")->content = large; });

    SoapClient<ObjectRetrievalWSBinding> client(*fServer, "ObjectRetrievalWS");
    auto user = userDetail<obj__UserDetail>(kUser, kPassword);
    obj__AssetSelector own;
    own.referenceType = "varel.asset.content";
    obj__ObjectSelector selector;
    selector.assetForm = 3;
    selector.assetRefTypes = {&own, &own};  // asked twice, delivered once
    std::string id = "IMG-1005", type = "Asset";
    obj__ObjectDetailRetriever retriever;
    retriever.objectTypeID = &type;
    retriever.objectID = &id;
    retriever.selector = &selector;
    obj__ObjectDetailRetrieverArray retrievers;
    retrievers.value = {&retriever};
    obj__getObjectListResponse response;
    ASSERT_EQ(client->obj__getObjectList(&user, &retrievers, nullptr, response), SOAP_OK) << client.fault();
    const obj__ObjectDetail& detail = *response._result->value.at(0);
    ASSERT_EQ(detail.assets.size(), 1u);
    EXPECT_EQ(detail.assets[0]->referenceType, "varel.asset.content");
    EXPECT_EQ(detail.assets[0]->refObjectID, "IMG-1005");
    ASSERT_EQ(detail.assets[0]->content.size(), 3u);  // 48 KiB, 48 KiB and the rest
    Bytes received;
    for (const xsd__base64Binary& chunk : detail.assets[0]->content) {
        // The chunk is a pointer and a length, not a terminated string, so the range must be taken
        // from __size.
        received.insert(received.end(), chunk.__ptr, chunk.__ptr + chunk.__size);
    }
    EXPECT_EQ(received, large);
}

using KarnSimSampleDocuments = SampleServer;

// The price list document holds the sample price list layout and the page template its own
// layout: an object detail asking for every asset carries it inline as the object's own
// content, and the asset download hands it out.
TEST_F(KarnSimSampleDocuments, DeliverTheirLayoutsAsTheirOwnContent)
{
    // One row for each document, with the values its detail must show. An empty userType stands
    // for a document without one.
    const struct {
        const char* id;
        const char* name;
        const char* version;
        const char* userType;
        const char* file;
    } documents[] = {
        {"DOC-PRICELIST", "price-list.indd", "3", "", "layouts/price-list"},
        {"TPL-PRODUCT", "Product page template.indd", "2", "varel.PageTemplate.InDesign", "layouts/product-page"},
    };
    SoapClient<ObjectRetrievalWSBinding> client(*fServer, "ObjectRetrievalWS");
    auto user = userDetail<obj__UserDetail>(kUser, kPassword);
    for (const auto& document : documents) {
        SCOPED_TRACE(document.id);
        std::ifstream file(kSampleCatalogue / document.file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        // A missing file would read as an empty string, and a reply without content would then
        // match it.
        ASSERT_FALSE(bytes.empty());
        obj__ObjectSelector selector;
        selector.assetForm = 3;
        selector.getAllAsset = true;
        std::string id = document.id, type = "DTPDocument";
        obj__ObjectDetailRetriever retriever;
        retriever.objectTypeID = &type;
        retriever.objectID = &id;
        retriever.selector = &selector;
        obj__ObjectDetailRetrieverArray retrievers;
        retrievers.value = {&retriever};
        obj__getObjectListResponse response;
        ASSERT_EQ(client->obj__getObjectList(&user, &retrievers, nullptr, response), SOAP_OK) << client.fault();
        const obj__ObjectDetail& detail = *response._result->value.at(0);
        // Maps an absent user type to an empty string, so the price list's row can be compared in
        // the same way as the template's.
        EXPECT_EQ(detail.userTypeID != nullptr ? *detail.userTypeID : std::string(), document.userType);
        ASSERT_EQ(detail.assets.size(), 1u);
        const obj__AssetDetail& asset = *detail.assets[0];
        EXPECT_EQ(asset.referenceType, "varel.asset.content");
        EXPECT_EQ(asset.name, document.name);
        EXPECT_EQ(asset.refObjectVersion, document.version);
        std::string received;
        for (const xsd__base64Binary& chunk : asset.content) {
            received.append(reinterpret_cast<const char*>(chunk.__ptr), static_cast<size_t>(chunk.__size));
        }
        EXPECT_EQ(received, bytes);

        // The download names the object by form fields instead of a SOAP record, and its body is
        // the raw file: no base64 text and no chunks to join.
        const HttpResult download = http("POST", "/IntegrationAPI/assetdownload",
                                         {{"nodeID", document.id}, {"nodeType", "DTPDocument"}, {"contextID", "EN"},
                                          {"workspaceID", "Main"}});
        EXPECT_EQ(download.status, 200);
        EXPECT_EQ(download.body, bytes);
    }
}

}  // namespace
}  // namespace karnsim::test::soapassetdeliverytest
