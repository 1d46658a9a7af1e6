// Dragging the selected thumbnail of the image search palette, made from its resource, onto a
// page: the found asset is placed in an image frame with its top left at the drop point.

#include "generic/dtpKARNStringUtils.h"
#include "host/ui/IControlView.h"
#include "host/ui/RasterGraphicsPort.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/uiCode/inKARNImageSearchIDs.h"
#include "indesign/uiCode/inKARNImageSearchWidgetData.h"
#include "tests/indesign/dnd/DragDropFixture.h"

#include <memory>
#include <string>

namespace inkarnimagesearchdragtest {
namespace {

using namespace dndtest;

// The palette is driven through its real widgets, so a test has to call openPalette() before
// model() or thumbnailOf(), which both go through the palette pointer.
class ImageSearchDrag : public DragDropFixture {
protected:
    ~ImageSearchDrag() override { palette.reset(); }
    void openPalette() {
        palette.reset(UIState::Current()->QueryPanel(kinKARNImageSearchPanelResourceID));
        ASSERT_TRUE(palette);
        UIState::Current()->ShowPanel(kinKARNImageSearchPanelResourceID);
        ASSERT_TRUE(UserDriver::SetText(palette, kinKARNImageSearchSizeWidgetID, PMString("100")));
    }
    // The static_cast relies on the grid's data being an inKARNImageSearchWidgetData. The
    // interface pointers end with this call, so use the returned reference only while the palette
    // is open.
    const dtpImageSearchModel& model() {
        InterfacePtr<IControlView> grid(palette->FindWidget(kinKARNImageSearchGridWidgetID, 9999));
        InterfacePtr<IinKARNImageSearchWidgetData> data(grid, IID_IINKARNIMAGESEARCHWIDGETDATA);
        return static_cast<inKARNImageSearchWidgetData*>(data.get())->model();
    }
    // The middle of the item's thumbnail as the palette last drew it.
    PMPoint thumbnailOf(int32_t item) {
        // Drawing comes first because the rectangles read below are those of the last drawing. A
        // thumbnail from 10 to 110 across gives x 60.
        RasterGraphicsPort port(400, 520);
        ViewPicture::Draw(palette, port);
        for (const auto& [rect, index] : model().itemLocations())
            if (index == item) return PMPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        // ADD_FAILURE, since ASSERT macros cannot be used in a function that returns a value; the
        // caller goes on with a default point.
        ADD_FAILURE() << "item " << item << " not drawn";
        return PMPoint();
    }

    InterfacePtr<IControlView> palette;
};

}  // namespace

TEST_F(ImageSearchDrag, TheSelectedThumbnailDroppedOnAPageIsPlacedThereInAnImageFrame) {
    openPalette();
    ASSERT_TRUE(UserDriver::SetText(palette, kinKARNImageSearchTextWidgetID, PMString("boot")));
    ASSERT_TRUE(UserDriver::Click(palette, kinKARNImageSearchButtonWidgetID));
    // Index 2 is used below, so three results are the least that will do.
    ASSERT_GE(model().count(), 3);
    ASSERT_TRUE(UserDriver::ClickAt(palette, kinKARNImageSearchGridWidgetID, thumbnailOf(2)));
    const dtpObjectDetail asset = model().getObject(2);
    ASSERT_EQ(asset.name, L"boot-detail-01.png");

    // The drag names only the grid, not an item: the click above decides what is dragged.
    ASSERT_TRUE(UserDriver::DragToLayout(palette, kinKARNImageSearchGridWidgetID, document, onPage1(250, 100)));
    dtpPlaceData* request = handlerRequest();
    ASSERT_TRUE(request);
    ASSERT_EQ(request->items.size(), 1u);
    EXPECT_EQ(request->items[0].objectRef, asset.object);
    const std::string after = pageDump();
    // Left and top are exactly the drop point, not the column edge at 216 that structure tree
    // drops snap to. The closing space keeps 100 from matching 1005; right and bottom stay open.
    EXPECT_NE(after.find("Layer 1: image [250 100 "), std::string::npos) << after;
    EXPECT_NE(after.find(dtpKARNStringUtils::toUTF8(asset.object.objectID)), std::string::npos) << after;
}

}  // namespace inkarnimagesearchdragtest
