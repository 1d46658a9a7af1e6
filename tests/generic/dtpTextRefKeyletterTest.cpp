// The key-letter value of a value tag over a stand-in document of three pages: the text of the
// key-letter frame of the tag's object in the tag's context or version, the one on the tag's
// own page first, else the last one found elsewhere.

#include "generic/dtpTextRef.h"

#include "generic/dtpFrameUpdateDataManipulator.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpQueryHolder.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace dtptextrefkeylettertest {

namespace {

// Both objects have the same type and differ only in their ids, so a frame of the shoe that a tag
// of the boot skips shows that the id is compared.
const dtpKARNObjectRef kBoot(L"P-1001", L"Product");
const dtpKARNObjectRef kShoe(L"P-1002", L"Product");

// Each test places labelled frames with keyletter() and then reads a tag's value through
// valueOnPage(). All frames stay in the document until the test ends, so the order of the
// keyletter() calls and their pages decide the expected letter.
class dtpTextRefKeyletterTest : public logictest::LogicDocumentFixture {
protected:
    dtpTextRefKeyletterTest() {
        builder.PageSize(600, 800).Pages(3);
        builder.Build();
    }

    // A key-letter frame with the text on the page, bound to the object in the context or,
    // when given, the version.
    UIDRef keyletter(int page, const std::string& letters, const dtpKARNObjectRef& object, const std::wstring& context,
                     const std::wstring& version = L"", dtpKARNPageItemDataHolder::FrameType type =
                                                              dtpKARNPageItemDataHolder::KEY_LETTER) {
        // The slot moves each frame down by 60 while it is 40 high, so slot 0 spans 10 to 50 and
        // slot 1 spans 70 to 110. The counter runs on across pages, so no two key-letter frames
        // overlap.
        const int slot = next++;
        const UIDRef frame = text.TextFrame(page, PMRect(10, 10 + 60 * slot, 90, 50 + 60 * slot), letters);
        dtpKARNPageItemDataHolder data;
        data.frameType = type;
        data.object = object;
        data.templateContext = dtpContextID(context);
        // Without a version the set stays empty instead of holding one empty string.
        if (!version.empty()) data.versionSet.insert(version);
        inKARNPageItemHelper(frame).setKARNPageItemData(data);
        return frame;
    }

    // The value of a key-letter tag for the object in a frame on the page.
    std::wstring valueOnPage(int page, const std::map<std::wstring, std::wstring>& keys) {
        // The tag's frame gets no key-letter data; it only gives the tag a page. It lies to the
        // right of the key-letter column, which ends at 90.
        const UIDRef frameRef = text.TextFrame(page, PMRect(300, 600, 500, 700), "tag");
        std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(dtpPageItemIDData(frameRef), 0);
        // The item keeps ownership, so this pointer is valid only while the item lives.
        auto* frame = dynamic_cast<dtpPageItemText*>(item.get());
        EXPECT_NE(frame, nullptr);
        dtpXMLElement element;
        element.setElement(L"KARNREF", true);
        element.setAttrValue(L"A", dtpKARNStringSupport::KEYLETTER_PSEUDO_ATTR);
        for (const auto& [key, value] : keys) element.setAttrValue(key, value);
        const dtpAttributeValue value = dtpTextRef(element).getAttributeValue(frame);
        // The marker keeps a missing value apart from a key letter whose text is empty.
        if (value.values.empty()) return L"(none)";
        EXPECT_EQ(value.values.size(), 1u);
        EXPECT_EQ(value.attribID.id, dtpKARNStringSupport::KEYLETTER_PSEUDO_ATTR);
        return value.values[0];
    }

    // GoogleTest creates a new fixture for each test, so the slots start at 0 every time.
    int next = 0;
};

const std::map<std::wstring, std::wstring> kBootInEnglish{{L"O", L"P-1001"}, {L"OT", L"Product"}, {L"C", L"EN"}};

}  // namespace

