// The image search model against karn-sim serving the sample catalogue's image library: a text
// search and its order, previews and icons, browsing two levels down and back to the top, a
// failed browse, and the selection found by the grid's recorded rectangles.

#include "generic/ui/dtpImageSearchModel.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"
#include "tools/karn-sim/CatalogueQueries.h"

#include <filesystem>
#include <string>
#include <vector>

namespace dtpimagesearchmodeltest {
namespace {

using uitest::SampleServer;
using uitest::UIPlugInFixture;
using Rect = dtpImageSearchModel::Rect;

// What the widget was told, in order.
class Widget : public dtpImageSearchModel::Listener {
public:
    // Both calls go into one list, so a test can check their order as well as their number; the
    // redrawn rectangles are kept apart because they are counted separately.
    void selectionChanged() override { heard.push_back("selection"); }
    void dataChanged() override { heard.push_back("data"); }
    void invalidate(const Rect& rect) override { redrawn.push_back(rect); }
    std::vector<std::string> heard;
    std::vector<Rect> redrawn;
};

// Only the object reference is filled in, which is enough to browse to a classification without
// having it listed first.
dtpObjectDetail classification(const wchar_t* id) {
    dtpObjectDetail detail;
    detail.object = dtpKARNObjectRef(id, L"Classification");
    return detail;
}

class ImageSearch : public UIPlugInFixture {
protected:
    // The preferences are read, changed in one field and written back, so the other settings keep
    // their values. The listener is set before any search or browse, so the first notifications
    // are heard too.
    ImageSearch() {
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        model.setListener(&widget);
    }
    // Left to each test rather than done in the constructor, so that a failed login can stop the
    // test through ASSERT_TRUE.
    bool login() {
        return dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", "");
    }
    std::vector<std::wstring> names() const {
        std::vector<std::wstring> shown;
        for (int32_t i = 0; i < model.count(); ++i) shown.push_back(model.getObject(i).name);
        return shown;
    }
    // karn-sim's own answer to the search the model sends.
    std::vector<std::string> serverFinds(const std::string& text) {
        // The ids are copied out as strings inside the callback, so no pointer to a catalogue
        // object is used after the read has ended.
        return sample.server->state().catalogue.read([&](const karnsim::Catalogue& catalogue) {
            karnsim::SearchQuery query;
            query.text = text;
            query.typeCodes = {3, 2};
            // The same limit as the model's own, so that both sides would cut a long result at the
            // same number.
            query.count = dtpImageSearchModel::kSearchLimit;
            std::vector<std::string> ids;
            for (const karnsim::CatalogueObject* object : karnsim::searchObjects(catalogue, query))
                ids.push_back(object->id);
            return ids;
        });
    }

    SampleServer sample;
    // Declared before the model and therefore destroyed after it, so the listener pointer the
    // model holds stays valid for the model's whole life.
    Widget widget;
    dtpImageSearchModel model;
};

}  // namespace

TEST_F(ImageSearch, ABootSearchShowsTheServersAnswerClassificationsFirstThenByNameWithPreviews) {
    ASSERT_TRUE(login());
    model.search(L"boot", false, false);
    const std::vector<std::string> expected = serverFinds("boot");
    ASSERT_EQ(model.count(), static_cast<int32_t>(expected.size()));
    // The fixed number keeps the comparison from passing when both sides are empty.
    ASSERT_EQ(model.count(), 20);
    std::vector<std::string> ids;
    for (int32_t i = 0; i < model.count(); ++i) ids.push_back(dtpKARNStringUtils::toUTF8(model.getObject(i).object.objectID));
    // Compared without regard to order, because the order shown is checked on its own below.
    EXPECT_TRUE(std::is_permutation(ids.begin(), ids.end(), expected.begin(), expected.end()));
    const std::vector<std::wstring> shown = names();
    EXPECT_EQ(shown[0], L"Boot details");
    EXPECT_EQ(shown[1], L"Boot photos");
    EXPECT_EQ(shown[2], L"boot-detail-01.png");
    EXPECT_EQ(shown[19], L"boot-trail-12.png");
    // The sort check starts at index 2 because the two classifications come first and are a group
    // of their own.
    EXPECT_TRUE(std::is_sorted(shown.begin() + 2, shown.end()));

    // A classification has no picture and is shown by its icon; an asset such as item 2 has a
    // preview file on disk.
    EXPECT_FALSE(model.hasImageData(0));
    EXPECT_EQ(model.item(0).iconName, L"UT-Range");
    ASSERT_TRUE(model.hasImageData(2));
    EXPECT_TRUE(std::filesystem::exists(model.item(2).previewFile)) << dtpKARNStringUtils::toUTF8(model.item(2).previewFile);
    EXPECT_FALSE(model.item(2).detail.attributeValues.empty()) << "the palette lists them";
    EXPECT_TRUE(model.getHierarchyLocation().object.empty()) << "a search does not move";
    // One search gives each notification once, the selection before the data.
    EXPECT_EQ(widget.heard, (std::vector<std::string>{"selection", "data"}));
    EXPECT_EQ(model.getSelection(), -1);
}

TEST_F(ImageSearch, BrowsingGoesTwoLevelsDownAndBackToTheTopShowingOnlyClassificationsAndAssets) {
    ASSERT_TRUE(login());
    // An empty detail stands for the top of the hierarchy, both here and on the way back.
    model.showClassification(dtpObjectDetail());
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"Backpacks", L"Camping", L"Clothing", L"Footwear"}));

    model.showClassification(classification(L"CL-IMG-BOOT"));
    EXPECT_EQ(model.getHierarchyLocation().object.objectID, L"CL-IMG-BOOT");
    ASSERT_EQ(model.count(), 13);
    EXPECT_EQ(model.getObject(0).name, L"Boot details");
    EXPECT_EQ(model.getObject(1).name, L"boot-trail-01.png");

    // Item 0 is a classification sorted ahead of the images, so it can be handed straight back to
    // go one level deeper.
    model.showClassification(model.getObject(0));
    EXPECT_EQ(model.getHierarchyLocation().object.objectID, L"CL-IMG-BOOT-DET");
    ASSERT_EQ(model.count(), 6);
    // The lowest level holds no further classifications, so each of the six items must have a
    // picture.
    for (int32_t i = 0; i < model.count(); ++i) EXPECT_TRUE(model.hasImageData(i)) << i;

    model.showClassification(dtpObjectDetail());
    EXPECT_TRUE(model.getHierarchyLocation().object.empty());
    EXPECT_EQ(model.count(), 4);
}

