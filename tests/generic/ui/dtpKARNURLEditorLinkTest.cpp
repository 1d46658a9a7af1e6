// The editor-link dialog's link, the facade's own: empty at first use, the same object each
// time, and empty again after the process-wide reset that stands for an unload.

#include "generic/dtpKARNURL.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpUIDBFacade.h"

#include <gtest/gtest.h>

namespace dtpkarnurleditorlinktest {

TEST(dtpKARNURLEditorLinkTest, TheLinkIsEmptyAtFirstUseAndAfterAReset) {
    dtpKARNURL& link = dtpUIDBFacade::it()->uiURL();
    EXPECT_EQ(link.toString(), L"karn://");
    link = dtpKARNURL(L"karn://product?id=P-1");
    EXPECT_EQ(dtpUIDBFacade::it()->uiURL().toString(), L"karn://product?id=P-1");
    // An edited text that is no link leaves the dialog's link naming nothing.
    dtpUIDBFacade::it()->uiURL() = dtpKARNURL(L"karn://product");
    EXPECT_TRUE(dtpUIDBFacade::it()->uiURL().getObjectRef().empty());
    dtpUIDBFacade::it()->uiURL() = dtpKARNURL(L"karn://product?id=P-2");
    dtpProcessReset::runAll();
    EXPECT_EQ(dtpUIDBFacade::it()->uiURL().toString(), L"karn://");
}

}  // namespace dtpkarnurleditorlinktest
