// The text frame's tag walks over a plain-text story: the tag around a range, the reverse
// apply walk with its two failures, the walk of placing with the content of tags an update
// leaves out, the walk of a range, and the layer-version reads without an iterator; and the
// action flags an update sets from its options.

#include "generic/dtpPageItemText.h"

#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpVersionDetailList.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/TagTestSupport.h"
#include "tests/generic/TextRefTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dtppageitemtextwalktest {

namespace {

using tagtest::StoryFrame;
using tagtest::Visit;

// Keeps the ids of the process visits in the order they happened, so a test can compare the order
// of a walk without the other visits.
std::vector<std::wstring> processed(const std::vector<Visit>& visits) {
    std::vector<std::wstring> ids;
    for (const Visit& visit : visits) {
        if (visit.what == L"process") ids.push_back(visit.tag);
    }
    return ids;
}

// A story frame that may refuse a tag, and edit the story after a tag is processed.
class EditingFrame : public StoryFrame {
public:
    using StoryFrame::StoryFrame;

    // Gives no reference for a missing iterator or for a tag that refuse turns down. The hook is
    // asked again on each call, so a test can let a tag through once and turn it down later.
    // leftOut is not written here, so the caller's value stands.
    std::unique_ptr<dtpRef> getRefHandler(std::unique_ptr<dtpKARNTextIterator>& iterator, bool& leftOut,
                                          dtpRef* parent) override {
        if (!iterator || (refuse && refuse(iterator->getAttrValue(L"id")))) return nullptr;
        return std::make_unique<EditingTag>(*iterator, parent, *this);
    }

    // Both hooks may stay empty: without refuse no tag is turned down, and without afterProcess
    // the story is not edited. afterProcess gets the tag's id and the story itself, not a copy, so
    // the rest of the walk meets its changes.
    std::function<bool(const std::wstring&)> refuse;
    std::function<void(const std::wstring&, std::wstring&)> afterProcess;

private:
    class EditingTag : public tagtest::RecordingTag {
    public:
        // The tag records into the frame's own list of visits and keeps a reference to the frame,
        // so the frame must outlive it.
        EditingTag(const dtpXMLElement& element, dtpRef* parent, EditingFrame& frame)
            : RecordingTag(element, parent, frame.visits), fFrame(frame) {}
        void process(TextIterator& iterator, dtpPageItemText* frame, bool flag) override {
            // The visit is recorded before the hook runs, so it is in the list whatever the hook
            // then does to the story.
            RecordingTag::process(iterator, frame, flag);
            if (fFrame.afterProcess) fFrame.afterProcess(getAttrValue(L"id"), fFrame.helper().story);
        }

    private:
        EditingFrame& fFrame;
    };
};

// The outer tag runs from 2 to 68, inner lies within it from 24 to 56, and last runs from 70 to
// 90, where the story ends.
const std::wstring kNested =
    L"ab<KARNREF id=\"outer\">cd<KARNREF id=\"inner\">ef</KARNREF>gh</KARNREF>ij<KARNREF id=\"last\"/>";

}  // namespace

// A tag holds a range only if both ends lie within it, its own markup included. 2 to 4 is the
// start of outer's open tag and gives outer. 24 to 57 goes one character past the end of inner, so
// it gives outer as well. 24 to 90 starts in outer and ends in last, so no single tag holds it.
TEST(dtpPageItemTextWalkTest, IterToRangeFindsTheInnermostTagHoldingTheWholeRange) {
    StoryFrame frame(kNested);
    const long inner = static_cast<long>(kNested.find(L"<KARNREF id=\"inner\""));
    const long innerEnd = static_cast<long>(kNested.find(L"gh"));
    const struct {
        const char* what;
        long start;
        long end;
        const wchar_t* found;  // nullptr: none
    } cases[] = {
        {"the inner tag's own range", inner, innerEnd, L"inner"},
        {"inside the inner tag", inner + 5, inner + 6, L"inner"},
        {"the inner tag and text of the outer", inner, innerEnd + 1, L"outer"},
        {"text of the outer only", 2, 4, L"outer"},
        {"the last tag", static_cast<long>(kNested.size()) - 5, static_cast<long>(kNested.size()), L"last"},
        {"text outside every tag", 0, 2, nullptr},
        {"across two top-level tags", inner, static_cast<long>(kNested.size()), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<dtpKARNTextIterator> found = frame.iterToRange(frame.createTextIterator(), c.start, c.end);
        if (c.found == nullptr) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->getAttrValue(L"id"), c.found);
    }
    // Without an iterator there is nothing to search, and the result is null as for a range
    // outside the tags.
    EXPECT_EQ(frame.iterToRange(nullptr, 0, 1), nullptr);
}

