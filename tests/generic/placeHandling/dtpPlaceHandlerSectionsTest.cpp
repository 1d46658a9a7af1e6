// The handler base's reads and releases over real frames: one prefetch per template tree
// against karn-sim, the empty prefetch of the destructor, the resolution of placed items to a
// template section with one request per layer, and the deletion of item lists and sets.

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpTemplateItem.h"
#include "generic/dtpVersionDetailList.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/generic/placeHandling/PlaceHandlerFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dtpplacehandlersectionstest {

namespace {

// Each request of the fixture starts with this product as its one item, so P-1001 is what a tag
// without an object of its own is read for.
const dtpKARNObjectRef kBoot(L"P-1001", L"Product");
const dtpKARNObjectRef kSection(L"SEC-FOOT", L"PublicationSection");

class dtpPlaceHandlerSectionsTest : public placetest::PlaceHandlerFixture {
protected:
    // The three layers are named on the builder before build() is called. Tests that need another
    // item or version copy or extend this request, which begins with one item and no version ID
    // added.
    dtpPlaceHandlerSectionsTest() {
        builder.Layer("Text").Layer("Prices").Layer("Loose");
        build();
        request.init(dtpContextID(L"EN"));
        request.workspace = dtpWorkspaceID(L"Main");
        request.appendItem(kBoot);
    }
    // A text frame whose text holds a name tag of the object (the request's object when empty).
    UIDRef nameFrame(double top, const std::string& object = "", const std::string& attribute = "A-Name",
                     const std::string& type = "Product") {
        // An empty object leaves out O and OT together, so type then has no effect. nameFrame(40)
        // gives <KARNREF A="A-Name"/>, while nameFrame(100, "P-1002", "A-Price") gives <KARNREF
        // A="A-Price" O="P-1002" OT="Product"/>.
        const std::string tag = object.empty() ? "<KARNREF A=\"" + attribute + "\"/>"
                                               : "<KARNREF A=\"" + attribute + "\" O=\"" + object + "\" OT=\"" +
                                                     type + "\"/>";
        return text.TextFrame(0, PMRect(40, top, 200, top + 40), "Name: " + tag);
    }
    // Frames are 80 wide and 40 high: left 40 spans 40 to 120, so a neighbour at left 140 stays
    // clear of it.
    UIDRef plainText(double left, double top, const std::string& layer = "") {
        return text.TextFrame(0, PMRect(left, top, left + 80, top + 40), "Text", 1, PMRect(), layer);
    }
    // The page item is a named variable because the template item takes the unique_ptr by
    // reference; a copy of it would not compile.
    static std::unique_ptr<dtpTemplateItem> node(const UIDRef& frame) {
        std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
        return std::make_unique<dtpTemplateItem>(item, nullptr);
    }
    // Builds a new page item for each read, so the expectations see what is stored with the frame
    // and not the state of the item object that was resolved.
    static dtpKARNPageItemDataHolder dataOf(const UIDRef& frame) {
        return inKARNLogicUtils::createPageItem(frame)->getKARNPageItemData();
    }
    std::vector<karnsim::CapturedRequest> objectLists() const {
        return server.server->requests().forOperation("getObjectList");
    }

    // As a member it is constructed before the constructor body runs, so the session already
    // exists when build() is called there.
    logictest::SampleServerSession server;
};

}  // namespace

TEST_F(dtpPlaceHandlerSectionsTest, ATreeIsPrefetchedInOneCallWithoutTheItemsLackingAFrame) {
    std::unique_ptr<dtpTemplateItem> root = node(nameFrame(40));
    // The template's sample object: the placement binds the tag to the placed product.
    root->addChild(node(nameFrame(100, "P-1002", "A-Price")));
    std::unique_ptr<dtpPageItem> none;
    // The child has a frame and a readable tag, so only its parent's missing frame can keep
    // A-Weight out of the request.
    auto frameless = std::make_unique<dtpTemplateItem>(none, nullptr);
    frameless->addChild(node(nameFrame(160, "P-1003", "A-Weight")));
    // The vector only borrows the nodes; root and frameless keep ownership and outlive the handler
    // call.
    std::vector<dtpTemplateItem*> items{root.get(), frameless.get()};

    handler().prefetchData(items);

    const std::vector<karnsim::CapturedRequest> calls = objectLists();
    // Fatal on purpose, since calls[0] below needs an element.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].body.find("P-1001"), std::string::npos) << calls[0].body;
    EXPECT_NE(calls[0].body.find("A-Price"), std::string::npos) << "the child is read with its parent";
    EXPECT_EQ(calls[0].body.find("P-1002"), std::string::npos) << "read for the placed product, as it will be placed";
    EXPECT_EQ(calls[0].body.find("A-Weight"), std::string::npos) << "skipped with its frameless parent";
    // Shows that the cache was filled, without which the check for an empty cache after the reset
    // would prove nothing.
    EXPECT_FALSE(dtpObjectRetrievalInterface::it()->fAttrCache.empty());

    // Ends the handler, whose destructor prefetches an empty list: that clears the cache and sends
    // no request, so the count stays at 1.
    probe.reset();
    EXPECT_TRUE(dtpObjectRetrievalInterface::it()->fAttrCache.empty()) << "the handler leaves nothing prefetched";
    EXPECT_EQ(objectLists().size(), 1u) << "the empty prefetch asks nothing";
}

