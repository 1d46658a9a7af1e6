// What every page item records when a place request is applied to its template.

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpVersionDetail.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/TextRefTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace dtppageitemtemplatetest {

namespace {

// An item on "Layer 1" whose binding lives in memory.
class MemoryItem : public dtpPageItem {
public:
    MemoryItem() : dtpPageItem(std::make_unique<textreftest::MemoryPageItemHelper>()) {}
    // The cast is unchecked and relies on the constructor above passing this very type. Tests use
    // it to preset the binding and to count writes.
    textreftest::MemoryPageItemHelper& helper() const {
        return *static_cast<textreftest::MemoryPageItemHelper*>(getPageItemHelper());
    }
};

const dtpKARNObjectRef kBoot(L"P-1001", L"Product");

dtpVersionDetail version(const std::wstring& id, const std::wstring& context, const std::wstring& workspace) {
    dtpVersionDetail detail;
    detail.versionID = id;
    detail.context = dtpContextID(context);
    detail.workspace = dtpWorkspaceID(workspace);
    return detail;
}

// The UK edition owns "Layer 1"; the base edition maps onto it as well.
dtpPlaceData versionedRequest() {
    dtpPlaceData request;
    // The mapping is filed under Prices, while the layer it stands for in the document is Layer 1.
    // The item's layer has to be found by documentLayer, not by the key.
    dtpVersionDetail uk = version(L"V-UK", L"en-GB", L"UK");
    dtpVersionDetail::Mapping mapping;
    mapping.documentLayer = L"Layer 1";
    mapping.ownerVersionID = L"V-UK";
    mapping.ownerContextID = dtpContextID(L"en-GB");
    mapping.ownerWorkspaceID = dtpWorkspaceID(L"UK");
    uk.layerMappings[L"Prices"] = mapping;
    dtpVersionDetail base = version(L"V-BASE", L"EN", L"Main");
    // The base version carries the same mapping, whose owner fields still name V-UK. Whichever of
    // the two versions is met first, the owner found is V-UK.
    base.layerMappings[L"Prices"] = mapping;
    // This makes the UK version the request's own one, which is what an item falls back to when no
    // mapping fits its layer.
    request.init(uk);
    request.versionList = {uk, base};
    request.appendItem(kBoot);
    return request;
}

}  // namespace

TEST(dtpPageItemTemplateTest, TheBaseApplicationStoresThePlaceInfoAndAppliesNothingElse) {
    MemoryItem item;
    dtpPlaceData request;
    request.init(dtpContextID(L"EN"));
    request.appendItem(kBoot);
    dtpPageItem::TemplateCache cache;
    // Starts at 7 so that the reset to 0 can be seen.
    std::uint64_t count = 7;
    EXPECT_EQ(item.applyToTemplate(request, true, cache, &count, nullptr), 1);
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(cache.empty());
    EXPECT_EQ(item.getKARNPageItemData().object, kBoot);
    EXPECT_EQ(item.getKARNPageItemData().templateContext.id, L"EN");
    // The count is optional, and repeating the call on an item already bound still returns 1.
    EXPECT_EQ(item.applyToTemplate(request, false, cache, nullptr, nullptr), 1);
}

TEST(dtpPageItemTemplateTest, WithoutAVersionOnlyTheTemplateContextAndTheObjectChange) {
    // Context and object are decided separately. A stored DE is kept while the object still
    // changes, and without a current item EN is taken while the object stays empty. Changes to
    // both cost a single write, as the first case shows.
    const struct {
        const char* what;
        std::wstring storedContext;
        bool withItem;
        std::wstring expectedContext;
        dtpKARNObjectRef expectedObject;
        int writes;
    } cases[] = {
        {"an empty template context takes the request's", L"", true, L"EN", kBoot, 1},
        {"a template context is kept", L"DE", true, L"DE", kBoot, 1},
        {"no current item leaves the object", L"", false, L"EN", dtpKARNObjectRef(), 1},
        {"nothing to change writes nothing", L"DE", false, L"DE", dtpKARNObjectRef(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryItem item;
        item.helper().data.templateContext = dtpContextID(c.storedContext);
        // An old version on the item shows that a request without a version does not clear the one
        // already stored.
        item.helper().data.masterVersionObjectID = L"V-OLD";
        dtpPlaceData request;
        request.init(dtpContextID(L"EN"));
        if (c.withItem) request.appendItem(kBoot);
        item.storePlaceInfo(request);
        EXPECT_EQ(item.getKARNPageItemData().templateContext.id, c.expectedContext);
        EXPECT_EQ(item.getKARNPageItemData().object, c.expectedObject);
        EXPECT_EQ(item.getKARNPageItemData().masterVersionObjectID, L"V-OLD");
        EXPECT_EQ(item.helper().dataWrites, c.writes);
    }

    // Once stored, a second time changes nothing.
    MemoryItem item;
    dtpPlaceData request;
    request.init(dtpContextID(L"EN"));
    request.appendItem(kBoot);
    item.storePlaceInfo(request);
    item.storePlaceInfo(request);
    EXPECT_EQ(item.helper().dataWrites, 1);
}

TEST(dtpPageItemTemplateTest, AVersionedRequestBindsTheItemToTheVersionOwningItsLayer) {
    MemoryItem item;
    dtpPlaceData request = versionedRequest();
    // Finding the layer among the mappings is the ordinary case and must leave no line in the log.
    const std::string logged = loggedWhile([&] { item.storePlaceInfo(request); });
    EXPECT_EQ(logged, "");
    const dtpKARNPageItemDataHolder& data = item.getKARNPageItemData();
    // Version, context and workspace are the owner's as named in the mapping for Layer 1.
    EXPECT_EQ(data.masterVersionObjectID, L"V-UK");
    EXPECT_EQ(data.masterVersionContext.id, L"en-GB");
    EXPECT_EQ(data.workspace.id, L"UK");
    // The set takes in the versions of the whole request, V-BASE too, not just the one that owns
    // the layer.
    EXPECT_EQ(data.versionSet, (std::set<std::wstring>{L"V-BASE", L"V-UK"}));
    EXPECT_EQ(data.object, kBoot);

    // The request's workspace wins over the layer's.
    MemoryItem other;
    // The same request is reused with only the workspace changed, and a new item keeps the first
    // binding out of the result. The expected workspace turns from UK to Main.
    request.workspace = dtpWorkspaceID(L"Main");
    other.storePlaceInfo(request);
    EXPECT_EQ(other.getKARNPageItemData().workspace.id, L"Main");
}

// Nothing is wrong with such a layer: the line is the log's, never an error that an error frame,
// the server or an alert would show.
TEST(dtpPageItemTemplateTest, ALayerNoVersionMapsTakesTheRequestsOwnVersionAndIsLogged) {
    MemoryItem item;
    dtpPlaceData request = versionedRequest();
    // Both versions are changed, by reference, because either mapping alone would still lead Layer
    // 1 to its owner.
    for (dtpVersionDetail& detail : request.versionList) detail.layerMappings[L"Prices"].documentLayer = L"Other";
    // V-UK is listed twice, but the item's version set still ends up with two entries.
    request.versionObjectIDs = {L"V-UK", L"V-BASE", L"V-UK"};
    const std::string logged = loggedWhile([&] { item.storePlaceInfo(request); });
    EXPECT_NE(logged.find("INF generic/dtpPageItem.cpp(") , std::string::npos) << logged;
    // Both versions map the same layer, Other, so the message counts one version layer and not
    // two.
    EXPECT_NE(logged.find("Layer Layer 1 is none of the 1 version layers: the item takes the placement's version"),
              std::string::npos)
        << logged;
    EXPECT_EQ(logged.find("ERR "), std::string::npos) << logged;
    const dtpKARNPageItemDataHolder& data = item.getKARNPageItemData();
    // These values are those of the version passed to init, not of a mapping.
    EXPECT_EQ(data.masterVersionObjectID, L"V-UK");
    EXPECT_EQ(data.masterVersionContext.id, L"en-GB");
    EXPECT_EQ(data.workspace.id, L"UK");
    EXPECT_EQ(data.versionSet, (std::set<std::wstring>{L"V-BASE", L"V-UK"}));
}

}  // namespace dtppageitemtemplatetest