TEST(dtpPageItemTextWalkTest, ReverseWalkProcessesTheTopLevelTagsLastFirst) {
    StoryFrame frame(kNested + L"<KARNOTHER id=\"x\"/>");
    frame.processInReverse();
    // inner is not in the list because the walk itself goes over top-level tags only. Working from
    // the end keeps the positions of earlier tags valid when the text of a later one changes
    // length.
    EXPECT_EQ(processed(frame.visits), (std::vector<std::wstring>{L"x", L"last", L"outer"}));

    StoryFrame none(L"no tags");
    none.processInReverse();
    EXPECT_TRUE(none.visits.empty());
}

TEST(dtpPageItemTextWalkTest, ReverseWalkLogsATagItCannotFindOrMakeAgainAndGoesOn) {
    {
        SCOPED_TRACE("a later tag's rewrite removed an earlier one");
        // Each tag is 17 characters long, so a is at 0 to 17, b at 19 to 36 and c at 38 to 55.
        EditingFrame frame(L"<KARNREF id=\"a\"/>--<KARNREF id=\"b\"/>--<KARNREF id=\"c\"/>");
        // The first tag's text becomes plain text of the same length.
        frame.afterProcess = [](const std::wstring& id, std::wstring& story) {
            // The equal length matters: b still stands at 19 to 36 when its turn comes, and only
            // the range of a, 0 to 17, no longer holds a tag.
            if (id == L"c") story.replace(0, 17, std::wstring(17, L'x'));
        };
        const std::string logged = loggedWhile([&] { frame.processInReverse(); });
        EXPECT_EQ(processed(frame.visits), (std::vector<std::wstring>{L"c", L"b"}));
        EXPECT_NE(logged.find("Failed to iterate to range 0, 17"), std::string::npos) << logged;
    }
    {
        SCOPED_TRACE("the tag yields no reference the second time");
        EditingFrame frame(L"<KARNREF id=\"a\"/><KARNREF id=\"b\"/>");
        int asked = 0;
        // The counter goes up only when b is asked for, since && stops at another id. The first
        // request makes it 1 and passes, the second makes it 2 and is refused. The range of b, 17
        // to 34, is then logged, and a is still processed.
        frame.refuse = [&asked](const std::wstring& id) { return id == L"b" && ++asked > 1; };
        const std::string logged = loggedWhile([&] { frame.processInReverse(); });
        EXPECT_EQ(processed(frame.visits), (std::vector<std::wstring>{L"a"}));
        EXPECT_NE(logged.find("Failed to get ref handler for range 17, 34"), std::string::npos) << logged;
    }
}

// "KARNX" stands for a tag the update leaves out: its content is walked as story positions.
TEST(dtpPageItemTextWalkTest, WalksCountChangedTagsAndTheContentOfLeftOutTags) {
    const std::wstring story = L"0123456789<KARNREF id=\"a\" R=\"1\"/>x<KARNX>yz<KARNREF id=\"n\" R=\"1\"/>"
                               L"<KARNREF id=\"m\"/></KARNX><KARNREF id=\"b\"/>";
    {
        StoryFrame frame(story);
        // a (resolved), the left-out tag, n (resolved) inside it, m, b.
        EXPECT_EQ(frame.processText(dtpPageItemText::kAllTagsStop), 3);
        // The ids and the count differ on purpose: m and b are processed but have no R and are not
        // counted, while the left-out tag is counted without being processed itself.
        EXPECT_EQ(processed(frame.visits), (std::vector<std::wstring>{L"a", L"n", L"m", L"b"}));
        // The story ends in this frame: the walk of the next frame starts after it.
        EXPECT_EQ(frame.getProcessToIndex(), static_cast<long>(story.size()));
        EXPECT_TRUE(frame.isFullyPlaced());
    }
    {
        StoryFrame frame(story);
        const long left = static_cast<long>(story.find(L"<KARNX>"));
        // The range starts at the left-out tag, so a is passed over and the count is that tag and
        // n. The index from which the next frame would go on stays 0, as walking a range does not
        // move it.
        EXPECT_EQ(frame.processTextRange(left, static_cast<long>(story.size())), 2);
        EXPECT_EQ(processed(frame.visits), (std::vector<std::wstring>{L"n", L"m", L"b"}));
        EXPECT_EQ(frame.getProcessToIndex(), 0);
    }
    dtpPageItemText bare;
    EXPECT_EQ(bare.processText(dtpPageItemText::kNoTagStops), 0);
    EXPECT_EQ(bare.processTextRange(0, 10), 0);
}

