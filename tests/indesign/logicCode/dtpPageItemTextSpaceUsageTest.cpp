// What a host text frame's space-usage record holds, through the page factory's text item and
// the host's text adapter and iterator, over stories composed by the stand-in layout: runs of
// plain text and of tags in the shown text, and the text that did not fit, owned by the last
// frame of the story alone.

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpSpaceUsageModel.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dtppageitemtextspaceusagetest {

namespace {

using Model = dtpSpaceUsageModel;

const PMRect kFrame(10, 10, 300, 200);
const std::string kShoeTag = "<KARNREF A=\"A-Size\" O=\"P-1002\" OT=\"Product\"/>";
const std::vector<std::pair<std::string, std::string>> kBootName = {
    {"A", "A-Name"}, {"O", "P-1001"}, {"OT", "Product"}};

std::string utf8(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// "type attribute object 'text'" for a record; attribute and object only when set.
template <typename Record>
std::string describe(const Record& record) {
    std::string out = std::to_string(static_cast<int>(record.type));
    if (!record.attribute.id.empty()) out += " " + utf8(record.attribute.id);
    if (!record.object.empty()) out += " " + utf8(record.object.objectID);
    return out + " '" + utf8(record.text) + "'";
}

template <typename Record>
std::vector<std::string> describeAll(const std::vector<Record>& records) {
    std::vector<std::string> out;
    for (const Record& record : records) out.push_back(describe(record));
    return out;
}

template <typename Record>
std::wstring plainText(const std::vector<Record>& records) {
    std::wstring text;
    for (const Record& record : records) text += record.text;
    return text;
}

std::string lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "line\r";
    return text;
}

bool inside(const Model::Rectangle& inner, const PMRect& outer) {
    return inner.left >= outer.Left() && inner.right <= outer.Right() && inner.top >= outer.Top() &&
           inner.bottom <= outer.Bottom() && inner.right > inner.left && inner.bottom > inner.top;
}

class dtpPageItemTextSpaceUsageTest : public logictest::LogicDocumentFixture {
protected:
    dtpPageItemTextSpaceUsageTest() { builder.Layer("Prices").Build(); }

    UIDRef frameWith(const std::string& content, const PMRect& bounds = kFrame, const std::string& layer = "") {
        const UIDRef frame = text.TextFrame(0, bounds, content, 1, PMRect(), layer);
        EXPECT_EQ(text.GetLastError(), "");
        return frame;
    }
    // The element over the story range [start, end), markers added around it.
    void tag(const UIDRef& frame, TextIndex start, TextIndex end) {
        ASSERT_TRUE(text.Tag(text.Story(frame), start, end, "KARNREF", kBootName).GetDataBase())
            << text.GetLastError();
    }
    static Model::FrameInfo usageOf(const UIDRef& frame) {
        Model::FrameInfo info;
        const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
        EXPECT_NE(dynamic_cast<dtpPageItemText*>(item.get()), nullptr);
        if (item) item->getSpaceUsage(info);
        return info;
    }
};

}  // namespace

// An element over "Boot" cuts the shown text into three runs; the tab is a control
// character and does not reach the record.
TEST_F(dtpPageItemTextSpaceUsageTest, TheShownTextIsCutAtItsTagsIntoRuns) {
    const UIDRef frame = frameWith("Name: Boot, a\tb", kFrame, "Prices");
    tag(frame, 6, 10);
    const Model::FrameInfo info = usageOf(frame);

    EXPECT_EQ(describeAll(info.usages), (std::vector<std::string>{"0 'Name: '", "1 A-Name P-1001 'Boot'", "0 ', ab'"}));
    EXPECT_TRUE(info.oversets.empty()) << "the story fits";
    for (const Model::UsageInfo& usage : info.usages) {
        ASSERT_FALSE(usage.rectangles.empty()) << describe(usage);
        for (const Model::Rectangle& rectangle : usage.rectangles) {
            EXPECT_TRUE(inside(rectangle, kFrame)) << describe(usage) << rectangle.toString(L"", L"R").c_str();
        }
    }
    ASSERT_EQ(info.usages.size(), 3u);
    EXPECT_LT(info.usages[0].rectangles.front().left, info.usages[1].rectangles.front().left)
        << "the value stands after the label";

    EXPECT_EQ(info.rectangle.toString(L"", L"R"), L"<R L=\"10\" T=\"10\" R=\"300\" B=\"200\" />\n");
    EXPECT_EQ(info.layer, L"Prices");
}

// A tag written as text shows no value: a record of its attribute and object with no text; a
// text that looks like a tag of no known kind is plain text.
TEST_F(dtpPageItemTextSpaceUsageTest, ATagAsTextGivesAnAttributeRecordOfEmptyText) {
    const UIDRef frame = frameWith("Size: " + kShoeTag + " cm <KARNOTHER A=\"x\"/>.");
    const Model::FrameInfo info = usageOf(frame);
    EXPECT_EQ(describeAll(info.usages),
              (std::vector<std::string>{"0 'Size: '", "1 A-Size P-1002 ''", "0 ' cm '", "0 '<KARNOTHER A=\"x\"/>'",
                                        "0 '.'"}));
    ASSERT_EQ(info.usages.size(), 5u);
    EXPECT_FALSE(info.usages[1].rectangles.empty()) << "the place of the tag's start";
}

// The story overflows its only frame: what did not fit is recorded as overset, plain runs
// with text and every tag, and nothing of it as usage.
TEST_F(dtpPageItemTextSpaceUsageTest, TheOverflowOfTheLastFrameIsRecordedAsOverset) {
    const std::string head = "Head\r" + lines(30) + "Tail ";
    const UIDRef frame = frameWith(head + "Boot " + kShoeTag + " end", PMRect(10, 10, 300, 40));
    tag(frame, static_cast<TextIndex>(head.size()), static_cast<TextIndex>(head.size() + 4));
    const Model::FrameInfo info = usageOf(frame);

    ASSERT_EQ(info.oversets.size(), 5u) << ::testing::PrintToString(describeAll(info.oversets));
    EXPECT_EQ(describe(info.oversets[1]), "1 A-Name P-1001 'Boot'");
    EXPECT_EQ(describe(info.oversets[2]), "0 ' '");
    EXPECT_EQ(describe(info.oversets[3]), "1 A-Size P-1002 ''");
    EXPECT_EQ(describe(info.oversets[4]), "0 ' end'");
    EXPECT_EQ(utf8(plainText(info.usages) + info.oversets[0].text), head)
        << "the text is recorded once, the shown part as usage and the rest as overset";
    EXPECT_FALSE(info.usages.empty());
    EXPECT_EQ(info.usages.back().text.find(L"Tail"), std::wstring::npos);
}

// A story over two frames: only the last frame owns the overflow; a story that fits its last
// frame has none.
TEST_F(dtpPageItemTextSpaceUsageTest, OnlyTheLastFrameOfAStoryRecordsTheOverflow) {
    const std::string content = "Head\r" + lines(40) + "Tail " + kShoeTag;
    const UIDRef first = frameWith(content, PMRect(10, 10, 300, 40));
    const UIDRef second = builder.TextFrame(0, PMRect(10, 300, 300, 330));
    ASSERT_TRUE(text.Thread({first, second})) << text.GetLastError();

    const Model::FrameInfo head = usageOf(first);
    const Model::FrameInfo tail = usageOf(second);
    EXPECT_TRUE(head.oversets.empty()) << "the text runs on into the next frame";
    ASSERT_EQ(tail.oversets.size(), 2u) << ::testing::PrintToString(describeAll(tail.oversets));
    EXPECT_EQ(describe(tail.oversets[1]), "1 A-Size P-1002 ''");
    EXPECT_EQ(utf8(plainText(head.usages) + plainText(tail.usages) + tail.oversets[0].text), "Head\r" + lines(40) + "Tail ")
        << "each part of the text in one record of one frame";

    const UIDRef fitsFirst = frameWith("Head\r" + lines(4), PMRect(10, 400, 300, 430));
    const UIDRef fitsSecond = builder.TextFrame(0, PMRect(10, 500, 300, 700));
    ASSERT_TRUE(text.Thread({fitsFirst, fitsSecond})) << text.GetLastError();
    EXPECT_TRUE(usageOf(fitsFirst).oversets.empty());
    const Model::FrameInfo fits = usageOf(fitsSecond);
    EXPECT_TRUE(fits.oversets.empty());
    EXPECT_FALSE(fits.usages.empty());
}

// An inline graphic is an item of its own with no role or placement: the text frame's record
// keeps the frame's.
TEST_F(dtpPageItemTextSpaceUsageTest, AnAnchoredItemLeavesTheFramesOwnFields) {
    const UIDRef frame = frameWith("Pic: \xEF\xBF\xBC end", kFrame, "Prices");
    inlineAt(text.Story(frame), 5, PMRect(0, 0, 20, 10));
    {
        const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
        ASSERT_TRUE(item);
        dtpKARNPageItemDataHolder data;
        data.frameType = dtpKARNPageItemDataHolder::TEXT_LOCATION;
        data.object = dtpKARNObjectRef(L"P-1001", L"Product");
        item->setKARNPageItemData(data);
    }
    const Model::FrameInfo info = usageOf(frame);
    EXPECT_EQ(info.frameType, 6);
    EXPECT_EQ(info.layer, L"Prices");
    EXPECT_EQ(info.placeDataHolder.object, dtpKARNObjectRef(L"P-1001", L"Product"));
    EXPECT_EQ(describeAll(info.usages), (std::vector<std::string>{"0 'Pic: '", "0 ' end'", "2 ''"}))
        << "the anchor is no text; the anchored graphic adds its image";
}

}  // namespace dtppageitemtextspaceusagetest
