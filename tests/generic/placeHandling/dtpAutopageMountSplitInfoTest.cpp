// The split record of an auto-pagination mount: ending it keeps what was changed inside its
// command sequence and unpublishes it.

#include "generic/dtpPageFactory.h"
#include "generic/placeHandling/dtpAutopageMountSplitInfo.h"
#include "host/doc/DocumentIDs.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace dtpautopagemountsplitinfotest {

namespace {

// The rectangle is there to be deleted inside a sequence, which gives the test a change it can see
// in the dump.
class dtpAutopageMountSplitInfoTest : public logictest::LogicDocumentFixture {
protected:
    dtpAutopageMountSplitInfoTest() {
        builder.Build();
        square = builder.Rectangle(0, PMRect(10, 10, 60, 60));
    }
    // Each record gets a command sequence of its own, handed to it on construction.
    static std::unique_ptr<dtpPlaceHandler::AutopageMountSplitInfo> newInfo() {
        return std::make_unique<dtpPlaceHandler::AutopageMountSplitInfo>(
            dtpPageFactory::createCommandSequence("0xa7a00kKARNLogicAutopageCommandKey", true));
    }

    UIDRef square;
};

}  // namespace

TEST_F(dtpAutopageMountSplitInfoTest, EndingKeepsTheChangesAndEmptiesTheStatic) {
    const std::string before = dump();
    // Ending a record clears the static in both rounds, so it unpublishes whichever record is
    // active and not just itself.
    for (const bool publishedItself : {true, false}) {
        SCOPED_TRACE(publishedItself ? "published itself" : "another record published");
        // Made first and reset last, so the sequence of info opens and ends within the lifetime of
        // this one.
        auto other = newInfo();
        {
            auto info = newInfo();
            dtpPlaceHandler::fActiveMountSplitInfo = publishedItself ? info.get() : other.get();
            info->partMountRecords.push_back(std::make_unique<dtpPlaceHandler::AutopageMountSplitInfo::PartMountRecord>());
            // The mark is set before the deletion. Rolling back to it would bring the rectangle
            // back, so the changed dump at the end shows that ending the record does not roll
            // back.
            info->partMountRecords.back()->rollbackMark = info->commandSequence->markRollbackState();
            // Deleted in the first round only, as the rectangle no longer exists in the second.
            if (publishedItself) ASSERT_EQ(run(kDeleteCmdBoss, UIDList(square)), kSuccess);
        }
        EXPECT_EQ(dtpPlaceHandler::fActiveMountSplitInfo, nullptr);
        other.reset();
    }
    EXPECT_NE(dump(), before) << "the deletion inside the sequence stays";
}

}  // namespace dtpautopagemountsplitinfotest
