#include "tests/host/text/TextTestSupport.h"

#include "host/text/IXMLUtils.h"
#include "host/text/TextAccess.h"
#include "host/text/TextIDs.h"

namespace elementundotest {

using namespace texttests;

namespace {
// Undo, redo, abort and rollback of sequences that change the structure again and again:
// each change of an element's children, parent and attributes is kept as the change itself,
// so a change taken back in the wrong order or at the wrong place shows in the snapshot.
class HostElementUndo : public TextFixture {
public:
    void SetUp() override {
        TextFixture::SetUp();
        story = NewStory("Alpha beta gamma delta epsilon");
        Processor().ClearUndoHistory(DB());
    }
    XMLReference Root() { return XMLReference(DB(), TextAccess::GetRootElement(DB()).GetUID()); }
    InterfacePtr<IXMLElementCommands> Elements() { return QueryUtils<IXMLElementCommands>(); }
    InterfacePtr<IXMLAttributeCommands> Attributes() { return QueryUtils<IXMLAttributeCommands>(); }
    XMLReference Tag(TextIndex start, TextIndex end) {
        XMLReference made;
        EXPECT_EQ(Elements()->CreateElement(W("T"), story, start, end, XMLReference(), &made), kSuccess);
        return made;
    }
    XMLReference Item(int32_t index) {
        XMLReference made;
        EXPECT_EQ(Elements()->CreateElement(W("KARNPLACE"), Root(), index, &made), kSuccess);
        return made;
    }