TEST_F(ImageSearch, AFailedBrowseKeepsTheItemsAndTheLocation) {
    ASSERT_TRUE(login());
    model.showClassification(classification(L"CL-IMG-CAMP"));
    ASSERT_EQ(model.count(), 6);
    model.selectItem(1);
    // Forgets what the first browse and the selection reported, so that the list can prove the
    // failed browse tells the widget nothing.
    widget.heard.clear();
    // Added only after the first browse has succeeded, so the error 500 meets the second one.
    sample.server->faults().add(karnsim::FaultTarget::operationNamed("getObjectList"), karnsim::Fault::httpStatus(500),
                                1);
    model.showClassification(classification(L"CL-IMG-BOOT"));
    // The location still names the old classification, so the model must not move before the
    // server's answer has arrived; otherwise the location and the items listed would disagree.
    EXPECT_EQ(model.getHierarchyLocation().object.objectID, L"CL-IMG-CAMP");
    EXPECT_EQ(model.count(), 6);
    EXPECT_EQ(model.getSelection(), 1);
    EXPECT_TRUE(widget.heard.empty());
}

TEST_F(ImageSearch, TheRecordedRectanglesFindTheItemAndTheSelectionRedrawsOldAndNew) {
    ASSERT_TRUE(login());
    model.showClassification(classification(L"CL-IMG-CAMP"));
    ASSERT_EQ(model.count(), 6);
    // A rectangle is left, top, right, bottom. Item 0 gets two, the thumbnail and the label right
    // below it, while item 1 gets one; the gap from 100 to 110 belongs to neither.
    model.addItemLocation({0, 0, 100, 100}, 0);
    model.addItemLocation({0, 100, 100, 112}, 0);
    model.addItemLocation({110, 0, 210, 100}, 1);
    // The point 50, 112 lies on the label's bottom edge and 210, 0 on a corner of item 1, so both
    // check that edges count as inside.
    EXPECT_EQ(model.itemAt(50, 112), 0) << "the label names its item, edges included";
    EXPECT_EQ(model.itemAt(210, 0), 1);
    EXPECT_EQ(model.itemAt(105, 50), -1);

    widget.heard.clear();
    model.selectItem(0);
    EXPECT_EQ(model.getSelection(), 0);
    EXPECT_EQ(widget.redrawn.size(), 2u) << "thumbnail and label";
    // Redraws the two rectangles of item 0 and the one of item 1, which takes the total from 2 to
    // 5.
    model.selectItem(1);
    EXPECT_EQ(widget.redrawn.size(), 5u) << "the old one's two, the new one's one";
    // With six items, index 6 is one past the end: it clears the selection instead of being
    // stored, and the widget is still told.
    model.selectItem(6);
    EXPECT_EQ(model.getSelection(), -1);
    EXPECT_EQ(widget.heard, (std::vector<std::string>{"selection", "selection", "selection"}));
    // An index outside the list, on either side, gives an empty detail, so callers can pass the -1
    // that means no selection.
    EXPECT_TRUE(model.getObject(-1).object.empty());
    EXPECT_TRUE(model.getObject(6).object.empty());
}

}  // namespace dtpimagesearchmodeltest
