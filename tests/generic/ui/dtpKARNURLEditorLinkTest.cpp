// The editor-link dialog's process-wide link: empty at first use, the same object each time,
// and empty again after the process-wide reset that stands for an unload.

#include "generic/dtpKARNURL.h"
#include "generic/dtpProcessReset.h"

#include <gtest/gtest.h>

namespace dtpkarnurleditorlinktest {

TEST(dtpKARNURLEditorLinkTest, TheLinkIsEmptyAtFirstUseAndAfterAReset) {
    dtpKARNURL* link = dtpKARNURL::uiURL();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->toString(), L"karn://");
    *link = dtpKARNURL(L"karn://product?id=P-1");
    EXPECT_EQ(dtpKARNURL::uiURL()->toString(), L"karn://product?id=P-1");
    // An edited text that is no link leaves the dialog's link naming nothing.
    *dtpKARNURL::uiURL() = dtpKARNURL(L"karn://product");
    EXPECT_TRUE(dtpKARNURL::uiURL()->getObjectRef().empty());
    *dtpKARNURL::uiURL() = dtpKARNURL(L"karn://product?id=P-2");
    dtpProcessReset::runAll();
    EXPECT_EQ(dtpKARNURL::uiURL()->toString(), L"karn://");
}

}  // namespace dtpkarnurleditorlinktest
