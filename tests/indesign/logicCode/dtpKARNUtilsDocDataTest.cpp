/*
 * Checks how dtpKARNUtils reads and stores a document's data, both for the document a page item
 * lies in and for the front document. The fixture sets up a one-page document that holds
 * sampleDocData(6) and a rectangle on it, so every test starts from the same value. Reads go
 * through getKARNDocDataHolder and writes through setKARNDocDataHolder, while docData looks at the
 * document itself to confirm what was stored. Failing calls run inside loggedWhile, so their
 * result and the text they log are checked together.
 */
#include "generic/dtpKARNUtils.h"

#include "generic/dtpPageItem.h"
#include "host/core/HostObject.h"
#include "host/doc/LayoutHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace dtpkarnutilsdocdatatest {

using logictest::LogicDataFixture;

namespace {

// A page item over whatever reference a test needs.
class BareItem : public dtpPageItem {
public:
    // Passes the helper on as it is, null included, so a test can build an item that has no
    // adapter.
    explicit BareItem(std::unique_ptr<dtpPageItemHelper> helper) : dtpPageItem(std::move(helper)) {}
};

class dtpKARNUtilsDocDataTest : public LogicDataFixture {
protected:
    dtpKARNUtilsDocDataTest() {
        document = builder.Pages(1).Build();
        frame = builder.Rectangle(0, PMRect(10, 10, 90, 90));
        // EXPECT, as googletest's fatal ASSERT macros cannot be used in a constructor. The tests
        // store 8 or 9 later, so a changed document can be told from this 6.
        EXPECT_EQ(setDocData(logictest::sampleDocData(6), UIDList(document)), kSuccess);
    }

    UIDRef document;
    UIDRef frame;
};

}  // namespace

TEST_F(dtpKARNUtilsDocDataTest, APageItemGivesItsDocumentsData) {
    const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
    ASSERT_TRUE(item);
    EXPECT_TRUE(dtpKARNUtils::getKARNDocDataHolder(item.get()) == logictest::sampleDocData(6));
}

TEST_F(dtpKARNUtilsDocDataTest, AnItemWithoutADocumentGivesEmptyData) {
    // Declared before the cases, so it is destroyed after the items whose references point at it.
    Database noRoot(session->GetObjectModel(), "noRoot");
    // Each row gets one step further than the one before: no item, no helper, a null reference, a
    // UID without a database, a database without a root. Only the missing database is expected to
    // log an assertion.
    const struct {
        const char* what;
        std::unique_ptr<dtpPageItem> item;
        const char* assertion;  // null: none
    } cases[] = {
        {"no item", nullptr, nullptr},
        {"no adapter", std::make_unique<BareItem>(nullptr), nullptr},
        {"null reference", std::make_unique<BareItem>(std::make_unique<inKARNPageItemHelper>(UIDRef())), nullptr},
        {"no database", std::make_unique<BareItem>(std::make_unique<inKARNPageItemHelper>(UIDRef(nullptr, UID(5)))),
         ", database\n"},
        {"no root", std::make_unique<BareItem>(std::make_unique<inKARNPageItemHelper>(UIDRef(&noRoot, UID(5)))),
         nullptr},
    };
    for (const auto& c : cases) {
        // The function returns a reference, so the lambda keeps its address and the value is
        // compared once the log has been captured.
        const dtpKARNDocDataHolder* data = nullptr;
        const std::string logged = loggedWhile([&] { data = &dtpKARNUtils::getKARNDocDataHolder(c.item.get()); });
        EXPECT_TRUE(*data == dtpKARNDocDataHolder()) << c.what;
        if (c.assertion != nullptr) {
            EXPECT_NE(logged.find(c.assertion), std::string::npos) << c.what << ": " << logged;
        } else {
            // Here a null assertion is a demand of its own: the read must not log any software
            // assert.
            EXPECT_EQ(logged.find("software assert"), std::string::npos) << c.what << ": " << logged;
        }
    }

    HostObject* root = db()->GetObject(document.GetUID());
    ASSERT_NE(root, nullptr);
    // The document stays valid and only its data interface is out of reach, which leads to the
    // logged logicDocData assertion instead of a quiet empty result.
    root->HideInterface(IID_IINKARNLOGICDOCPERSISTDATA);
    const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
    const std::string logged = loggedWhile(
        [&] { EXPECT_TRUE(dtpKARNUtils::getKARNDocDataHolder(item.get()) == dtpKARNDocDataHolder()); });
    // Reached even if the comparison in the lambda fails, because EXPECT does not leave the test.
    root->RevealInterface(IID_IINKARNLOGICDOCPERSISTDATA);
    EXPECT_NE(logged.find(", logicDocData\n"), std::string::npos) << logged;
}

