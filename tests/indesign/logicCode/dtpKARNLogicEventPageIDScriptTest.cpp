// The page a pagination event names, as a handler script reads it: the first page is page 0,
// not the "-1" of no page.

#include "generic/dtpDocument.h"
#include "generic/dtpKARNLogicEvent.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/indesign/logicCode/ScriptEventFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace dtpkarnlogiceventpageidscripttest {

namespace {

class PageIDScripts : public logictest::ScriptEventFixture {
protected:
    PageIDScripts() {
        destination = builder.Pages(3).Build();
        document = std::make_unique<dtpDocument>(new inKARNDocumentHelper(destination));
        writeHandler("defaultHandler.jsx",
                     "var e = app.karnEvent; throw new Error(e.getValue('event') + ' ' + e.getValue('pageID'));");
    }

    UIDRef destination;
    std::unique_ptr<dtpDocument> document;
};

// Events raised for a page without a page item: each answers the page it was raised for.
TEST_F(PageIDScripts, AnEventOnAPageWithoutPageItemAnswersThatPage) {
    dtpKARNLogicEvent& raiser = events();
    const struct {
        const char* name;
        std::function<void()> raise;
        std::string expected;
    } cases[] = {
        {"the end of a run on the first page", [&] { raiser.afterAutopage(*document, 0); }, "afterAutopage 0"},
        {"an unmount from the first page", [&] { raiser.beforeUnmount(*document, 0); }, "beforeUnmount 0"},
        {"an unmount from the third page", [&] { raiser.beforeUnmount(*document, 2); }, "beforeUnmount 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = reports().size();
        c.raise();
        const std::vector<std::string> reported = reports();
        ASSERT_EQ(reported.size(), before + 1);
        EXPECT_EQ(reported.back(), c.expected);
    }
}

}  // namespace

}  // namespace dtpkarnlogiceventpageidscripttest
