// The key letters of one pass: collected once from the document when a tag first asks,
// answering every tag as the walk over the document does, and read afresh by the next pass.

#include "generic/dtpKeyletterPass.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemText.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dtpkeyletterpasstest {

namespace {

const dtpKARNObjectRef kBoot(L"P-1001", L"Product");
const dtpKARNObjectRef kShoe(L"P-1002", L"Product");
const dtpAttribID kKeyletter(dtpKARNStringSupport::KEYLETTER_PSEUDO_ATTR);

// Gives each of the three pages one text frame to stand for a tag asking for its key letter. The
// key letter frames are added by each test, so a test decides what the document holds at the time
// of an ask.
class dtpKeyletterPassTest : public logictest::LogicDocumentFixture {
protected:
    dtpKeyletterPassTest() {
        builder.PageSize(600, 800).Pages(3);
        builder.Build();
        for (int page = 0; page < 3; ++page) {
            const UIDRef frame = text.TextFrame(page, PMRect(300, 600, 500, 700), "tag");
            tagFrames.push_back(dtpPageFactory::getPageItem(dtpPageItemIDData(frame), 0));
        }
    }

    void keyletter(int page, const std::string& letters, const dtpKARNObjectRef& object, const std::wstring& context,
                   const std::wstring& version = L"") {
        // The counter runs on across pages, so each frame gets a strip of its own: slot 0 spans 10
        // to 50 and slot 1 spans 70 to 110. Column and strip keep them apart from the tag frames,
        // which start at 300.
        const int slot = next++;
        const UIDRef frame = text.TextFrame(page, PMRect(10, 10 + 60 * slot, 90, 50 + 60 * slot), letters);
        dtpKARNPageItemDataHolder data;
        data.frameType = dtpKARNPageItemDataHolder::KEY_LETTER;
        data.object = object;
        data.templateContext = dtpContextID(context);
        // A frame without a version keeps an empty set; inserting the empty string would make it a
        // frame of a version with no name.
        if (!version.empty()) data.versionSet.insert(version);
        inKARNPageItemHelper(frame).setKARNPageItemData(data);
    }

    // The pointer belongs to tagFrames and must not be deleted by the caller. It is null if the
    // item is not a text frame, which find answers with no value.
    dtpPageItemText* frameOn(int page) { return dynamic_cast<dtpPageItemText*>(tagFrames[static_cast<size_t>(page)].get()); }

    // Turns a result into one comparable string. Several values get a mark of their own, so an
    // answer with more than one letter cannot pass for a single one.
    static std::wstring shown(const dtpAttributeValue& value) {
        if (value.values.empty()) return L"(none)";
        return value.values.size() == 1 ? value.values[0] : L"(several)";
    }

    std::vector<std::unique_ptr<dtpPageItem>> tagFrames;
    int next = 0;
};

struct Ask {
    int page;
    dtpKARNObjectRef object;
    std::wstring context;
    std::wstring version;
};

}  // namespace

TEST_F(dtpKeyletterPassTest, APassAnswersEveryTagAsTheWalkDoes) {
    keyletter(0, "A", kBoot, L"EN");
    keyletter(1, "X", kShoe, L"EN");
    keyletter(1, "D", kBoot, L"DE");
    keyletter(2, "C", kBoot, L"EN");
    keyletter(2, "U", kBoot, L"EN", L"V-UK");
    keyletter(0, "S", kShoe, L"EN", L"V-UK");

    // With a version the context does not decide: the shoe asked for in DE with V-UK gets S, which
    // was placed in EN. The page matters too: the boot in EN without a version gives A on the
    // first page, U on the second and C on the third.
    const std::vector<Ask> asks = {
        {0, kBoot, L"EN", L""},     {1, kBoot, L"EN", L""},  {2, kBoot, L"EN", L""},   {1, kBoot, L"DE", L""},
        {0, kShoe, L"EN", L""},     {2, kShoe, L"EN", L""},  {0, kBoot, L"EN", L"V-UK"}, {2, kBoot, L"EN", L"V-UK"},
        {1, kShoe, L"DE", L"V-UK"}, {1, kBoot, L"FR", L""},  {1, dtpKARNObjectRef(L"P-9", L"Product"), L"EN", L""},
    };
    std::vector<std::wstring> walked;
    for (const Ask& ask : asks)
        walked.push_back(shown(dtpKeyletterPass::walk(frameOn(ask.page), kKeyletter, ask.object,
                                                     dtpContextID(ask.context), ask.version)));
    // A frame of a version in the context counts for the context's tags as well.
    EXPECT_EQ(walked, (std::vector<std::wstring>{L"A", L"U", L"C", L"D", L"S", L"X", L"U", L"U", L"S", L"(none)",
                                                 L"(none)"}));

    // The object is not used by name; find is static and profits from the pass while it is alive.
    // The walked answers were gathered before it, so they serve as an independent measure.
    const dtpKeyletterPass pass;
    for (std::size_t index = 0; index < asks.size(); ++index) {
        const Ask& ask = asks[index];
        const dtpAttributeValue value =
            dtpKeyletterPass::find(frameOn(ask.page), kKeyletter, ask.object, dtpContextID(ask.context), ask.version);
        EXPECT_EQ(shown(value), walked[index]) << index;
        if (!value.values.empty()) EXPECT_EQ(value.attribID.id, kKeyletter.id);
    }
    // A missing frame is answered with no value even during a pass in which the same question has
    // an answer.
    EXPECT_EQ(shown(dtpKeyletterPass::find(nullptr, kKeyletter, kBoot, dtpContextID(L"EN"), L"")), L"(none)");
}

TEST_F(dtpKeyletterPassTest, AKeyletterAddedDuringAPassIsSeenByTheNextPassOnly) {
    keyletter(0, "A", kBoot, L"EN");
    auto ask = [this](int page) {
        return shown(dtpKeyletterPass::find(frameOn(page), kKeyletter, kBoot, dtpContextID(L"EN"), L""));
    };
    {
        const dtpKeyletterPass outer;
        // This ask makes the pass collect the letters. Without it, the collection would happen
        // after B is added, and the checks below would see B.
        EXPECT_EQ(ask(2), L"A");
        keyletter(2, "B", kBoot, L"EN");
        {
            const dtpKeyletterPass inner;
            EXPECT_EQ(ask(2), L"A") << "a nested pass goes on with what the outer one collected";
        }
        EXPECT_EQ(ask(2), L"A") << "the end of a nested pass keeps the collection";
    }
    // B stands on the page that asks, so a fresh look at the document prefers it to A on the first
    // page.
    EXPECT_EQ(ask(2), L"B") << "outside a pass each tag walks";
    const dtpKeyletterPass next;
    EXPECT_EQ(ask(2), L"B");
    // The new pass holds both letters, and the one on the asking page still wins.
    EXPECT_EQ(ask(0), L"A");
}

}  // namespace dtpkeyletterpasstest
