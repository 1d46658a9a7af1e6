// The command facade's operations on a frame's text, called through the utilities object:
// a tag made as one undoable step or not at all, the check of a range against the tags it
// meets, and the write-back records of a range against a karn-sim server.

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpFrameUpdateData.h"
#include "tests/indesign/logicCode/LogicCmdFacade.h"
#include "tests/indesign/logicCode/TextItemServerFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace inkarnlogiccmdtagstest {

namespace {

using logictest::logicCmd;
using logictest::productKeys;

// Adds a read counter to the server fixture, which also supplies the frames, the document dump and
// the undo history that the tests compare before and after a call.
class inKARNLogicCmdTagsTest : public logictest::TextItemServerFixture {
protected:
    // Counts the object reads the server has received so far. The number is cumulative, so a test
    // takes it just before a call and compares the difference.
    size_t objectReads() const { return server->requests().forOperation("getObjectList").size(); }
};

// A condition around "abcdefghij": the close tag goes in first, then the open tag.
TEST_F(inKARNLogicCmdTagsTest, ATagIsOneUndoStepAndARefusedOneChangesNothing) {
    const UIDRef frame = frameWith("0123456789abcdefghijKLMNOP");
    const UIDRef box = builder.Rectangle(0, PMRect(10, 300, 100, 400));
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd();
    ASSERT_TRUE(facade);
    dtpPlaceData request;
    request.setRequireAll(true);
    const std::string before = dump();
    // Taken after both page items exist, so that whatever building them added to the history does
    // not count as a step of createTag.
    const size_t undoBefore = processor().GetUndoDepth(db());

    // Both refusals use the same range, tag type and request as the call that succeeds below, so
    // only the target can explain the false result.
    EXPECT_FALSE(facade->createTag(box, 10, 20, dtpPlaceData::CONDITION_TAG, request)) << "a frame without text";
    EXPECT_FALSE(facade->createTag(UIDRef(), 10, 20, dtpPlaceData::CONDITION_TAG, request)) << "no page item";
    // The dump would show a leftover half of a tag, while the undo depth would show a step that
    // left the content unchanged.
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(processor().GetUndoDepth(db()), undoBefore);

    EXPECT_TRUE(facade->createTag(frame, 10, 20, dtpPlaceData::CONDITION_TAG, request));
    EXPECT_EQ(processor().GetUndoDepth(db()), undoBefore + 1);
    const std::string tagged = dump();
    // Offsets count from 0 and the end is exclusive: 10 is the a and 20 the K after the j, so ten
    // characters are enclosed. The search is split in two because the open tag's attributes, which
    // lie between the parts, are not checked here.
    EXPECT_NE(tagged.find("0123456789<KARNCOND"), std::string::npos) << tagged;
    EXPECT_NE(tagged.find(">abcdefghij</KARNCOND>KLMNOP"), std::string::npos) << tagged;
    ASSERT_TRUE(processor().Undo(db()));
    EXPECT_EQ(dump(), before) << "one undo takes the whole tag back";
}

TEST_F(inKARNLogicCmdTagsTest, ARangeIsValidUnlessItCutsATagItMeets) {
    // An outer tag whose content holds an inner tag, as tag text; positions are counted from
    // the texts.
    const std::string open = "<KARNCOND RA=\"1\">";
    const std::string innerOpen = "<KARNCOND RA=\"2\">";
    const std::string close = "</KARNCOND>";
    const std::string content = "xx" + open + "ab" + innerOpen + "cd" + close + "ef" + close + "yy";
    const UIDRef frame = frameWith(content);
    // An open tag is 17 characters long and a close tag 11. The outer tag therefore starts at 2,
    // its content at 19; the inner tag starts at 21, its content at 38, and it ends at 51; the
    // outer content ends at 53 and the outer tag at 64, in a text of 66.
    const long outerStart = 2;
    const long outerContent = outerStart + static_cast<long>(open.size());
    const long innerStart = outerContent + 2;
    const long innerContent = innerStart + static_cast<long>(innerOpen.size());
    const long innerEnd = innerContent + 2 + static_cast<long>(close.size());
    const long outerContentEnd = innerEnd + 2;
    const long outerEnd = outerContentEnd + static_cast<long>(close.size());
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd();
    ASSERT_TRUE(facade);

    // A range passes when it takes in a tag whole or stays within its content. For example, 38 to
    // 40 holds just "cd" and passes, while 19 to 39 takes in the inner open tag but stops before
    // the d, leaving the close tag outside, and is refused.
    const struct {
        const char* what;
        long start;
        long end;
        bool valid;
    } cases[] = {
        {"before the tag", 0, outerStart, true},
        {"around the whole tag", 0, outerEnd, true},
        {"starting inside the tag and ending after it", outerStart + 3, outerEnd + 1, false},
        {"starting before the tag and ending in its close tag", 0, outerEnd - 2, false},
        {"the tag's whole content", outerContent, outerContentEnd, true},
        {"inside the content, before the inner tag", outerContent, outerContent + 2, true},
        {"inside the inner tag's content", innerContent, innerContent + 2, true},
        {"inside the content, cutting the inner tag", outerContent, innerContent + 1, false},
        {"after the tag", outerEnd, outerEnd + 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(facade->isValidTagRange(frame, c.start, c.end), c.valid);
    }

    // Without tags there is nothing to cut, so the answer is true; a missing page item gives
    // false, so false does not always mean a cut tag.
    const UIDRef plain = frameWith("no tags here", "", PMRect(10, 300, 300, 400));
    EXPECT_TRUE(facade->isValidTagRange(plain, 3, 8));
    EXPECT_FALSE(facade->isValidTagRange(UIDRef(), 3, 8)) << "no page item";
}

// Both names are placed as the server holds them; the server then renames the trail shoe.
TEST_F(inKARNLogicCmdTagsTest, WriteBackDataListsOnlyWhatTheServerHoldsOtherwiseWithOnePrefetch) {
    const UIDRef frame = frameWith("Name: Ridge GTX hiking boot\rAlso: Summit Lite trail shoe");
    const UIDRef story = text.Story(frame);
    // The later name is tagged first, so that nothing this adds to the text can shift the offsets
    // 6 to 27 of the earlier one.
    ASSERT_TRUE(text.Tag(story, 34, 56, "KARNREF", productKeys("P-1002", "A-Name")).GetDataBase()) << text.GetLastError();
    ASSERT_TRUE(text.Tag(story, 6, 27, "KARNREF", productKeys("P-1001", "A-Name")).GetDataBase()) << text.GetLastError();
    ASSERT_TRUE(server->state().catalogue.modify([](karnsim::Catalogue& c) {
        for (karnsim::AttributeValue& value : c.findObject("P-1002")->values)
            if (value.attribute == "A-Name") value.texts = {"Summit Lite"};
    }));
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd();
    ASSERT_TRUE(facade);
    const std::string before = dump();
    const size_t reads = objectReads();

    const std::map<dtpPageItemIDData, dtpFrameUpdateData> records = facade->getWritebackData(frame, 0, 60);

    // The range meets two products, so a separate read for each would raise the count by two.
    EXPECT_EQ(objectReads(), reads + 1) << "every read in one prefetch";
    // One frame gives one record. Within it the P-1001 name still equals the server's value and
    // leaves no entry, so the object map holds P-1002 alone.
    ASSERT_EQ(records.size(), 1u);
    const dtpFrameUpdateData& data = records.begin()->second;
    ASSERT_EQ(data.fObjectMap.size(), 1u);
    EXPECT_EQ(data.fObjectMap.begin()->first.fObjectRef, dtpKARNObjectRef(L"P-1002", L"Product"));
    ASSERT_EQ(data.fObjectMap.begin()->second.size(), 1u);
    // The record carries the server's new, shorter value, not the text still standing in the
    // frame.
    EXPECT_EQ(data.fObjectMap.begin()->second.front().fDbValue, L"Summit Lite");
    EXPECT_EQ(dump(), before);

    EXPECT_TRUE(facade->getWritebackData(UIDRef(), 0, 60).empty());
}

}  // namespace

}  // namespace inkarnlogiccmdtagstest