TEST_F(dtpKARNUtilsDocDataTest, TheFrontDocumentsDataAreReadAndStoredUndoably) {
    dtpKARNDocDataHolder read;
    ASSERT_TRUE(dtpKARNUtils::getKARNDocDataHolder(read));
    EXPECT_TRUE(read == logictest::sampleDocData(6));

    ASSERT_TRUE(dtpKARNUtils::setKARNDocDataHolder(logictest::sampleDocData(8)));
    EXPECT_TRUE(docData(document) == logictest::sampleDocData(8));
    EXPECT_EQ(processor().GetUndoName(db()).GetUTF8String(), "0xa7a00kinKARNLogicDocDataCmd");
    // A single undo leads from 8 back to 6, so the store counts as one undoable step.
    ASSERT_TRUE(processor().Undo(db()));
    EXPECT_TRUE(docData(document) == logictest::sampleDocData(6));
}

TEST_F(dtpKARNUtilsDocDataTest, StoringFailsWhenAPieceIsMissing) {
    const struct {
        const char* what;
        std::function<void()> arrange;
        const char* assertion;  // null: none
    } cases[] = {
        {"no command", [] { Session::Current()->GetCommandProcessor().RefuseNextCreation(kinKARNSetDocDataCmdBoss); },
         ", setDataCmd\n"},
        {"failed command",
         [] {
             Session::Current()->GetCommandProcessor().FailNextCommand(kinKARNSetDocDataCmdBoss, kFailure,
                                                                        PMString("refused"));
         },
         nullptr},
    };
    for (const auto& c : cases) {
        // Set up anew in each round, directly before the store it is meant to hit.
        c.arrange();
        // Starts as true, so a false can only come from the call.
        bool stored = true;
        const std::string logged =
            loggedWhile([&] { stored = dtpKARNUtils::setKARNDocDataHolder(logictest::sampleDocData(9)); });
        EXPECT_FALSE(stored) << c.what;
        // The caller learns of the failure from the return value alone; no global error code may
        // be left behind.
        EXPECT_EQ(ErrorUtils::GetGlobalErrorCode(), kSuccess) << c.what;
        EXPECT_TRUE(docData(document) == logictest::sampleDocData(6)) << c.what;
        // Unlike in the read test, null means here that the log is not checked.
        if (c.assertion != nullptr) {
            EXPECT_NE(logged.find(c.assertion), std::string::npos) << c.what << ": " << logged;
        }
    }

    // With the document closed there is no front document, so both reading and storing must report
    // false.
    ASSERT_EQ(LayoutHelper::CloseDocument(document), kSuccess);
    dtpKARNDocDataHolder read;
    const std::string logged = loggedWhile([&] {
        EXPECT_FALSE(dtpKARNUtils::getKARNDocDataHolder(read));
        EXPECT_FALSE(dtpKARNUtils::setKARNDocDataHolder(logictest::sampleDocData(9)));
    });
    EXPECT_NE(logged.find(", document\n"), std::string::npos) << logged;
}

}  // namespace dtpkarnutilsdocdatatest
