// The logic plug-in's command sequences: made by the page factory, timed under their
// translated names.

#include "generic/dbInterface/dtpPerformance.h"
#include "generic/dtpPageFactory.h"
#include "host/doc/DocumentIDs.h"
#include "host/session/StringTables.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gtest/gtest.h>

namespace inkarncommandsequencetest {

using logictest::LogicDocumentFixture;

namespace {

class inKARNCommandSequenceTest : public LogicDocumentFixture {
protected:
    inKARNCommandSequenceTest() {
        dtpPerformance::reset();
        session->GetStringTables().AddTranslation("0xa7a00kKARNLogicGeneralCmdKey", "General change");
        builder.Build();
        square = builder.Rectangle(0, PMRect(10, 10, 60, 60));
    }
    ~inKARNCommandSequenceTest() override { dtpPerformance::reset(); }

    UIDRef square;
};

}  // namespace

TEST_F(inKARNCommandSequenceTest, AFactorySequenceIsTimedUnderItsTranslatedName) {
    const std::string before = dump();
    {
        const std::unique_ptr<dtpKARNCommandSequence> sequence =
            dtpPageFactory::createCommandSequence("0xa7a00kKARNLogicGeneralCmdKey", true);
        ASSERT_EQ(run(kDeleteCmdBoss, UIDList(square)), kSuccess);
        EXPECT_TRUE(dtpPerformance::getStatistics().empty());
    }
    // Not ended normally: the deletion is undone.
    EXPECT_EQ(dump(), before);
    const auto& statistics = dtpPerformance::getStatistics();
    ASSERT_EQ(statistics.count(dtpPerformance::FunctionState), 1u);
    const auto& named = statistics.at(dtpPerformance::FunctionState);
    ASSERT_EQ(named.count(L"General change"), 1u);
    EXPECT_EQ(named.at(L"General change").count, 1u);

    {
        const std::unique_ptr<dtpKARNCommandSequence> sequence =
            dtpPageFactory::createCommandSequence("0xa7a00kKARNLogicGeneralCmdKey", true);
        ASSERT_EQ(run(kDeleteCmdBoss, UIDList(square)), kSuccess);
        sequence->normalEnd();
    }
    EXPECT_FALSE(square.ExistsInDB());
    // The host sequence keeps the key: the host translates it when it shows the undo name.
    EXPECT_EQ(processor().GetUndoName(db()).GetUTF8String(), "0xa7a00kKARNLogicGeneralCmdKey");
}

}  // namespace inkarncommandsequencetest
