/*
 * Exercises the tagged structure laid over a story: elements over text, tables and page items,
 * their attributes and nesting, and what deletions, moves, undo and redo do to them. The tests
 * change a story through the fixture's helpers or the command utilities, then compare the story's
 * text, in which markers show as braces, with the element tree that Root prints. Each marker takes
 * up one character, so a range has to be given in the text as it stands at that call, and the
 * order of the tagging calls matters.
 */
#include "tests/host/text/TextTestSupport.h"

#include "host/db/ChangeJournal.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/testsupport/PageDump.h"
#include "host/text/IXMLReferenceData.h"
#include "host/text/IXMLTagList.h"
#include "host/text/IXMLUtils.h"
#include "host/text/XMLStructure.h"

namespace elementtest {

using namespace texttests;

namespace {
class HostTextElements : public TextFixture {
public:
    InterfacePtr<IIDXMLElement> Element(const UIDRef& ref) { return Query<IIDXMLElement>(ref); }
    // Goes from the story's reference data to the element it names; a story without such data
    // gives a null pointer.
    InterfacePtr<IIDXMLElement> StoryElement(const UIDRef& story) {
        InterfacePtr<IXMLReferenceData> data = Query<IXMLReferenceData>(story);
        return data ? Query<IIDXMLElement>(data->GetReference().GetUIDRef()) : InterfacePtr<IIDXMLElement>();
    }
    // Gives the places of the two markers for an element over text. The utility's result is not
    // looked at, so a pair it leaves unset stays (-1, -1).
    std::pair<TextIndex, TextIndex> Indices(const UIDRef& element) {
        TextIndex s = -1;
        TextIndex e = -1;
        InterfacePtr<IXMLUtils> utils = QueryUtils<IXMLUtils>();
        utils->GetElementIndices(Element(element), &s, &e);
        return {s, e};
    }
    // Differs from Indices in its start, which lies just past the start marker: for markers at 10
    // and 14 this gives (11, 14).
    std::pair<TextIndex, TextIndex> Content(const UIDRef& element) {
        TextIndex s = -1;
        TextIndex e = -1;
        XMLStructure::GetContentRange(element.GetDataBase(), element.GetUID(), &s, &e);
        return {s, e};
    }
    // The structure below an element: tag[attr=value,...](children).
    std::string Tree(const XMLReference& ref) {
        // A reference that leads to no element prints as a question mark, so a broken link shows
        // up in the compared string instead of stopping the walk.
        InterfacePtr<IIDXMLElement> e = Query<IIDXMLElement>(ref.GetUIDRef());
        if (!e)
            return "?";
        // The opening bracket comes with the first attribute and the closing one with the last, so
        // an element without attributes prints its bare tag. Children follow in their own order,
        // each printed by the same method.
        std::string out = Utf8(e->GetTagString());
        for (int32_t i = 0; i < e->GetAttributeCount(); ++i)
            out += (i ? "," : "[") + Utf8(e->GetAttributeNameAt(i)) + "=" +
                   Utf8(e->GetAttributeValue(e->GetAttributeNameAt(i))) + (i + 1 == e->GetAttributeCount() ? "]" : "");
        if (e->GetChildCount() > 0) {
            out += "(";
            for (int32_t i = 0; i < e->GetChildCount(); ++i)
                out += (i ? " " : "") + Tree(e->GetNthChild(i));
            out += ")";
        }
        return out;
    }
    std::string Root() {
        InterfacePtr<IXMLUtils> utils = QueryUtils<IXMLUtils>();
        // The root is used without a null check, so the document must already have a root element.
        InterfacePtr<IIDXMLElement> root(utils->QueryRootElement(DB()));
        return Tree(root->GetXMLReference());
    }
};
}  // namespace

TEST_F(HostTextElements, AnElementOverARangeIsMarkedAtBothEndsAroundItsContent) {
    const UIDRef story = NewStory("0123456789abcdefghij");
    const UIDRef element = text_.Tag(story, 10, 13, "KARNREF", {{"ID", "7"}});
    ASSERT_TRUE(element.GetDataBase()) << text_.GetLastError();
    // Markers at 10 and 14: the element spans (10, 14), its content is the three characters.
    EXPECT_EQ(Text(story), "0123456789{abc}defghij\\r");
    EXPECT_EQ(Indices(element), std::make_pair(10, 14));
    EXPECT_EQ(Content(element), std::make_pair(11, 14));
    EXPECT_EQ(Model(story)->GetChar(10), kTextChar_ZeroWidthNonbreakingSpace);
    EXPECT_EQ(Model(story)->GetChar(14), kTextChar_ZeroWidthNonbreakingSpace);
    EXPECT_EQ(Model(story)->GetText(11, 14), U("abc"));
    // The story got its own element under the root, the new element under it.
    EXPECT_EQ(Root(), "Root(Story(KARNREF[ID=7]))");
    EXPECT_EQ(Element(element)->GetContent().kind, XMLContent::kText);
}

TEST_F(HostTextElements, DeletingTheStartMarkerRemovesTheElementAndItsEndMarker) {
    const UIDRef story = NewStory("0123456789abcdefghij");
    const UIDRef element = text_.Tag(story, 10, 13, "KARNREF");
    // The range holds just the start marker at 10. The end marker at 14 lies outside it and must
    // go all the same, while the characters between them stay.
    ASSERT_TRUE(text_.Delete(story, 10, 11)) << text_.GetLastError();
    EXPECT_EQ(Text(story), "0123456789abcdefghij\\r");
    EXPECT_FALSE(element.ExistsInDB());
    EXPECT_EQ(Root(), "Root(Story)");
    // Both anchors must go along with the markers, or they would point at ordinary text.
    EXPECT_TRUE(Model(story)->GetContent().GetAnchors().empty());
}

TEST_F(HostTextElements, DeletingTheEndMarkerAloneTakesTheStartMarkerToo) {
    const UIDRef story = NewStory("0123456789abcdefghij");
    const UIDRef element = text_.Tag(story, 10, 13, "KARNREF");
    ASSERT_TRUE(text_.Delete(story, 13, 16));  // "c", the end marker, "d"
    EXPECT_EQ(Text(story), "0123456789abefghij\\r");
    // The start marker at 10 was outside the deleted range, yet the text above shows it gone too.
    EXPECT_FALSE(element.ExistsInDB());
}

TEST_F(HostTextElements, ElementsNestByTheirRangesAndOverlapsAreRefused) {
    const UIDRef story = NewStory("abcdefghij");
    const UIDRef inner = text_.Tag(story, 2, 4, "Inner");
    ASSERT_TRUE(inner.GetDataBase());
    // "ab{cd}efghij": an element around the inner one takes it as a child.
    const UIDRef outer = text_.Tag(story, 1, 7, "Outer");
    // The range 1 to 7 holds both of the inner element's markers, at 2 and 5, which is why it may
    // enclose it.
    ASSERT_TRUE(outer.GetDataBase()) << text_.GetLastError();
    EXPECT_EQ(Text(story), "a{b{cd}e}fghij\\r");
    EXPECT_EQ(Root(), "Root(Story(Outer(Inner)))");
    // A sibling after it, and one inside the inner element.
    ASSERT_TRUE(text_.Tag(story, 10, 12, "After").GetDataBase());
    // Index 4 is still the c here, because the markers of the sibling just made lie behind it.
    // Made inside the inner element, this one becomes its child.
    ASSERT_TRUE(text_.Tag(story, 4, 5, "Deep").GetDataBase());
    EXPECT_EQ(Root(), "Root(Story(Outer(Inner(Deep)) After))");
    // A range that holds one marker of an element overlaps it.
    XMLReference made;
    InterfacePtr<IXMLElementCommands> cmds = QueryUtils<IXMLElementCommands>();
    // The range 0 to 4 holds the start markers at 1 and 3 but not the end markers at 10 and 8. The
    // refusal must leave both the reference and the text untouched.
    EXPECT_EQ(cmds->CreateElement(W("Bad"), story, 0, 4, XMLReference(), &made), kXMLNestingError);
    EXPECT_FALSE(made.IsValid());
    // The deepest element holding an index: "a{b{{c}d}e}f{gh}ij".
    EXPECT_EQ(Text(story), "a{b{{c}d}e}f{gh}ij\\r");
    // Index 7 is the d, past the end marker of the innermost element at 6 but before the inner
    // one's at 8. Index 2 is the b, which just the outer element holds.
    EXPECT_EQ(XMLStructure::FindDeepestElement(DB(), story.GetUID(), 7, 7), inner.GetUID());
    EXPECT_EQ(XMLStructure::FindDeepestElement(DB(), story.GetUID(), 2, 2), outer.GetUID());
}

TEST_F(HostTextElements, TheXMLUtilityNamesTheElementOfTextAndOfCells) {
    const UIDRef story = NewStory("ab");
    const UIDRef table = text_.Table(story, 2, 0, 1, 0, 2);
    ASSERT_TRUE(table.GetDataBase()) << text_.GetLastError();
    InterfacePtr<IXMLElementCommands> cmds = QueryUtils<IXMLElementCommands>();
    XMLReference tableElement;
    // One call makes the table's element and one element for each of its two cells, the first tag
    // being the table's and the second the cells'.
    ASSERT_EQ(cmds->CreateTableElement(table, W("KARNTABLE"), W("KARNREF"), &tableElement), kSuccess);
    EXPECT_EQ(Root(), "Root(Story(KARNTABLE(KARNREF KARNREF)))");
    ASSERT_TRUE(text_.CellText(table, 0, 1, "xy"));
    // "ab[[|xy|]]\r": the second cell's text is 4 to 6.
    EXPECT_EQ(Text(story), "ab[[|xy|]]\\r");
    InterfacePtr<IXMLUtils> utils = QueryUtils<IXMLUtils>();
    // Index 5 is the y, inside the second cell, so the answer is the cell's reference data and not
    // the story's.
    InterfacePtr<IXMLReferenceData> cell(utils->QueryXMLReferenceData(Model(story), 5));
    ASSERT_TRUE(cell);
    InterfacePtr<IIDXMLElement> cellElement = Query<IIDXMLElement>(cell->GetReference().GetUIDRef());
    ASSERT_TRUE(cellElement);
    EXPECT_EQ(cellElement->GetContent().kind, XMLContent::kCell);
    // Columns count from zero, so the second cell is column 1.
    EXPECT_EQ(cellElement->GetContent().column, 1);
    TextIndex s = 0;
    TextIndex e = 0;
    // A cell's element puts no markers into the text; its indices are the bounds of the cell's own
    // text.
    ASSERT_TRUE(utils->GetElementIndices(cellElement, &s, &e));
    EXPECT_EQ(std::make_pair(s, e), std::make_pair(4, 6));
    // Outside the table, the story's element.
    InterfacePtr<IXMLReferenceData> outside(utils->QueryXMLReferenceData(Model(story), 1));
    EXPECT_EQ(outside->GetReference(), StoryElement(story)->GetXMLReference());
    // Text tagged inside a cell goes under the cell's element.
    ASSERT_TRUE(text_.Tag(story, 4, 6, "KARNREF", {{"A", "1"}}).GetDataBase());
    EXPECT_EQ(Root(), "Root(Story(KARNTABLE(KARNREF KARNREF(KARNREF[A=1]))))");
}

TEST_F(HostTextElements, AttributesKeepTheirOrderAndChangeThroughTheCommands) {
    const UIDRef story = NewStory("abc");
    const UIDRef element = text_.Tag(story, 0, 3, "T", {{"Z", "1"}, {"A", "2"}});
    InterfacePtr<IXMLAttributeCommands> attrs = QueryUtils<IXMLAttributeCommands>();
    const XMLReference ref(element.GetDataBase(), element.GetUID());
    // Creating and setting have opposite preconditions: the name must be absent for the one and
    // present for the other. A refused call leaves the list alone, as the tree below shows.
    EXPECT_EQ(attrs->CreateAttribute(ref, W("Z"), W("9")), kTextDataError);    // exists
    EXPECT_EQ(attrs->SetAttributeValue(ref, W("Q"), W("9")), kTextDataError);  // missing
    EXPECT_EQ(attrs->SetAttributeValue(ref, W("Z"), W("3")), kSuccess);
    // An empty value is still a value: the attribute is kept and prints as M= with nothing after
    // it.
    EXPECT_EQ(attrs->CreateAttribute(ref, W("M"), W("")), kSuccess);
    EXPECT_EQ(Root(), "Root(Story(T[Z=3,A=2,M=]))");
    EXPECT_EQ(attrs->DeleteAttribute(ref, W("A")), kSuccess);
    EXPECT_EQ(Root(), "Root(Story(T[Z=3,M=]))");
}

TEST_F(HostTextElements, SeveralAttributeChangesAreOneCommandMadeInOrder) {
    const UIDRef story = NewStory("abc");
    const UIDRef element = text_.Tag(story, 0, 3, "T", {{"Z", "1"}, {"A", "2"}, {"K", "3"}});
    // The child has an attribute of the same name as its parent, so an edit that reached beyond
    // the element addressed would show in the tree.
    ASSERT_TRUE(text_.Tag(story, 1, 2, "U", {{"Z", "1"}}).GetDataBase()) << text_.GetLastError();
    InterfacePtr<IXMLAttributeCommands> attrs = QueryUtils<IXMLAttributeCommands>();
    const XMLReference ref(element.GetDataBase(), element.GetUID());
    // Records and history are cleared after the set-up, so that the counts of one below belong to
    // the single call under test.
    Processor().ClearRecords();
    Processor().ClearUndoHistory(DB());
    const uint64_t before = DB()->GetChangeCount();
    // A removed attribute made again goes to the end; an absent one removed is no error.
    const std::vector<XMLAttributeEdit> edits = {
        {W("A"), std::nullopt}, {W("Q"), std::nullopt}, {W("Z"), W("9")}, {W("N"), W("")}, {W("A"), W("4")}};
    // An edit without a value removes, one with a value sets or creates, and they apply in turn.
    // From Z=1,A=2,K=3: A goes, Q is not there, Z becomes 9 in its place, N is added empty, and A
    // comes back at the end, which gives Z=9,K=3,N=,A=4.
    EXPECT_EQ(attrs->ChangeAttributes(ref, edits), kSuccess);
    EXPECT_EQ(Root(), "Root(Story(T[Z=9,K=3,N=,A=4](U[Z=1])))");
    ASSERT_EQ(Processor().GetProcessedCommands().size(), 1u);
    EXPECT_EQ(Processor().GetProcessedCommands()[0].name, "Change Attributes");
    EXPECT_EQ(Processor().GetUndoDepth(DB()), 1u);
    // The change is journalled on the element alone, as a single attribute's change is.
    std::vector<UID> changed;
    // The count taken before the call bounds the question, so the tagging done earlier does not
    // appear in the answer.
    ASSERT_TRUE(ChangeJournal::ChangedSince(*DB(), before, changed));
    EXPECT_EQ(changed, std::vector<UID>{element.GetUID()});

    // An empty name or a missing element refuses the whole command.
    const std::vector<XMLAttributeEdit> unnamed = {{W("Z"), W("0")}, {W(""), W("x")}};
    // The first edit of this list is valid by itself, yet Z stays 9 below: nothing is applied when
    // a later edit is refused.
    EXPECT_EQ(attrs->ChangeAttributes(ref, unnamed), kTextDataError);
    // The reference names the story, which is an object in the database but not an element.
    EXPECT_EQ(attrs->ChangeAttributes(XMLReference(DB(), story.GetUID()), edits), kTextDataError);
    EXPECT_EQ(Root(), "Root(Story(T[Z=9,K=3,N=,A=4](U[Z=1])))");
    EXPECT_EQ(Processor().GetUndoDepth(DB()), 1u);

    // Undo has to put A back between Z and K, not at the end where the command had made it again.
    ASSERT_TRUE(Processor().Undo(DB()));
    EXPECT_EQ(Root(), "Root(Story(T[Z=1,A=2,K=3](U[Z=1])))");
    ASSERT_TRUE(Processor().Redo(DB()));
    EXPECT_EQ(Root(), "Root(Story(T[Z=9,K=3,N=,A=4](U[Z=1])))");
}

TEST_F(HostTextElements, RetaggingDeletingAndMovingElements) {
    const UIDRef story = NewStory("abcdef");
    const UIDRef outer = text_.Tag(story, 0, 4, "Outer");
    // The outer element's start marker has moved the text on by one, so index 2 is now the b.
    const UIDRef inner = text_.Tag(story, 2, 3, "Inner");
    InterfacePtr<IXMLElementCommands> cmds = QueryUtils<IXMLElementCommands>();
    const XMLReference outerRef(DB(), outer.GetUID());
    EXPECT_EQ(cmds->SetElementTag(outerRef, W("AlphaIndex")), kSuccess);
    EXPECT_EQ(Root(), "Root(Story(AlphaIndex(Inner)))");
    // The tag list holds each tag once.
    InterfacePtr<IXMLTagList> tags = XMLStructure::QueryTagList(DB());
    EXPECT_TRUE(tags->FindTag(W("AlphaIndex")).IsValid());
    // Deleting an element keeps its text and its children.
    EXPECT_EQ(cmds->DeleteElement(outerRef), kSuccess);
    EXPECT_EQ(Root(), "Root(Story(Inner))");
    EXPECT_EQ(Text(story), "a{b}cdef\\r");
    // Elements without text move; elements with text do not.
    XMLReference place;
    // With an empty parent reference and index -1 the element goes under the root, after the
    // others. Its content is the frame, not a range of text.
    ASSERT_EQ(cmds->CreateElement(W("KARNPLACE"), XMLReference(), -1, &place, frame), kSuccess);
    EXPECT_EQ(Element(place.GetUIDRef())->GetContentItem(), frame.GetUID());
    InterfacePtr<IXMLReferenceData> storyData = Query<IXMLReferenceData>(story);
    EXPECT_EQ(cmds->MoveElement(storyData->GetReference(), place, -1), kSuccess);
    EXPECT_EQ(Root(), "Root(KARNPLACE(Story(Inner)))");
    // The inner element is bound to its place by its markers in the text, so it cannot be moved
    // under another parent.
    EXPECT_EQ(cmds->MoveElement(XMLReference(DB(), inner.GetUID()), place, 0), kXMLNestingError);
    // The story's element now lies below this one, so the move would make a loop in the tree.
    EXPECT_EQ(cmds->MoveElement(place, storyData->GetReference(), 0), kXMLNestingError);  // into itself
}

TEST_F(HostTextElements, AnItemsElementLosesItsContentWhenTheItemGoes) {
    const UIDRef story = NewStory("abc");
    // This element stands for a range in the text and must vanish with the story, unlike the two
    // elements that have a page item or a story as their content.
    ASSERT_TRUE(text_.Tag(story, 0, 1, "T").GetDataBase());
    InterfacePtr<IXMLElementCommands> cmds = QueryUtils<IXMLElementCommands>();
    XMLReference place;
    ASSERT_EQ(cmds->CreateElement(W("KARNPLACE"), XMLReference(), -1, &place, frame), kSuccess);
    InterfacePtr<IXMLReferenceData> storyData = Query<IXMLReferenceData>(story);
    // Taken before the deletion, because afterwards there is no story left to ask for its
    // reference.
    const XMLReference storyElement = storyData->GetReference();
    ASSERT_EQ(Run(kDeleteCmdBoss, UIDList(frame)), kSuccess) << lastError;
    // The frame went, and its story with it: both elements stay without content; the
    // story's text elements went with the story.
    EXPECT_FALSE(story.ExistsInDB());
    EXPECT_EQ(Element(place.GetUIDRef())->GetContent().kind, XMLContent::kNone);
    EXPECT_EQ(Element(storyElement.GetUIDRef())->GetContent().kind, XMLContent::kNone);
    EXPECT_EQ(Root(), "Root(Story KARNPLACE)");
}

TEST_F(HostTextElements, AnItemsReferenceDataIsItsOwnButAColumnItemAnswersWithItsStorys) {
    const UIDRef story = NewStory("abc");
    InterfacePtr<IXMLUtils> utils = QueryUtils<IXMLUtils>();
    InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(frame);
    ASSERT_TRUE(hierarchy);
    // The frame's one child in the hierarchy is the column item that the test asks about.
    ASSERT_EQ(hierarchy->GetChildCount(), 1);
    const UIDRef column(DB(), hierarchy->GetChildUID(0));
    InterfacePtr<IXMLReferenceData> storyData = Query<IXMLReferenceData>(story);
    InterfacePtr<IXMLReferenceData> fromColumn(utils->QueryXMLReferenceData(column));
    InterfacePtr<IXMLReferenceData> fromFrame(utils->QueryXMLReferenceData(frame));
    // The pointers themselves are compared: the column must answer with the very same interface as
    // the story, not with equal data of its own.
    EXPECT_EQ(fromColumn.get(), storyData.get());
    ASSERT_TRUE(fromFrame);
    EXPECT_NE(fromFrame.get(), storyData.get());
    // An empty reference gives a null pointer.
    EXPECT_FALSE(utils->QueryXMLReferenceData(UIDRef()));
}

TEST_F(HostTextElements, ElementIndicesFollowInsertionsBeforeThemADeletedNeighbourAndUndo) {
    const UIDRef story = NewStory("aaaa bbbb cccc dddd");
    // Tagged from the front: each element's two markers move the later words on by two.
    std::vector<UIDRef> elements;
    // Word i starts at 5 * i in the plain text, and the i elements before it have added 2 * i
    // markers, so its start is 7 * i: 0, 7, 14, 21.
    for (TextIndex start : {0, 7, 14, 21}) {
        elements.push_back(text_.Tag(story, start, start + 4, "KARNREF"));
        ASSERT_TRUE(elements.back().GetDataBase()) << text_.GetLastError();
    }
    ASSERT_EQ(Text(story), "{aaaa} {bbbb} {cccc} {dddd}\\r");
    // Compares both ways of finding an element, the utility's indices and the story's anchor
    // look-ups, with the expected pair. The pairs go by the order of tagging, and a negative start
    // stands for an element that must no longer exist.
    auto expect = [&](std::vector<std::pair<TextIndex, TextIndex>> indices) {
        ASSERT_EQ(indices.size(), elements.size());
        for (size_t i = 0; i < elements.size(); ++i) {
            SCOPED_TRACE("element " + std::to_string(i));
            if (indices[i].first < 0) {
                EXPECT_FALSE(elements[i].ExistsInDB());
                continue;
            }
            EXPECT_EQ(Indices(elements[i]), indices[i]);
            EXPECT_EQ(Model(story)->GetContent().FindAnchor(elements[i].GetUID(), TextAnchor::kElementStart),
                      indices[i].first);
            EXPECT_EQ(Model(story)->GetContent().FindAnchor(elements[i].GetUID(), TextAnchor::kElementEnd),
                      indices[i].second);
        }
    };
    expect({{0, 5}, {7, 12}, {14, 19}, {21, 26}});

    // Four characters at the very front move all eight markers on by four.
    InterfacePtr<ICommand> insert(Cmds(story)->InsertCmd(0, U16("XYZ ")));
    ASSERT_EQ(Process(insert), kSuccess) << lastError;
    expect({{4, 9}, {11, 16}, {18, 23}, {25, 30}});

    // The second element's start marker goes, and its end marker with it.
    InterfacePtr<ICommand> remove(Cmds(story)->DeleteCmd(11, 1));
    ASSERT_EQ(Process(remove), kSuccess) << lastError;
    ASSERT_EQ(Text(story), "XYZ {aaaa} bbbb {cccc} {dddd}\\r");
    // Two characters have gone, both markers of the second element, so the later elements move
    // back by two, from 18 to 16 and from 25 to 23. The first lies before them and stays.
    expect({{4, 9}, {-1, -1}, {16, 21}, {23, 28}});

    // The removed element must return under the same UID, since the references kept from the
    // tagging are used again.
    ASSERT_TRUE(Processor().Undo(DB()));
    expect({{4, 9}, {11, 16}, {18, 23}, {25, 30}});
    ASSERT_TRUE(Processor().Undo(DB()));
    expect({{0, 5}, {7, 12}, {14, 19}, {21, 26}});
    // Redo repeats the insertion alone; the deletion was a step of its own, so the second element
    // is still there.
    ASSERT_TRUE(Processor().Redo(DB()));
    expect({{4, 9}, {11, 16}, {18, 23}, {25, 30}});
}

}  // namespace elementtest
