// The apply walk of the text reference tag on a host story, through the host's text adapter
// and iterator: tag text typed into the story becomes a host element holding the value, and
// an element whose value went empty leaves the story with the characters around it.

#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpTextRef.h"
#include "generic/dtpUpdateCounts.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/StoryElements.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using logictest::LogicDocumentFixture;

namespace {

const PMRect kFrame(10, 10, 300, 200);

// A text frame whose "KARNREF" tags are text reference tags.
class TextRefFrame : public dtpPageItemText {
public:
    explicit TextRefFrame(const UIDRef& frame)
        : dtpPageItemText(nullptr, std::make_unique<inKARNPageItemTextHelper>(frame)) {}

    std::unique_ptr<dtpRef> getRefHandler(std::unique_ptr<dtpKARNTextIterator>& iterator, bool&,
                                          dtpRef* parent) override {
        if (!iterator || iterator->name != dtpTextRef::ELEMENTNAME) return nullptr;
        return std::make_unique<dtpTextRef>(*iterator, parent);
    }

    // Processes the first tag of the story as the apply walk does; the tag after it.
    std::unique_ptr<dtpRef> processFirstTag() {
        std::unique_ptr<dtpKARNTextIterator> iterator = createTextIterator();
        if (!iterator || iterator->next() == dtpKARNTextIterator::NothingFound) return nullptr;
        bool leftOut = false;
        std::unique_ptr<dtpRef> tag = getRefHandler(iterator, leftOut, nullptr);
        if (tag) tag->process(iterator, this, false);
        return tag;
    }
};

class dtpTextRefProcessHostTest : public LogicDocumentFixture {
protected:
    dtpTextRefProcessHostTest() {
        builder.Build();
        dtpUpdateCounts::it()->reset();
    }
    ~dtpTextRefProcessHostTest() override { dtpUpdateCounts::it()->reset(); }

    UIDRef frameWith(const std::string& content) {
        const UIDRef frame = text.TextFrame(0, kFrame, content);
        EXPECT_EQ(text.GetLastError(), "");
        return frame;
    }
    std::string storyOf(const UIDRef& frame) { return docfixture::StoryText(text.Story(frame)); }
    static int textCount() { return dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Text); }
};

}  // namespace

// The fail text stands in for an empty server value, so no server is asked.
TEST_F(dtpTextRefProcessHostTest, TypedTagBecomesAHostElementWithTheValue) {
    const UIDRef frame = frameWith("Colour: <KARNREF A=\"Name\" TF=\"Blue\"/> end");
    TextRefFrame item(frame);

    const std::unique_ptr<dtpRef> tag = item.processFirstTag();

    ASSERT_TRUE(tag);
    EXPECT_TRUE(tag->isResolved());
    EXPECT_EQ(storyOf(frame), "Colour: {Blue} end\\r");
    EXPECT_EQ(logictest::elementsOf(text.Story(frame)), "KARNREF[A=Name PV=Blue TF=Blue]@8-13");
    EXPECT_EQ(textCount(), 1);
}

TEST_F(dtpTextRefProcessHostTest, EmptiedElementLeavesWithItsSurroundings) {
    const UIDRef frame = frameWith("Size: Blue;x");
    text.Tag(text.Story(frame), 6, 10, "KARNREF", {{"A", "Name"}, {"DB", "2"}, {"DA", "1"}, {"PV", "Blue"}});
    ASSERT_EQ(text.GetLastError(), "");
    ASSERT_EQ(storyOf(frame), "Size: {Blue};x\\r");
    TextRefFrame item(frame);

    const std::unique_ptr<dtpRef> tag = item.processFirstTag();

    ASSERT_TRUE(tag);
    EXPECT_FALSE(tag->isResolved());
    EXPECT_EQ(storyOf(frame), "Size{}x\\r");
    EXPECT_NE(tag->getTextDeleted().find(L"\\<KARNREF"), std::wstring::npos)
        << dtpKARNStringUtils::toUTF8(tag->getTextDeleted());
    EXPECT_EQ(textCount(), 1);
}
