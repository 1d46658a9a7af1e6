// The marking of ill-formed UTF-8 against the blocks a reply's body comes in: every byte of a
// broken sequence marked, every well-formed byte kept, however the blocks cut the text.

#include "generic/dbInterface/dtpReplyUtf8Repair.h"
#include "generic/dtpKARNStringUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtpreplyutf8repairtest {

namespace {

// The blocks after marking, each in turn.
std::vector<std::string> repaired(std::vector<std::string> blocks) {
    dtpReplyUtf8Repair repair;
    for (std::string& block : blocks) repair.repair(block.data(), block.size());
    return blocks;
}

const std::string kWellFormed = "a\x7f \xc2\x80 \xdf\xbf \xe0\xa0\x80 \xed\x9f\xbf \xee\x80\x80 \xef\xbf\xbf "
                                "\xf0\x90\x80\x80 \xf4\x8f\xbf\xbf z";

TEST(dtpReplyUtf8RepairTest, EachByteOfABrokenSequenceIsMarkedAndNothingElse) {
    const struct {
        const char* name;
        std::string bytes;
        std::string marked;
    } cases[] = {
        {"well-formed, every length and bound", kWellFormed, kWellFormed},
        {"no lead at all", "Canyon \xff\xfe shoe", "Canyon \x1a\x1a shoe"},
        {"sequence cut by a space", "\xe2\x82 x", "\x1a\x1a x"},
        {"sequence cut by markup", "a\xc3</n>", "a\x1a</n>"},
        {"lone continuation bytes", "\x80\xbf", "\x1a\x1a"},
        {"overlong", "\xc0\xaf\xc1\xbf\xe0\x9f\xbf\xf0\x8f\xbf\xbf", std::string(11, '\x1a')},
        {"surrogate", "\xed\xa0\x80", "\x1a\x1a\x1a"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80\xf5\x80", std::string(6, '\x1a')},
        {"lead after a cut lead", "\xe2\xc3\xbc", "\x1a\xc3\xbc"},
        {"cut at the end", "x\xf0\x9f\x91", "x\xf0\x9f\x91"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> blocks = repaired({c.bytes});
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0], c.marked) << c.name;
        // What is shown of it is what would be shown of the bytes as they came.
        EXPECT_EQ(dtpKARNStringUtils::fromUTF8Shown(blocks[0]), dtpKARNStringUtils::fromUTF8Shown(c.bytes)) << c.name;
    }
}

TEST(dtpReplyUtf8RepairTest, ABadByteAnywhereInALongPlainRunIsMarked) {
    // Plain runs are passed over a word at a time: a bad byte or a sequence at any offset of one
    // is still found.
    const std::string plain = "<name>Canyon trail shoe, size 42</name>";
    for (std::size_t at = 0; at <= plain.size(); ++at) {
        std::string bytes = plain;
        bytes.insert(at, "\xff\xc3\xbc");
        std::string marked = plain;
        marked.insert(at, "\x1a\xc3\xbc");
        const std::vector<std::string> blocks = repaired({bytes});
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0], marked) << at;
    }
}

TEST(dtpReplyUtf8RepairTest, ASequenceCutByABlockEndIsJudgedInTheNextBlock) {
    // Well-formed text cut at every byte stays whole.
    for (std::size_t cut = 0; cut <= kWellFormed.size(); ++cut) {
        const std::vector<std::string> blocks = repaired({kWellFormed.substr(0, cut), kWellFormed.substr(cut)});
        ASSERT_EQ(blocks.size(), 2u);
        EXPECT_EQ(blocks[0] + blocks[1], kWellFormed) << cut;
    }
    const struct {
        const char* name;
        std::vector<std::string> blocks;
        std::vector<std::string> marked;
    } cases[] = {
        // The bytes before the block's end were read before the sequence broke.
        {"broken after the cut", {"a\xe2", "\x82 x"}, {"a\xe2", "\x1a x"}},
        {"broken in the third block", {"\xf0", "\x9f", "\x91\xff"}, {"\xf0", "\x9f", "\x1a\x1a"}},
        {"bad bytes on both sides", {"\xff\xc3", "\xbc\xfe"}, {"\x1a\xc3", "\xbc\x1a"}},
    };
    for (const auto& c : cases) EXPECT_EQ(repaired(c.blocks), c.marked) << c.name;
}

TEST(dtpReplyUtf8RepairTest, AResetForgetsASequenceLeftUnfinished) {
    dtpReplyUtf8Repair repair;
    std::string first = "\xe2\x82";
    repair.repair(first.data(), first.size());
    repair.reset();
    std::string next = "\xac";
    repair.repair(next.data(), next.size());
    EXPECT_EQ(next, "\x1a");
}

}  // namespace

}  // namespace dtpreplyutf8repairtest
