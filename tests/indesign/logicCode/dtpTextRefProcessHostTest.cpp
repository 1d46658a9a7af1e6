// The apply walk of the text reference tag on a host story, through the host's text adapter
// and iterator: tag text typed into the story becomes a host element holding the value, and
// an element whose value went empty leaves the story with the characters around it.

#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpTextRef.h"
#include "generic/dtpUpdateCounts.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/DocQuery.h"
#include "host/text/IComposeScanner.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/TextAttributes.h"
#include "host/text/TextIDs.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/StoryElements.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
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

    // Processes the first tag of the story (or the one after as many others) as the apply
    // walk does; the tag after it.
    std::unique_ptr<dtpRef> processFirstTag(int skipped = 0) {
        std::unique_ptr<dtpKARNTextIterator> iterator = createTextIterator();
        if (!iterator) return nullptr;
        for (int tag = 0; tag <= skipped; ++tag)
            if (iterator->next() == dtpKARNTextIterator::NothingFound) return nullptr;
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

// A short description and a description in two paragraphs, the description with an italic
// run: a new short description replaces the first element's content only, and a forced update
// of the description writes its value again; the return between them and the italic run stay.
TEST_F(dtpTextRefProcessHostTest, AnUpdateBetweenTwoParagraphsKeepsTheReturnAndTheItalicRun) {
    const std::string shortText = "Light trail shoe";
    const std::string description = "Mesh upper, rock plate and a cushioned midsole.";
    const UIDRef frame = frameWith(shortText + "\r" + description);
    const UIDRef story = text.Story(frame);
    InterfacePtr<ITextModelCmds> commands(Query<ITextModel>(story), IID_ITEXTMODELCMDS);
    ASSERT_TRUE(commands);
    const TextIndex italic = static_cast<TextIndex>(shortText.size() + 1 + std::string("Mesh upper, ").size());
    InterfacePtr<ICommand> face(
        commands->ApplyCmd(italic, 10, TextAttributes({{kTextAttrFontStyleBoss, 1}}), kCharAttrStrandBoss));
    ASSERT_EQ(CmdUtils::ProcessCommand(face.get()), kSuccess);
    const auto shortEnd = static_cast<TextIndex>(shortText.size());
    text.Tag(story, 0, shortEnd, "KARNREF",
             {{"A", "A-ShortDesc"}, {"PV", shortText}, {"TF", "Recycled rubber outsole"}});
    // The short description's element puts two markers before the description.
    const auto descriptionStart = static_cast<TextIndex>(shortEnd + 3);
    text.Tag(story, descriptionStart, descriptionStart + static_cast<TextIndex>(description.size()), "KARNREF",
             {{"A", "A-Description"},
              {"PV", "Mesh upper, <ct:Italic>rock plate<ct:> and a cushioned midsole."},
              {"TF", "Mesh upper, <ct:Italic>rock plate<ct:> and a cushioned midsole."}});
    ASSERT_EQ(text.GetLastError(), "");
    ASSERT_EQ(storyOf(frame), "{" + shortText + "}\\r{" + description + "}\\r");

    // The story's characters without markers, each italic one as itself and any other as ".".
    const auto italicFaces = [&] {
        InterfacePtr<ITextModel> model = Query<ITextModel>(story);
        InterfacePtr<IComposeScanner> scanner = Query<IComposeScanner>(story);
        std::string faces;
        for (TextIndex i = 0; i + 1 < model->TotalLength(); ++i) {
            const char32_t c = model->GetChar(i);
            if (c == 0xFEFF) continue;
            faces += scanner->GetAttribute(i, i + 1, kTextAttrFontStyleBoss) == std::optional<double>(1.0)
                         ? static_cast<char>(c)
                         : '.';
        }
        return faces;
    };
    const std::string italicBefore = italicFaces();
    ASSERT_NE(italicBefore.find("rock plate"), std::string::npos) << italicBefore;

    TextRefFrame item(frame);
    ASSERT_TRUE(item.processFirstTag());
    EXPECT_EQ(storyOf(frame), "{Recycled rubber outsole}\\r{" + description + "}\\r");
    EXPECT_NE(italicFaces().find(".rock plate."), std::string::npos) << italicFaces();

    item.setActionFlags(dtpPageItemText::kForced);
    ASSERT_TRUE(item.processFirstTag(1));
    EXPECT_EQ(storyOf(frame), "{Recycled rubber outsole}\\r{" + description + "}\\r");
    EXPECT_NE(italicFaces().find(".rock plate."), std::string::npos) << italicFaces();
    EXPECT_EQ(italicFaces().find("Recycled"), std::string::npos) << italicFaces();
}

}  // namespace dtptextrefprocesshosttest