TEST_F(dtpPlaceHandlerSectionsTest, ATagReadingAnAttributeObjectKeepsItInThePrefetch) {
    // Here the tag's object is itself an attribute: A-Name is read from A-Colour. Unlike the
    // product P-1002 in the test above, it is not replaced by the request's P-1001.
    std::unique_ptr<dtpTemplateItem> root = node(nameFrame(40, "A-Colour", "A-Name", "Attribute"));
    std::vector<dtpTemplateItem*> items{root.get()};

    handler().prefetchData(items);

    const std::vector<karnsim::CapturedRequest> calls = objectLists();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].body.find("A-Colour"), std::string::npos) << calls[0].body;
    EXPECT_EQ(calls[0].body.find("P-1001"), std::string::npos) << calls[0].body;
}

TEST_F(dtpPlaceHandlerSectionsTest, AnItemResolvesToTheSectionWithItsDirectChildren) {
    const UIDRef first = plainText(40, 40);
    const UIDRef second = plainText(140, 40);
    const UIDRef group = builder.Group({first, second});
    // Works on a copy, and empties its item list first so that the section is the only object the
    // group can resolve to.
    dtpPlaceData sectionRequest(request);
    sectionRequest.clearItemList();
    sectionRequest.appendItem(kSection);
    std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(group);

    dtpPlaceHandler::resolveToSection(item.get(), sectionRequest, {});

    for (const UIDRef& frame : {group, first, second}) EXPECT_EQ(dataOf(frame).object, kSection);
}

TEST_F(dtpPlaceHandlerSectionsTest, ItemsOnTwoLayersResolveWithTheVersionOwningEachLayer) {
    const UIDRef onText = plainText(40, 40, "Text");
    const UIDRef onPrices = plainText(40, 140, "Prices");
    const UIDRef alsoOnText = plainText(40, 240, "Text");
    const UIDRef unowned = plainText(40, 340, "Loose");
    std::vector<std::unique_ptr<dtpPageItem>> owned;
    // The set holds plain pointers, so owned must keep the items alive through the call. The null
    // entry checks that resolving passes over it.
    std::set<dtpPageItem*> items{nullptr};
    for (const UIDRef& frame : {onText, onPrices, alsoOnText, unowned}) {
        owned.push_back(inKARNLogicUtils::createPageItem(frame));
        items.insert(owned.back().get());
    }
    request.addVersionObjectID(L"V-OTHER");
    // Text belongs to V-BASE and Prices to V-UK, while no version lists Loose. Its frame must
    // still get the section, but with an empty master version.
    const dtpVersionDetailList versions{placetest::version(L"V-BASE", {L"Text"}),
                                        placetest::version(L"V-UK", {L"Prices"})};

    // The request still lists P-1001, so the expected kSection can only come from the separate
    // section argument.
    dtpPlaceHandler::resolveToSection(items, request, kSection, versions);

    const struct {
        UIDRef frame;
        const wchar_t* version;
    } expected[] = {{onText, L"V-BASE"}, {onPrices, L"V-UK"}, {alsoOnText, L"V-BASE"}, {unowned, L""}};
    for (const auto& e : expected) {
        const dtpKARNPageItemDataHolder data = dataOf(e.frame);
        EXPECT_EQ(data.object, kSection);
        EXPECT_EQ(data.masterVersionObjectID, e.version);
        EXPECT_EQ(data.versionSet.count(L"V-OTHER"), 0u) << "the request's own version IDs are not used";
    }
}

TEST_F(dtpPlaceHandlerSectionsTest, ItemListsAndSetsAreDeletedAndLeftEmpty) {
    // release() hands the nodes over to deleteItemList, which must also cope with the null between
    // them.
    std::vector<dtpTemplateItem*> list{node(nameFrame(40)).release(), nullptr, node(nameFrame(100)).release()};
    dtpPlaceHandler::deleteItemList(list);
    EXPECT_TRUE(list.empty());

    // The frame references are kept apart from the page items, so the frames can still be looked
    // up once those objects are deleted.
    const UIDRef frames[] = {nameFrame(160), nameFrame(220)};
    std::set<dtpPageItem*> set;
    for (const UIDRef& frame : frames) set.insert(inKARNLogicUtils::createPageItem(frame).release());
    dtpPlaceHandler::releasePageItemSet(set);
    EXPECT_TRUE(set.empty()) << "no pointer to a deleted object is left behind";
    for (const UIDRef& frame : frames) EXPECT_TRUE(dtpPageFactory::exists(dtpPageItemIDData(frame))) << "the frames stay";
}

}  // namespace dtpplacehandlersectionstest