TEST(dtpPageItemTextWalkTest, LayerVersionReadsWithoutATextIteratorAreReported) {
    dtpPageItemText bare;
    dtpQueryHolder holder;
    dtpVersionDetailList versions(1);
    const std::string logged = loggedWhile(
        [&] { bare.addDBQueryTo(holder, versions, dtpKARNObjectRef(L"P-1001", L"Product"), -1, -1); });
    EXPECT_NE(logged.find("createKARNTextIterator failed"), std::string::npos) << logged;
    // The failed read leaves nothing behind: no request in the holder and no action flag set.
    EXPECT_TRUE(holder.getQueryRequests().empty());
    EXPECT_EQ(bare.getActionFlags(), 0u);
}

TEST(dtpPageItemTextWalkTest, FramesWithoutATextAdapterNarrowAndInsertNothing) {
    dtpPageItemText bare;
    EXPECT_FALSE(bare.mutateToTextRange(-1, -1));
    EXPECT_FALSE(bare.insertText(L"x", 10, 10));
    EXPECT_TRUE(bare.getTableCellOrigins().empty());
    EXPECT_EQ(bare.getOversetState(), 0);
    EXPECT_DOUBLE_EQ(bare.getMinHeight(), 0.5);

    StoryFrame frame(L"abc");
    // With a text adapter the same -1, -1 that failed above is accepted, as is a real range.
    EXPECT_TRUE(frame.mutateToTextRange(-1, -1));
    EXPECT_TRUE(frame.mutateToTextRange(1, 2));
    // The text lands at the front although the story has only three characters, so the two tens do
    // not act as positions in it.
    EXPECT_TRUE(frame.insertText(L"x", 10, 10));
    EXPECT_EQ(frame.story(), L"xabc");
}

TEST(dtpPageItemTextWalkTest, TheUpdatesActionStateFollowsItsOptions) {
    using Text = dtpPageItemText;
    // These flags are set together when an update goes over to the master version; the version
    // object, context and workspace that belong to them are read back at the end of each such
    // case.
    const std::uint32_t toMaster = Text::kApplyVersionObject | Text::kOverride | Text::kApplyContext |
                                   Text::kApplyWorkspace;
    const struct {
        const char* what;
        bool masterVersion;  // the item data names V-UK in EN, WS-2
        std::function<void(dtpUpdateOptions&)> options;
        std::uint32_t flags;
    } cases[] = {
        {"nothing asked", true, [](dtpUpdateOptions&) {}, 0},
        {"a version change", true, [](dtpUpdateOptions& o) { o.fVersionChange = 1; }, toMaster},
        {"a version change without a master version", false, [](dtpUpdateOptions& o) { o.fVersionChange = 2; }, 0},
        {"all tables", false, [](dtpUpdateOptions& o) { o.fAllTable = true; }, Text::kUpdateTableMarkings},
        {"chosen tables", false, [](dtpUpdateOptions& o) { o.fTables.insert(dtpAttribID(L"T-Sizes")); },
         Text::kUpdateTableMarkings},
        {"all tables, their content only", false,
         [](dtpUpdateOptions& o) {
             // With both options set, fTryTableContent wins and the table markings are not
             // flagged.
             o.fAllTable = true;
             o.fTryTableContent = true;
         },
         0},
        {"values left alone, with a version change", true,
         [](dtpUpdateOptions& o) {
             o.fDontUpdateValue = true;
             o.fVersionChange = 1;
         },
         toMaster | Text::kDontUpdateValue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the frame, which is given its address, so the options are destroyed
        // after the frame.
        dtpUpdateOptions options;
        c.options(options);
        textreftest::Frame frame(L"", &options);
        if (c.masterVersion) {
            frame.item().data.setVersionInformation(L"V-UK", dtpContextID(L"EN"), dtpWorkspaceID(L"WS-2"),
                                                    dtpContextID());
        }
        // Set beforehand to show what becomes of flags that are already there.
        frame.setActionFlags(Text::kForced);
        frame.setActionStateForUpdate();
        // Going over to the master version replaces the earlier flags, so kForced is lost;
        // otherwise new flags are added to it. A version change ends as toMaster alone, all tables
        // as kUpdateTableMarkings together with kForced. The cast gives both arms of the
        // conditional the same type.
        const std::uint32_t kept = (c.flags & Text::kApplyVersionObject) != 0 ? 0u : static_cast<std::uint32_t>(Text::kForced);
        EXPECT_EQ(frame.getActionFlags(), c.flags | kept);
        if ((c.flags & Text::kApplyVersionObject) != 0) {
            EXPECT_EQ(frame.getActionVersionObject(), L"V-UK");
            EXPECT_EQ(frame.getActionContext().id, L"EN");
            EXPECT_EQ(frame.getActionWorkspace().id, L"WS-2");
        }
    }
    // Without active options nothing changes.
    textreftest::Frame idle(L"");
    idle.setActionFlags(Text::kForced);
    idle.setActionStateForUpdate();
    EXPECT_EQ(idle.getActionFlags(), static_cast<std::uint32_t>(Text::kForced));
}

}  // namespace dtppageitemtextwalktest