    UIDRef story;
};
}  // namespace

TEST_F(HostElementUndo, NestedElementsMadeAndRemovedInOneSequenceUndoAndRedoExactly) {
    const DatabaseSnapshot before = DB()->TakeSnapshot();
    {
        CmdUtils::SequenceContext sequence;
        const XMLReference outer = Tag(0, 16);
        const XMLReference inner = Tag(6, 10);
        ASSERT_EQ(Attributes()->CreateAttribute(inner, W("ID"), W("1")), kSuccess);
        ASSERT_EQ(Attributes()->SetAttributeValue(inner, W("ID"), W("2")), kSuccess);
        ASSERT_EQ(Attributes()->CreateAttribute(outer, W("A"), W("x")), kSuccess);
        ASSERT_EQ(Attributes()->CreateAttribute(outer, W("B"), W("y")), kSuccess);
        ASSERT_EQ(Attributes()->DeleteAttribute(outer, W("A")), kSuccess);
        const XMLReference first = Item(0);
        ASSERT_EQ(Elements()->DeleteElement(outer), kSuccess);  // inner takes its place
        ASSERT_EQ(Elements()->DeleteElement(first), kSuccess);
        Item(-1);
        Tag(20, 25);
    }
    const DatabaseSnapshot after = DB()->TakeSnapshot();
    ASSERT_NE(after, before);
    ASSERT_EQ(Processor().GetUndoDepth(DB()), 1u);
    ASSERT_TRUE(Processor().Undo(DB()));
    EXPECT_EQ(DB()->TakeSnapshot(), before);
    ASSERT_TRUE(Processor().Redo(DB()));
    EXPECT_EQ(DB()->TakeSnapshot(), after);
    ASSERT_TRUE(Processor().Undo(DB()));
    EXPECT_EQ(DB()->TakeSnapshot(), before);
}

TEST_F(HostElementUndo, RollbackAndAbortTakeBackChangesAroundAWholeImageOfTheRoot) {
    const DatabaseSnapshot before = DB()->TakeSnapshot();
    IAbortableCmdSeq* sequence = CmdUtils::BeginAbortableCmdSeq();
    const XMLReference first = Item(-1);
    // Retagging keeps the root's whole image; the changes after it in the same layer are
    // covered by it, those before it are not.
    ASSERT_EQ(Elements()->SetElementTag(Root(), W("Catalogue")), kSuccess);
    Item(0);
    const SequenceMark mark = CmdUtils::SetSequenceMark(sequence);
    const DatabaseSnapshot atMark = DB()->TakeSnapshot();
    const XMLReference tagged = Tag(0, 5);
    ASSERT_EQ(Attributes()->CreateAttribute(tagged, W("ID"), W("7")), kSuccess);
    ASSERT_EQ(Elements()->DeleteElement(first), kSuccess);
    ASSERT_EQ(Elements()->SetElementTag(Root(), W("Again")), kSuccess);
    Item(1);
    // A command that fails midway leaves the sequence to be rolled back to the mark.
    Processor().FailNextCommand(kXMLEditCmdBoss, kFailure, PMString("injected"));
    XMLReference refused;
    EXPECT_NE(Elements()->CreateElement(W("KARNPLACE"), Root(), -1, &refused), kSuccess);
    CmdUtils::RollBackCommandSequence(sequence, mark);
    EXPECT_EQ(DB()->TakeSnapshot(), atMark);
    Tag(6, 10);
    Item(-1);
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_EQ(DB()->TakeSnapshot(), before);
    EXPECT_EQ(Processor().GetUndoDepth(DB()), 0u);
}

TEST_F(HostElementUndo, KeptSequenceAfterARollbackUndoesToTheStartAndRedoesToTheEnd) {
    const DatabaseSnapshot before = DB()->TakeSnapshot();
    IAbortableCmdSeq* sequence = CmdUtils::BeginAbortableCmdSeq();
    const XMLReference outer = Tag(0, 16);
    // The root's whole image before the mark already holds what the changes after the mark
    // do to it: redo must not make them twice.
    ASSERT_EQ(Elements()->SetElementTag(Root(), W("Catalogue")), kSuccess);
    const SequenceMark mark = CmdUtils::SetSequenceMark(sequence);
    Tag(6, 10);
    ASSERT_EQ(Attributes()->CreateAttribute(outer, W("ID"), W("1")), kSuccess);
    ASSERT_EQ(Elements()->DeleteElement(outer), kSuccess);
    CmdUtils::RollBackCommandSequence(sequence, mark);
    ASSERT_EQ(Attributes()->CreateAttribute(outer, W("ID"), W("2")), kSuccess);
    Item(0);
    CmdUtils::EndCommandSequence(sequence);
    const DatabaseSnapshot after = DB()->TakeSnapshot();
    ASSERT_TRUE(Processor().Undo(DB()));
    EXPECT_EQ(DB()->TakeSnapshot(), before);
    ASSERT_TRUE(Processor().Redo(DB()));
    EXPECT_EQ(DB()->TakeSnapshot(), after);
}

// An attribute's value change keeps its two values and its place, not its name: changes in
// the middle of the list, to an empty and to a longer value, and a removal there must undo
// and redo to the very same list, layer by layer.
TEST_F(HostElementUndo, AttributesChangedAndRemovedInTheMiddleUndoAndRedoExactly) {
    const XMLReference element = Tag(0, 16);
    ASSERT_EQ(Attributes()->CreateAttribute(element, W("A"), W("1")), kSuccess);
    ASSERT_EQ(Attributes()->CreateAttribute(element, W("B"), W("22")), kSuccess);
    ASSERT_EQ(Attributes()->CreateAttribute(element, W("C"), W("333")), kSuccess);
    const DatabaseSnapshot before = DB()->TakeSnapshot();
    {
        CmdUtils::SequenceContext sequence;
        ASSERT_EQ(Attributes()->SetAttributeValue(element, W("B"), W("")), kSuccess);
        ASSERT_EQ(Attributes()->SetAttributeValue(element, W("B"), W("a value longer than any before")), kSuccess);
        ASSERT_EQ(Attributes()->SetAttributeValue(element, W("C"), W("3")), kSuccess);
        ASSERT_EQ(Attributes()->DeleteAttribute(element, W("B")), kSuccess);
        ASSERT_EQ(Attributes()->CreateAttribute(element, W("D"), W("4")), kSuccess);
        ASSERT_EQ(Attributes()->SetAttributeValue(element, W("A"), W("one")), kSuccess);
    }
    const DatabaseSnapshot after = DB()->TakeSnapshot();
    {
        InterfacePtr<IIDXMLElement> changed = Query<IIDXMLElement>(element.GetUIDRef());
        ASSERT_TRUE(changed);
        ASSERT_EQ(changed->GetAttributeCount(), 3);
        EXPECT_EQ(changed->GetAttributeNameAt(1), W("C"));
        EXPECT_EQ(changed->GetAttributeValue(W("A")), W("one"));
        EXPECT_EQ(changed->GetAttributeValue(W("C")), W("3"));
        EXPECT_FALSE(changed->HasAttribute(W("B")));
    }
    ASSERT_EQ(Attributes()->SetAttributeValue(element, W("C"), W("again")), kSuccess);
    const DatabaseSnapshot last = DB()->TakeSnapshot();

    ASSERT_TRUE(Processor().Undo(DB()));
    EXPECT_EQ(DB()->TakeSnapshot(), after);
    ASSERT_TRUE(Processor().Undo(DB()));
    EXPECT_EQ(DB()->TakeSnapshot(), before);
    {
        InterfacePtr<IIDXMLElement> restored = Query<IIDXMLElement>(element.GetUIDRef());
        ASSERT_TRUE(restored);
        ASSERT_EQ(restored->GetAttributeCount(), 3);
        EXPECT_EQ(restored->GetAttributeNameAt(1), W("B"));
        EXPECT_EQ(restored->GetAttributeValue(W("B")), W("22"));
    }
    ASSERT_TRUE(Processor().Redo(DB()));
    EXPECT_EQ(DB()->TakeSnapshot(), after);
    ASSERT_TRUE(Processor().Redo(DB()));
    EXPECT_EQ(DB()->TakeSnapshot(), last);
}

}  // namespace elementundotest
