/*
 * Checks the text wrap utilities on a text frame's column, on rectangles and on a group. The
 * fixture builds a document, and the test calls a utility and then reads the settings back through
 * Wrap, which queries the interface afresh instead of keeping it across the undo.
 */
#include "tests/host/doc/DocTestSupport.h"

#include "host/doc/DocAccess.h"
#include "host/doc/ITextWrapSettings.h"
#include "host/doc/ITextWrapUtils.h"
#include "host/doc/QueryUtils.h"

namespace textwraptest {

using namespace doctests;

namespace {
class HostTextWrap : public DocFixture {
protected:
    void SetUp() override { ASSERT_TRUE(builder.Build().GetDataBase()) << builder.GetLastError(); }
    InterfacePtr<ITextWrapSettings> Wrap(UID item) { return Query<ITextWrapSettings>(DB(), item); }
    // Ignore-wrap is set and read on the frame's first child, not on the frame itself; at(0)
    // throws if the frame has none.
    UID ColumnItem(const UIDRef& frame) { return DocAccess::GetChildren(DB(), frame.GetUID()).at(0); }
};
}  // namespace

// A text frame's ignore-wrap option and a graphic's wrap carried over: each one command,
// undone like any other; an item without wrap settings fails the command and changes nothing.
TEST_F(HostTextWrap, TheUtilitiesChangeWrapThroughUndoableCommands) {
    const UIDRef frame = builder.TextFrame(0, PMRect(10, 10, 200, 100));
    const UIDRef graphic = builder.Rectangle(0, PMRect(10, 110, 200, 200));
    const UIDRef other = builder.Rectangle(0, PMRect(210, 110, 300, 200));
    InterfacePtr<ITextWrapUtils> utils = QueryUtils<ITextWrapUtils>();
    ASSERT_TRUE(utils);
    const UID column = ColumnItem(frame);
    ASSERT_TRUE(Wrap(column));

    EXPECT_EQ(utils->SetIgnoreWrap(UIDList(UIDRef(DB(), column)), true), kSuccess);
    EXPECT_TRUE(Wrap(column)->GetIgnoreWrap());
    ASSERT_TRUE(Processor().Undo(DB()));
    EXPECT_FALSE(Wrap(column)->GetIgnoreWrap());

    const TextWrap wrap{1, PMRect(1, 2, 3, 4)};
    Wrap(graphic.GetUID())->SetWrap(wrap);
    EXPECT_EQ(utils->CopyWrap(graphic, UIDList(other)), kSuccess);
    EXPECT_EQ(Wrap(other.GetUID())->GetWrap(), wrap);

    const UIDRef group = builder.Group({builder.Rectangle(0, PMRect(310, 10, 350, 50))});
    // The column comes first in the list and could be changed by itself, but the group behind it
    // makes the whole command fail, so the column must keep its old value.
    EXPECT_NE(utils->SetIgnoreWrap(Items({UIDRef(DB(), column), group}), true), kSuccess);
    // The failed command leaves the global error code set; it is cleared so that it does not carry
    // over.
    ErrorUtils::ResetGlobalErrorCode();
    EXPECT_FALSE(Wrap(column)->GetIgnoreWrap());
}

}  // namespace textwraptest
