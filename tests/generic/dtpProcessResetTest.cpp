#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpPerformance.h"
#include "generic/dtpDocumentCache.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpProcessReset.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/functionHandling/dtpRelinkAssetHandler.h"

#include <gtest/gtest.h>

namespace dtpprocessresettest {

namespace {

// What one job of the process leaves in the connector's process-wide state is gone after a
// reset, so the next job starts as the process did.
TEST(dtpProcessReset, TheConnectorsProcessWideStateComesBackAsAtStart) {
    dtpUpdateCounts::it()->incrementCount(dtpUpdateCounts::Text);
    dtpUpdateCounts::it()->fSuppressCount = true;
    dtpRelinkAssetHandler::it()->addImageToProcess(dtpKARNObjectRef(L"IMG-1", L"Asset"));
    dtpRelinkAssetHandler::it()->imageProcessed(dtpKARNObjectRef(L"IMG-2", L"Asset"));
    dtpDBInterface::nextNotifyTime = 12345;
    dtpPerformance::addToStatistics(dtpPerformance::AppserverCall, L"getObjectList", 7);
    DocumentCache::refreshSuppressProcessID() = L"process-1";

    dtpProcessReset::runAll();

    EXPECT_EQ(dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Text), 0);
    EXPECT_FALSE(dtpUpdateCounts::it()->fSuppressCount);
    EXPECT_TRUE(dtpRelinkAssetHandler::it()->getPendingAssets().empty());
    EXPECT_EQ(dtpRelinkAssetHandler::it()->getRelinkedCount(), 0);
    EXPECT_EQ(dtpDBInterface::nextNotifyTime, 0);
    EXPECT_TRUE(dtpPerformance::getStatistics().empty());
    EXPECT_TRUE(DocumentCache::refreshSuppressProcessID().empty());
}

}  // namespace

}  // namespace dtpprocessresettest
