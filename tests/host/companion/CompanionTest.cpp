// The companion plug-in: once loaded, page items and table models carry its interfaces, and
// every notice sent through them is recorded with its arguments.

#include "host/companion/CompanionPlugIn.h"

#include "host/db/HostObjectUtils.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/doc/testsupport/TextSession.h"
#include "indesign/logicCode/IinKARNPageItemCompanion.h"
#include "indesign/logicCode/IinKARNTableCompanion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace companiontest {

namespace {

using Arguments = std::vector<std::string>;

// Builds a document with one text frame and a table in that frame's story, without loading the
// plug-in, so each test decides whether it is present.
class CompanionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The document has to exist before the text builder can add to it, and a fatal assertion
        // here stops the set-up with the builder's own error.
        ASSERT_TRUE(builder.Build().GetDataBase()) << builder.GetLastError();
        frame = text.TextFrame(0, PMRect(10, 10, 200, 100), "Hello");
        table = text.Table(text.Story(frame), 0, 0, 2, 0, 2);
        ASSERT_TRUE(table.GetDataBase()) << text.GetLastError();
    }

    Session& session() { return env.GetSession(); }

    // The order of these members matters: the session comes first and is destroyed last, and text
    // keeps to the builder declared above it.
    docfixture::TextSession env;
    docfixture::DocumentBuilder builder;
    docfixture::TextBuilder text{builder};
    UIDRef frame;
    UIDRef table;
};

}  // namespace

TEST_F(CompanionTest, WithoutThePlugInNothingCarriesItsInterfaces) {
    // A query for an interface that the object does not carry gives a null pointer, for the frame
    // and the table alike.
    EXPECT_EQ(InterfacePtr<IinKARNPageItemCompanion>(frame, IID_IINKARNPAGEITEMCOMPANION).get(), nullptr);
    EXPECT_EQ(InterfacePtr<IinKARNTableCompanion>(table, IID_IINKARNTABLECOMPANION).get(), nullptr);
}

TEST_F(CompanionTest, EachNoticeIsRecordedWithItsArguments) {
    // The frame and table were made in SetUp, before this call, and still gain the interfaces, so
    // loading also reaches objects that already exist.
    ASSERT_TRUE(session().LoadPlugIn("companion", &RegisterCompanionPlugIn));
    // Clears what was recorded up to here, so that the list compared below starts with the first
    // notice sent by the test.
    session().ClearRecords();

    InterfacePtr<IinKARNPageItemCompanion> item(frame, IID_IINKARNPAGEITEMCOMPANION);
    InterfacePtr<IinKARNTableCompanion> cells(table, IID_IINKARNTABLECOMPANION);
    ASSERT_NE(item.get(), nullptr);
    ASSERT_NE(cells.get(), nullptr);
    item->splitting(123.25);
    item->adjusting(true, false);
    item->destroying();
    cells->tableInserted();
    // Arguments are recorded as strings in call order, and the grid address is split into row and
    // column, so these 15 arguments become 16 entries beginning with 1 and 0.
    cells->cellDataChanging(GridAddress(1, 0), PMString("Price"), 1, 2, PMString("Body"), PMString("Paper"),
                            PMString("a"), PMString("b"), PMString("l"), PMString("r"), 3, true, PMString("pf"), 90,
                            1);
    cells->tableDone();

    // Listed in the order of the calls above, because the records are compared by position; a
    // notice without arguments has to give an empty list.
    const struct {
        const char* notice;
        PMIID protocol;
        UIDRef target;
        Arguments arguments;
    } expected[] = {
        {"splitting", IID_IINKARNPAGEITEMCOMPANION, frame, {"123.25"}},
        {"adjusting", IID_IINKARNPAGEITEMCOMPANION, frame, {"true", "false"}},
        {"destroying", IID_IINKARNPAGEITEMCOMPANION, frame, {}},
        {"tableInserted", IID_IINKARNTABLECOMPANION, table, {}},
        {"cellDataChanging",
         IID_IINKARNTABLECOMPANION,
         table,
         {"1", "0", "Price", "1", "2", "Body", "Paper", "a", "b", "l", "r", "3", "true", "pf", "90", "1"}},
        {"tableDone", IID_IINKARNTABLECOMPANION, table, {}},
    };
    const std::vector<NoticeRecord>& notices = session().GetNotices();
    // Fatal on purpose: the loop uses the same index for both lists and would read past the end of
    // expected if there were more notices than rows.
    ASSERT_EQ(notices.size(), std::size(expected));
    for (size_t i = 0; i < notices.size(); ++i) {
        SCOPED_TRACE(expected[i].notice);
        EXPECT_EQ(notices[i].notice, expected[i].notice);
        EXPECT_EQ(notices[i].protocol, expected[i].protocol);
        EXPECT_EQ(notices[i].target, expected[i].target);
        EXPECT_EQ(notices[i].arguments, expected[i].arguments);
    }

    session().ClearRecords();
    EXPECT_TRUE(session().GetNotices().empty());
}

}  // namespace companiontest
