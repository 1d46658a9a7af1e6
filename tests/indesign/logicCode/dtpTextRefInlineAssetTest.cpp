// A value tag whose server value holds images: each image goes into the story as an inline
// graphic right behind the tag's start, sized by the asset's transformation link, in place
// of the value's text.

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/IHierarchy.h"
#include "host/text/IInlineData.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/indesign/logicCode/StoryElements.h"
#include "tests/indesign/logicCode/TextItemServerFixture.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dtptextrefinlineassettest {

namespace {

class dtpTextRefInlineAssetTest : public logictest::TextItemServerFixture {
protected:
    // The two passes of an update over the frame; the text updates counted.
    int updateOnce(const UIDRef& frame) {
        const dtpUpdateOptions options = dtpUpdateOptions::everything(false);
        dtpQueryHolder holder;
        itemOf(frame)->getUpdateQuery(holder, options, false);
        dtpObjectRetrievalInterface::it()->prefetchData(holder.getQueryRequests(), true);
        dtpUpdateCounts::it()->reset();
        EXPECT_TRUE(itemOf(frame)->update(options));
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        return dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Text);
    }
    // The text indexes of the story's anchor characters.
    std::vector<TextIndex> anchorsIn(const UIDRef& frame) {
        InterfacePtr<ITextModel> model = Query<ITextModel>(text.Story(frame));
        const std::u32string characters = model->GetText(0, model->TotalLength());
        std::vector<TextIndex> at;
        for (std::size_t i = 0; i < characters.size(); ++i) {
            if (characters[i] == U'\uFFFC') at.push_back(static_cast<TextIndex>(i));
        }
        return at;
    }
    // The graphics anchored in the story, in text order.
    std::vector<UIDRef> inlineGraphics(const UIDRef& frame) {
        InterfacePtr<ITextModel> model = Query<ITextModel>(text.Story(frame));
        InterfacePtr<ITextUtils> utils = QueryUtils<ITextUtils>();
        UIDList anchored(::GetDataBase(model.get()));
        utils->CollectAnchoredItems(model.get(), 0, model->TotalLength(), &anchored);
        std::vector<UIDRef> graphics;
        for (int32_t i = 0; i < anchored.Length(); ++i) {
            InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(anchored.GetRef(i));
            if (hierarchy && hierarchy->GetChildCount() > 0) {
                graphics.emplace_back(anchored.GetDataBase(), hierarchy->GetChildUID(0));
            }
        }
        return graphics;
    }
    void setImageLink(const std::string& link) {
        ASSERT_TRUE(server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            for (karnsim::AttributeValue& value : catalogue.findObject("P-1001")->values) {
                if (value.attribute != "A-Image") continue;
                for (karnsim::AssetLink& asset : value.assets) asset.transformation = link;
            }
        }));
    }
};

}  // namespace

TEST_F(dtpTextRefInlineAssetTest, AnImageValuePlacesTheImageInlineBehindTheTagStart) {
    setImageLink("karn://IMG-1001?width=40&height=30");
    const UIDRef frame = frameWith("Image: " + logictest::productTag("P-1001", "A-Image") + " end");

    EXPECT_EQ(updateOnce(frame), 1);

    // The tag's start is at 7: the image is the one character of its content.
    const std::vector<TextIndex> anchors = anchorsIn(frame);
    ASSERT_EQ(anchors.size(), 1u) << storyOf(frame);
    EXPECT_EQ(anchors[0], 8);
    EXPECT_EQ(logictest::elementsOf(text.Story(frame)).substr(0, 8), "KARNREF[") << storyOf(frame);
    const std::vector<UIDRef> graphics = inlineGraphics(frame);
    ASSERT_EQ(graphics.size(), 1u);
    EXPECT_TRUE(inKARNPageItemHelper(graphics[0]).isAssetItem());
    const PMRect bounds = inKARNPageItemHelper::getLocation(graphics[0]);
    EXPECT_DOUBLE_EQ(bounds.Width(), 40);
    EXPECT_DOUBLE_EQ(bounds.Height(), 30);

    // Unchanged, the element and its image are left alone.
    EXPECT_EQ(updateOnce(frame), 0);
    EXPECT_EQ(anchorsIn(frame).size(), 1u);
}

}  // namespace dtptextrefinlineassettest
