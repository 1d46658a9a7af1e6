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
#include <utility>
#include <vector>

namespace dtptextrefprocesshosttest {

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

// The decision table of a tag element on a host story: a changed value replaces the content, an
// unchanged one leaves the element alone, and an emptied one takes the characters its delete
// counts name with it; with counts below zero or not numbers it takes none and stands as its
// own tag text, to be found again when a value returns.
TEST_F(dtpTextRefProcessHostTest, AnElementFollowsTheDecisionTableOfItsValue) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> keys;
        std::string story;
        int updates;
        bool resolved;
    } cases[] = {
        {"a changed value", {{"TF", "Red"}}, "Size: {Red};x\\r", 1, true},
        {"an unchanged value", {{"TF", "Blue"}}, "Size: {Blue};x\\r", 0, true},
        {"an emptied value with delete counts", {{"DB", "2"}, {"DA", "1"}}, "Size{}x\\r", 1, false},
        {"an emptied value with counts below zero", {{"DB", "-3"}, {"DA", "-1"}},
         "Size: <KARNREF A=\"Name\" DA=\"-1\" DB=\"-3\" />;x\\r", 1, false},
        {"an emptied value with counts that are no numbers", {{"DB", "two"}, {"DA", "x"}},
         "Size: <KARNREF A=\"Name\" DA=\"x\" DB=\"two\" />;x\\r", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dtpUpdateCounts::it()->reset();
        const UIDRef frame = frameWith("Size: Blue;x");
        std::vector<std::pair<std::string, std::string>> keys{{"A", "Name"}, {"PV", "Blue"}};
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        text.Tag(text.Story(frame), 6, 10, "KARNREF", keys);
        ASSERT_EQ(text.GetLastError(), "");
        TextRefFrame item(frame);

        const std::unique_ptr<dtpRef> tag = item.processFirstTag();

        ASSERT_TRUE(tag);
        EXPECT_EQ(tag->isResolved(), c.resolved);
        EXPECT_EQ(storyOf(frame), c.story);
        EXPECT_EQ(textCount(), c.updates);
    }
}

}  // namespace dtptextrefprocesshosttest