TEST_F(dtpTextRefKeyletterTest, TheTagsOwnPageWinsElseTheLastFoundElsewhere) {
    keyletter(0, "A", kBoot, L"EN");
    keyletter(1, "X", kShoe, L"EN");
    keyletter(1, "D", kBoot, L"DE");
    // This frame matches the boot and EN on page 1, and only its type rules it out.
    keyletter(1, "F", kBoot, L"EN", L"", dtpKARNPageItemDataHolder::FURNITURE);
    keyletter(2, "C", kBoot, L"EN");

    EXPECT_EQ(valueOnPage(0, kBootInEnglish), L"A");
    // Page 1 holds X of another object, D of another context and F of another type. That leaves A
    // on page 0 and C on page 2, and the later one wins.
    EXPECT_EQ(valueOnPage(1, kBootInEnglish), L"C") << "none on its page: the last one elsewhere";
    EXPECT_EQ(valueOnPage(2, kBootInEnglish), L"C");
    EXPECT_EQ(valueOnPage(1, {{L"O", L"P-1001"}, {L"OT", L"Product"}, {L"C", L"DE"}}), L"D");
    EXPECT_EQ(valueOnPage(1, {{L"O", L"P-1003"}, {L"OT", L"Product"}, {L"C", L"EN"}}), L"(none)");
    EXPECT_EQ(valueOnPage(1, {{L"C", L"EN"}}), L"(none)") << "no object";
    EXPECT_EQ(valueOnPage(1, {{L"O", L"P-1001"}, {L"OT", L"Product"}}), L"(none)") << "no context";
}

TEST_F(dtpTextRefKeyletterTest, ATagOfAVersionMatchesTheFramesOfThatVersionOnly) {
    keyletter(0, "E", kBoot, L"EN");
    keyletter(2, "U", kBoot, L"EN", L"V-UK");

    const std::map<std::wstring, std::wstring> uk{
        {L"O", L"P-1001"}, {L"OT", L"Product"}, {L"C", L"EN"}, {L"VO", L"V-UK"}};
    // E is on the tag's own page but has no version, so the match on page 2 is taken.
    EXPECT_EQ(valueOnPage(0, uk), L"U");
    EXPECT_EQ(valueOnPage(0, kBootInEnglish), L"E");
    // No frame has this version, and the tag falls back neither to E nor to U.
    EXPECT_EQ(valueOnPage(1, {{L"O", L"P-1001"}, {L"OT", L"Product"}, {L"C", L"EN"}, {L"VO", L"V-BASE"}}),
              L"(none)");
}

TEST_F(dtpTextRefKeyletterTest, TheComparisonListsTheKeyletterAsServerValueAndNeverWritesItBack) {
    keyletter(0, "K", kBoot, L"EN");
    const UIDRef frameRef = text.TextFrame(0, PMRect(300, 600, 500, 700), "tag");
    std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(dtpPageItemIDData(frameRef), 0);
    auto* frame = dynamic_cast<dtpPageItemText*>(item.get());
    ASSERT_NE(frame, nullptr);

    dtpXMLElement element;
    element.setElement(L"KARNREF", true);
    element.setAttrValue(L"A", dtpKARNStringSupport::KEYLETTER_PSEUDO_ATTR);
    for (const auto& [key, value] : kBootInEnglish) element.setAttrValue(key, value);
    element.setAttrValue(L"W", L"Main");
    dtpTextRef ref(element);
    EXPECT_FALSE(ref.canWriteback());

    dtpFrameUpdateDataManipulator manipulator(dtpContextID(L"EN"), L"");
    dtpQueryHolder holder;
    dtpRef::TextIterator none;
    // The flag set to true asks for write-back data. This call comes first because both calls fill
    // the same manipulator, and the map could not be empty after the second.
    ref.getUpdateData(manipulator, holder, none, frame, 0, true);
    EXPECT_TRUE(manipulator.fData.fObjectMap.empty()) << "nothing for write-back";
    ref.getUpdateData(manipulator, holder, none, frame, 0, false);
    // The size checks are fatal because the lines after them read the first entry and the first
    // record, which must exist.
    ASSERT_EQ(manipulator.fData.fObjectMap.size(), 1u);
    const auto& records = manipulator.fData.fObjectMap.begin()->second;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].fDbValue, L"K");
}

}  // namespace dtptextrefkeylettertest
