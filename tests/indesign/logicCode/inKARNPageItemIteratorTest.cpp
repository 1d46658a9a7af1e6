/*
 * Tests which page items the iterators yield from a document, in which order, and with which
 * spread, page and text positions. Small documents are built through the fixture, each host object
 * is recorded under a short name, and a walk turns the iterator's output into one line of names
 * that is compared with an expected string. Two tables of cases drive most of it: one varies the
 * filter, the other hides a host interface and expects a log entry plus a shorter walk. Single
 * tests cover child iterators, deletion after listing, item lists and lookup by UID text. The
 * document must be built and named before a walk, because names are resolved by UID.
 */
#include "generic/dtpDocument.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPageItemTable.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IMasterSpreadList.h"
#include "host/doc/IOwnedItem.h"
#include "host/doc/IPathUtils.h"
#include "host/doc/ISpread.h"
#include "host/doc/QueryUtils.h"
#include "host/layout/LayoutIDs.h"
#include "host/text/ITableTextContainer.h"
#include "host/text/TextCmdData.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemGroupIterator.h"
#include "indesign/logicCode/inKARNPageItemIterator.h"
#include "indesign/logicCode/inKARNPageItemTableHelper.h"
#include "indesign/logicCode/inKARNPageItemTableIterator.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <cctype>
#include <functional>
#include <map>
#include <ostream>

namespace inkarnpageitemiteratortest {

namespace {

using namespace logictest;

constexpr PMReal kPageWidth = 400;
constexpr PMReal kPageHeight = 600;
// The anchor character of an inline object.
const std::string kAnchor = "\xEF\xBF\xBC";

// Public, for the document makers of the table of cases.
class PageItemIteratorFixture : public LogicDocumentFixture {
public:
    using LogicDocumentFixture::builder;
    using LogicDocumentFixture::db;
    using LogicDocumentFixture::run;
    using LogicDocumentFixture::text;

    // Records the item even when its creation failed, so the expectation reports the builder's
    // error text while the rest of the document is still built. It returns the reference unchanged
    // so that a creation call can be wrapped in place.
    UIDRef named(const std::string& name, const UIDRef& item) {
        EXPECT_TRUE(item.GetDataBase() != nullptr) << name << ": " << builder.GetLastError() << text.GetLastError();
        names[item.GetUID()] = name;
        return item;
    }
    // Reverse lookup by linear search through the map. Names must be unique within a document,
    // since with duplicates the lowest UID would win. An unknown name gives a null reference.
    UIDRef item(const std::string& name) const {
        for (const auto& [uid, itemName] : names)
            if (itemName == name) return UIDRef(db(), uid);
        return UIDRef();
    }
    // An item that was never named appears as "#" and its UID, so an unexpected item shows up in
    // the compared string instead of vanishing.
    std::string nameOf(const UIDRef& item) const {
        const auto found = names.find(item.GetUID());
        return found != names.end() ? found->second : "#" + std::to_string(item.GetUID().Get());
    }

    // The host item a page item stands for: a table's own reference (its page-item adapter
    // names the text frame that holds it), any other item's frame.
    static UIDRef identity(const dtpPageItem& item) {
        // Both casts must succeed for the table's own reference to be used; otherwise control
        // falls through to the frame. Without this branch a table would be printed under the name
        // of the text frame around it.
        if (const auto* table = dynamic_cast<const dtpPageItemTable*>(&item))
            if (const auto* helper = dynamic_cast<const inKARNPageItemTableHelper*>(table->getPageItemTableHelper()))
                return helper->getItemUIDRef();
        return item.getPageItemHelper()->getFrameUIDRef();
    }

    // The items the iterator yields, by name; with positions, each followed by
    // "@spread/page/text".
    std::string walk(dtpPageItemIterator& iterator, bool positions = false) const {
        // The positions are read after get() and before the next hasNext(), while the iterator
        // still stands on the item just handed out. A null item is written as "?", so it fails the
        // comparison without being dereferenced.
        std::string out;
        while (iterator.hasNext()) {
            const std::unique_ptr<dtpPageItem> item = iterator.get();
            if (!out.empty()) out += ' ';
            out += item ? nameOf(identity(*item)) : "?";
            if (positions)
                out += "@" + std::to_string(iterator.getSpreadNumber()) + "/" + std::to_string(iterator.getPageIndex()) +
                       "/" + std::to_string(iterator.getTextIndex());
        }
        return out;
    }

    // A rectangle without parent, made the inline of the story's anchor character at the
    // index.
    UIDRef inlineAt(const std::string& name, const UIDRef& story, TextIndex at) {
        // The index counts characters, not bytes: the anchor is three bytes of UTF-8 but takes one
        // place in the story. In "a", anchor, "b" it therefore sits at index 1.
        return named(name, LogicDocumentFixture::inlineAt(story, at, PMRect(0, 0, 20, 10)));
    }
    // The item's parent in the hierarchy is the inline object, which carries the anchor. Without a
    // hierarchy the result is the invalid UID.
    UID inlineParent(const UIDRef& item) const {
        InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(item);
        return hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
    }
    // Where the inline that holds the item is anchored.
    TextIndex anchorOf(const UIDRef& item) const {
        // Goes through the parent because the owned-item interface with the text index belongs to
        // the inline, not to the graphic in it. The item must have a hierarchy; a parent without
        // the owned-item interface gives -1.
        InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(item);
        InterfacePtr<IOwnedItem> owned = Query<IOwnedItem>(db(), hierarchy->GetParentUID());
        return owned ? owned->GetTextIndex() : -1;
    }
    static TextIndex tableAt(const UIDRef& table) { return Query<ITableTextContainer>(table)->GetTextIndex(); }
    // The index of the story's last character. Text inserted here goes in front of that character,
    // and the value grows with the story, so it has to be asked for again before each insertion.
    static TextIndex storyEnd(const UIDRef& story) { return Query<ITextModel>(story)->TotalLength() - 1; }

    // The iterator receives a bare pointer, so the fixture keeps the helper alive for it. A second
    // call replaces and destroys the earlier helper, so finish with one iterator before asking for
    // the next.
    std::unique_ptr<inKARNPageItemIterator> documentIterator(const dtpPageItemFilter& filter) {
        documentHelper = std::make_unique<inKARNDocumentHelper>(builder.GetDocument());
        return std::make_unique<inKARNPageItemIterator>(filter, documentHelper.get());
    }

    // Keyed by UID, because a walk has to get from an item back to its name; the opposite
    // direction is the rarer search.
    std::map<UID, std::string> names;
    std::unique_ptr<inKARNDocumentHelper> documentHelper;
};

// ---- Documents of the table of cases.

// Page 0 alone on spread 0; pages 1 and 2 on spread 1 (facing). A frame on a hidden layer.
void spreadsDocument(PageItemIteratorFixture& f) {
    // The ASSERT macros return only from the function they stand in, which must return void. A
    // failure here ends the document maker, not the test that called it.
    ASSERT_TRUE(f.builder.PageSize(kPageWidth, kPageHeight).Pages(3).Facing().Layer("hidden", false).Build().GetDataBase());
    f.named("first", f.builder.Rectangle(0, PMRect(10, 10, 60, 60)));
    f.named("hiddenLayer", f.builder.Rectangle(0, PMRect(100, 10, 160, 60), "hidden"));
    // Spread coordinates: x = 0 at the spine, the left edge of page 2.
    f.named("pasteboard", f.builder.SpreadRectangle(1, PMRect(-kPageWidth - 120, 0, -kPageWidth - 20, 50)));
    // Starts exactly on page 2's left border, the boundary case for assigning items to pages. It
    // is made before "across" yet expected after it, which shows that the page decides before the
    // order of creation.
    f.named("edge", f.builder.Rectangle(2, PMRect(0, 10, 50, 60)));
    // Its left edge lies on page 1, most of it on page 2.
    f.named("across", f.builder.Rectangle(1, PMRect(kPageWidth - 10, 100, kPageWidth + 200, 160)));
}

// Groups: "outer" holds "b", "a" (so in z-order, a brought to front after b) and the group
// "inner" of "c" and "d"; a frame "after" follows.
void groupsDocument(PageItemIteratorFixture& f) {
    ASSERT_TRUE(f.builder.PageSize(kPageWidth, kPageHeight).Build().GetDataBase());
    const UIDRef a = f.named("a", f.builder.Rectangle(0, PMRect(10, 10, 20, 20)));
    const UIDRef b = f.named("b", f.builder.Rectangle(0, PMRect(30, 10, 40, 20)));
    // Changes the stacking order before the groups are made. The expected walks nevertheless name
    // a before b, so this step keeps the case from passing merely because both orders agree.
    ASSERT_EQ(PageItemIteratorFixture::run(kBringToFrontCmdBoss, UIDList(a)), kSuccess);
    const UIDRef c = f.named("c", f.builder.Rectangle(0, PMRect(50, 10, 60, 20)));
    const UIDRef d = f.named("d", f.builder.Rectangle(0, PMRect(70, 10, 80, 20)));
    const UIDRef inner = f.named("inner", f.builder.Group({c, d}));
    // The inner group must exist first, since it is passed as a member. This gives two levels of
    // nesting for the descent to follow.
    f.named("outer", f.builder.Group({a, b, inner}));
    f.named("after", f.builder.Rectangle(0, PMRect(10, 300, 20, 320)));
}

// A text frame whose story holds an inline graphic and two tables; a frame after it.
void textDocument(PageItemIteratorFixture& f) {
    ASSERT_TRUE(f.builder.PageSize(kPageWidth, kPageHeight).Build().GetDataBase());
    const UIDRef frame = f.named("frame", f.text.TextFrame(0, PMRect(10, 10, 390, 400), "a" + kAnchor + "b"));
    const UIDRef story = f.text.Story(frame);
    f.inlineAt("graphic", story, 1);
    // Each table is inserted at the end as it is at that moment, so the second call asks for the
    // end anew and table2 lands behind table1. The graphic stays at index 1, in front of both.
    f.named("table1", f.text.Table(story, PageItemIteratorFixture::storyEnd(story), 0, 1, 0, 2));
    f.named("table2", f.text.Table(story, PageItemIteratorFixture::storyEnd(story), 0, 2, 0, 1));
    f.named("after", f.builder.Rectangle(0, PMRect(10, 450, 50, 500)));
}

// Three inlines: "plain" in no element, "tagged" inside a KARN element, "noted" inside
// another element.
void karnElementDocument(PageItemIteratorFixture& f) {
    ASSERT_TRUE(f.builder.PageSize(kPageWidth, kPageHeight).Build().GetDataBase());
    const UIDRef frame =
        f.named("frame", f.text.TextFrame(0, PMRect(10, 10, 390, 400), "a" + kAnchor + "b" + kAnchor + "c" + kAnchor + "d"));
    const UIDRef story = f.text.Story(frame);
    f.inlineAt("plain", story, 1);
    const UIDRef tagged = f.inlineAt("tagged", story, 3);
    const UIDRef noted = f.inlineAt("noted", story, 5);
    ASSERT_TRUE(f.text.Tag(story, 3, 4, "KARNREF").GetDataBase()) << f.text.GetLastError();
    // Tagging puts a marker in front of the tagged text, which moves the anchor from 3 to 4.
    ASSERT_EQ(f.anchorOf(tagged), 4);
    // Asked for again because the first element's markers have shifted everything behind them; the
    // original index 5 would no longer point at this anchor.
    const TextIndex notedAt = f.anchorOf(noted);
    ASSERT_TRUE(f.text.Tag(story, notedAt, notedAt + 1, "Note").GetDataBase()) << f.text.GetLastError();
}

// Seven inlines among sibling elements of the story: "i1" in a KARN element, "i2" in a note,
// "i3" in none, "i4" and "i5" in one KARN element, "i6" in a note, "i7" in a KARN element.
void siblingElementsDocument(PageItemIteratorFixture& f) {
    ASSERT_TRUE(f.builder.PageSize(kPageWidth, kPageHeight).Build().GetDataBase());
    // Builds "x" followed by seven pairs of anchor and "x", so the anchors fall on the odd indices
    // 1, 3, 5 up to 13. Inline number n sits at 2n - 1, for example i4 at 7.
    std::string content = "x";
    for (int i = 0; i < 7; ++i) content += kAnchor + "x";
    const UIDRef story = f.text.Story(f.named("frame", f.text.TextFrame(0, PMRect(10, 10, 390, 400), content)));
    for (int i = 0; i < 7; ++i) f.inlineAt("i" + std::to_string(i + 1), story, 1 + 2 * i);
    // From the back, so that the places before keep their indices.
    const struct {
        TextIndex start;
        TextIndex end;
        const char* tag;
    } elements[] = {{13, 14, "KARNREF"}, {11, 12, "Note"}, {7, 10, "KARNREF"}, {3, 4, "Note"}, {1, 2, "KARNREF"}};
    for (const auto& element : elements)
        ASSERT_TRUE(f.text.Tag(story, element.start, element.end, element.tag).GetDataBase()) << f.text.GetLastError();
}

// A frame on the document's page and one on each page of its master spread.
void masterDocument(PageItemIteratorFixture& f) {
    ASSERT_TRUE(f.builder.PageSize(kPageWidth, kPageHeight).Pages(2).Build().GetDataBase());
    f.named("page0", f.builder.Rectangle(0, PMRect(10, 10, 60, 60)));
    f.named("page1", f.builder.Rectangle(1, PMRect(10, 10, 60, 60)));
    InterfacePtr<IMasterSpreadList> masters = Query<IMasterSpreadList>(f.builder.GetDocument());
    ASSERT_EQ(masters->GetMasterSpreadCount(), 1);
    // The frame is parented directly to a spread layer of the master spread, because the builder's
    // rectangle calls used here address document pages by index.
    InterfacePtr<ISpread> master = Query<ISpread>(f.db(), masters->GetNthMasterSpreadUID(0));
    const UIDRef layer(f.db(), master->GetSpreadLayerUID(f.builder.GetLayer("")));
    f.named("master", QueryUtils<IPathUtils>()->CreateRectangleSpline(layer, PMRect(10, 10, 60, 60)));
}

// Switches off everything but the text frames themselves. The case assigns the result over its
// whole filter, so fields not set here keep their default values.
dtpPageItemFilter onlyText() {
    dtpPageItemFilter filter;
    filter.includeGraphics = filter.includeGroups = filter.includeTables = filter.descendGroups = false;
    filter.hostLayoutTest = filter.oneEntryPerTable = false;
    return filter;
}

// One row of the table: a document maker, a change applied to a default filter, and the walk
// expected from the two. The flag decides whether the expected string carries positions.
struct IterationCase {
    const char* what;
    void (*document)(PageItemIteratorFixture&);
    std::function<void(dtpPageItemFilter&)> filter;
    const char* expected;
    bool positions;
};

// Found by GoogleTest through the argument's type. Without it a failure message would show the raw
// bytes of the struct.
void PrintTo(const IterationCase& c, std::ostream* out) { *out << c.what; }

// A test name of the case's words.
std::string caseName(const char* what) {
    // GoogleTest accepts only letters, digits and underscores in parameter names and requires them
    // to be unique, so two cases must differ in more than spaces or punctuation. The cast matters
    // because isalnum is undefined for negative char values.
    std::string name;
    for (const char* p = what; *p != 0; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)) != 0) name += *p;
    return name;
}

void defaults(dtpPageItemFilter&) {}

// An entry such as "across@1/1/-1" means spread 1, page 1 and no text index. Tables come before
// the inline graphic although its anchor is earlier in the story. Inlines in a KARN element are
// left out unless all inline items are asked for. Master spreads are numbered on after the
// document's two spreads, hence 2, while their page index starts again at 0.
const IterationCase kCases[] = {
    {"default", &spreadsDocument, &defaults, "first@0/0/-1 pasteboard@1/1/-1 across@1/1/-1 edge@1/2/-1", true},
    {"without layout test", &spreadsDocument, [](dtpPageItemFilter& f) { f.hostLayoutTest = false; },
     "first hiddenLayer pasteboard across edge", false},
    {"groups", &groupsDocument, &defaults, "outer a b inner c d after", false},
    {"rejected groups", &groupsDocument, [](dtpPageItemFilter& f) { f.includeGroups = false; },
     "a b c d after", false},
    {"groups not descended", &groupsDocument, [](dtpPageItemFilter& f) { f.descendGroups = false; },
     "outer after", false},
    {"text", &textDocument, &defaults, "frame@0/0/-1 table1@0/0/-1 table2@0/0/-1 graphic@0/0/-1 after@0/0/-1", true},
    {"text only in text", &textDocument, [](dtpPageItemFilter& f) { f = onlyText(); }, "frame", false},
    {"KARN elements", &karnElementDocument, &defaults, "frame plain noted", false},
    {"all inline items", &karnElementDocument, [](dtpPageItemFilter& f) { f.allInlineItems = true; },
     "frame plain tagged noted", false},
    {"KARN elements among others", &siblingElementsDocument, &defaults, "frame i2 i3 i6", false},
    {"master spreads", &masterDocument, [](dtpPageItemFilter& f) { f.includeMasterSpreads = true; },
     "page0@0/0/-1 page1@1/1/-1 master@2/0/-1", true},
    {"no master spreads", &masterDocument, &defaults, "page0 page1", false},
};

// The fixture is already a test class, so only the parameter interface is mixed in.
class PageItemIteration : public PageItemIteratorFixture, public ::testing::WithParamInterface<IterationCase> {};

}  // namespace

TEST_P(PageItemIteration, YieldsTheItemsOfEachPageInOrder) {
    const IterationCase& c = GetParam();
    c.document(*this);
    dtpPageItemFilter filter;
    c.filter(filter);
    // Declared outside the lambda because the checks on the used-up iterator follow after logging
    // has ended.
    std::unique_ptr<inKARNPageItemIterator> iterator;
    // Construction is inside the logged part too, so an assertion raised while the iterator is
    // being set up is caught as well as one from the walk.
    const std::string logged = loggedWhile([&] {
        iterator = documentIterator(filter);
        EXPECT_EQ(walk(*iterator, c.positions), c.expected);
    });
    EXPECT_EQ(logged.find("software assert"), std::string::npos) << logged;
    // Used up, it stays so.
    EXPECT_FALSE(iterator->hasNext());
    EXPECT_EQ(iterator->get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Documents, PageItemIteration, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<IterationCase>& info) { return caseName(info.param.what); });

TEST_F(PageItemIteratorFixture, ATextFramesChildIteratorReportsTheAnchorsOfItsTablesAndInlines) {
    textDocument(*this);
    const UIDRef table1 = item("table1");
    const UIDRef table2 = item("table2");
    // The expected order rests on the positions, so the precondition is checked first.
    ASSERT_LT(tableAt(table1), tableAt(table2));
    const std::unique_ptr<dtpPageItem> frame = inKARNLogicUtils::createPageItem(item("frame"));
    const dtpPageItemFilter filter;
    const std::unique_ptr<dtpPageItemIterator> children = dtpPageFactory::createChildIterator(filter, frame.get());
    ASSERT_NE(dynamic_cast<inKARNPageItemTableIterator*>(children.get()), nullptr);
    // Unlike the document walk, which reports -1 for these items, the child iterator gives real
    // text indices. Tables still precede the graphic, whose index 1 is the lowest of the three.
    EXPECT_EQ(walk(*children, true), "table1@0/0/" + std::to_string(tableAt(table1)) + " table2@0/0/" +
                                         std::to_string(tableAt(table2)) + " graphic@0/0/1");

    // Without one entry per table, each part of a table is its frame's entry.
    dtpPageItemFilter everyPart;
    everyPart.oneEntryPerTable = false;
    inKARNPageItemTableIterator parts(everyPart);
    parts.setParentTextItem(item("frame"));
    // One frame part for each of the two tables plus the graphic. The entry's first half is then
    // the table frame and no longer the table, while the second half remains the table's text
    // index.
    ASSERT_EQ(parts.getEntries().size(), 3u);
    EXPECT_EQ(parts.getEntries()[0].second, tableAt(table1));
    EXPECT_EQ(parts.getEntries()[1].second, tableAt(table2));
    EXPECT_EQ(db()->GetClass(parts.getEntries()[0].first.GetUID()), kTableFrameBoss);
    EXPECT_EQ(db()->GetClass(parts.getEntries()[1].first.GetUID()), kTableFrameBoss);
    EXPECT_EQ(nameOf(parts.getEntries()[2].first), "graphic");
}

TEST_F(PageItemIteratorFixture, ATableDeletedAfterListingIsPassedOver) {
    textDocument(*this);
    const dtpPageItemFilter filter;
    inKARNPageItemTableIterator tables(filter);
    tables.setParentTextItem(item("frame"));
    ASSERT_EQ(tables.getEntries().size(), 3u);
    ASSERT_TRUE(tables.hasNext());
    EXPECT_EQ(nameOf(tables.getCurrent()), "table1");
    const UIDRef story = text.Story(item("frame"));
    const TextIndex start = tableAt(item("table2"));
    // The table is deleted through its text: the range starts at its anchor position and covers
    // its whole span.
    const TextIndex end = start + Query<ITableTextContainer>(item("table2"))->GetTextSpan();
    ASSERT_TRUE(text.Delete(story, start, end)) << text.GetLastError();
    ASSERT_FALSE(item("table2").ExistsInDB());
    // The entries were collected before the deletion, so table2 is still listed; the iterator has
    // to notice that it no longer exists and move on to the graphic. The graphic keeps index 1
    // because the removed text lies behind it.
    ASSERT_TRUE(tables.hasNext());
    EXPECT_EQ(nameOf(tables.getCurrent()), "graphic");
    EXPECT_EQ(tables.getTextIndex(), 1);
    EXPECT_FALSE(tables.hasNext());
    // Past the end the current item is null and the text index -1, and asking again does not
    // restart the iteration.
    EXPECT_EQ(tables.getCurrent(), UIDRef::gNull);
    EXPECT_EQ(tables.getTextIndex(), -1);
    EXPECT_FALSE(tables.hasNext());

    // A null adapter only empties the entries.
    tables.setParentTextItem(static_cast<const inKARNPageItemBaseTextHelper*>(nullptr));
    EXPECT_TRUE(tables.getEntries().empty());
    EXPECT_FALSE(tables.hasNext());
}

TEST_F(PageItemIteratorFixture, AListOfItemsIsOnePageOfOneSpread) {
    groupsDocument(*this);
    const dtpPageItemFilter filter;
    // An empty list is tried both with a database and without one; neither may yield anything.
    inKARNPageItemIterator empty(filter, UIDList(db()));
    EXPECT_FALSE(empty.hasNext());
    inKARNPageItemIterator none(filter, UIDList());
    EXPECT_FALSE(none.hasNext());

    UIDList list(db());
    // Appended against the order of creation, so the walk shows that the list's own order is kept.
    // The listed group is descended into, but its parent "outer" is not, as it is not in the list.
    list.Append(item("after").GetUID());
    list.Append(item("inner").GetUID());
    inKARNPageItemIterator listed(filter, list);
    EXPECT_EQ(walk(listed, true), "after@0/0/-1 inner@0/0/-1 c@0/0/-1 d@0/0/-1");
}

namespace {

// ---- Missing host pieces: each is reported by its name and the walk goes on without it.

UID storyOf(PageItemIteratorFixture& f) { return f.text.Story(f.item("frame")).GetUID(); }
UID inlineOf(PageItemIteratorFixture& f) { return f.inlineParent(f.item("graphic")); }
UID documentOf(PageItemIteratorFixture& f) { return f.builder.GetDocument().GetUID(); }

// The object is given as a function because its UID exists only once the document is built. The
// assertion is the tail of the expected log entry, naming a method and a variable; its line break
// makes the variable name match to its end.
struct MissingCase {
    const char* what;
    void (*document)(PageItemIteratorFixture&);
    std::function<UID(PageItemIteratorFixture&)> object;
    PMIID hidden;
    bool masters;
    const char* expected;
    const char* assertion;
};

void PrintTo(const MissingCase& c, std::ostream* out) { *out << c.what; }

// The losses differ in size. Hiding the threads of table1 drops both tables, while hiding the
// layout of table2 drops only that one. A group without hierarchy is still yielded, just without
// its members. A spread without geometry loses all its items, and the walk goes on with the next
// spread.
const MissingCase kMissingCases[] = {
    {"item strand", &textDocument, &storyOf, IID_IITEMSTRAND, false, "frame table1 table2 after",
     ", addInlineItemsToUIDList, itemStrand\n"},
    {"reference data", &textDocument, &storyOf, IID_IXMLREFERENCEDATA, false, "frame table1 table2 after",
     ", karnElementRanges, referenceData\n"},
    {"inline anchor", &textDocument, &inlineOf, IID_IOWNEDITEM, false, "frame table1 table2 after",
     ", addInlineItemsToUIDList, ownedItem\n"},
    {"story dictionary", &textDocument, &storyOf, IID_ITEXTSTORYTHREADDICTHIER, false, "frame graphic after",
     ", addTablesToUIDList, textStoryDictHier\n"},
    {"table threads", &textDocument, [](PageItemIteratorFixture& f) { return f.item("table1").GetUID(); },
     IID_ITEXTSTORYTHREADDICT, false, "frame graphic after", ", addTablesToUIDList, tstd\n"},
    {"table layout", &textDocument, [](PageItemIteratorFixture& f) { return f.item("table2").GetUID(); },
     IID_ITABLELAYOUT, false, "frame table1 graphic after", ", addTablesToUIDList, tableLayout\n"},
    {"group hierarchy", &groupsDocument, [](PageItemIteratorFixture& f) { return f.item("inner").GetUID(); },
     IID_IHIERARCHY, false, "outer a b inner after", ", setGroup, groupHier\n"},
    {"master spread list", &masterDocument, &documentOf, IID_IMASTERSPREADLIST, true, "page0 page1",
     ", init, masterSpreadList\n"},
    {"spread geometry", &masterDocument, [](PageItemIteratorFixture& f) { return f.builder.GetSpread(0); },
     IID_IGEOMETRY, false, "page1", ", setSpreadData, nthSpreadGeom\n"},
    {"spread", &masterDocument, [](PageItemIteratorFixture& f) { return f.builder.GetSpread(1); }, IID_ISPREAD,
     false, "page0", ", setSpreadData, theSpread\n"},
};

class MissingPiece : public PageItemIteratorFixture, public ::testing::WithParamInterface<MissingCase> {};

}  // namespace

TEST_P(MissingPiece, IsReportedAndPassedOver) {
    const MissingCase& c = GetParam();
    c.document(*this);
    // The interface is hidden after the document is complete and before the iterator is made, so
    // the builder is unaffected and the iterator's setup already meets the gap.
    HostObject* object = db()->GetObject(c.object(*this));
    ASSERT_NE(object, nullptr);
    object->HideInterface(c.hidden);
    dtpPageItemFilter filter;
    // Needed for the master spread list case, whose interface matters only when master spreads are
    // included.
    filter.includeMasterSpreads = c.masters;
    const std::string logged = loggedWhile([&] { EXPECT_EQ(walk(*documentIterator(filter)), c.expected); });
    EXPECT_NE(logged.find(c.assertion), std::string::npos) << logged;
}

INSTANTIATE_TEST_SUITE_P(Hidden, MissingPiece, ::testing::ValuesIn(kMissingCases),
                         [](const ::testing::TestParamInfo<MissingCase>& info) { return caseName(info.param.what); });

TEST_F(PageItemIteratorFixture, MissingHostPiecesAreReportedAndPassedOver) {
    spreadsDocument(*this);
    const dtpPageItemFilter filter;

    HostObject* document = db()->GetObject(builder.GetDocument().GetUID());
    ASSERT_NE(document, nullptr);
    document->HideInterface(IID_ISPREADLIST);
    std::string logged = loggedWhile([&] { EXPECT_EQ(walk(*documentIterator(filter)), ""); });
    EXPECT_NE(logged.find(", init, spreadList"), std::string::npos) << logged;
    // Restored so that the next part fails for the page geometry alone.
    document->RevealInterface(IID_ISPREADLIST);

    // Without its geometry, the second page of spread 1 keeps the used-up list of the first.
    HostObject* page = db()->GetObject(builder.GetPage(2));
    ASSERT_NE(page, nullptr);
    page->HideInterface(IID_IGEOMETRY);
    logged = loggedWhile([&] { EXPECT_EQ(walk(*documentIterator(filter)), "first pasteboard across"); });
    EXPECT_NE(logged.find(", setPageData, pageGeom"), std::string::npos) << logged;

    logged = loggedWhile([&] {
        // The cast selects the constructor that takes a document helper, since a bare null pointer
        // names no type.
        EXPECT_FALSE(inKARNPageItemIterator(filter, static_cast<const inKARNDocumentHelper*>(nullptr)).hasNext());
        const inKARNDocumentHelper noDocument(UIDRef::gNull);
        EXPECT_FALSE(inKARNPageItemIterator(filter, &noDocument).hasNext());
    });
    EXPECT_NE(logged.find(", pDocumentHelper"), std::string::npos) << logged;
    // The line break is essential: without it the text would also match the "pDocumentHelper"
    // entry from the first iterator.
    EXPECT_NE(logged.find(", pDocument\n"), std::string::npos) << logged;
}

TEST_F(PageItemIteratorFixture, TheFactoryHandsOutIteratorsAndItemsByUIDText) {
    groupsDocument(*this);
    const dtpPageItemFilter filter;
    // A null document yields nothing.
    loggedWhile([&] {
        EXPECT_FALSE(dtpPageFactory::createPageItemIterator(filter, static_cast<dtpDocument*>(nullptr))->hasNext());
    });
    dtpDocument document(new inKARNDocumentHelper(builder.GetDocument()));
    EXPECT_EQ(walk(*dtpPageFactory::createPageItemIterator(filter, &document)), "outer a b inner c d after");
    const std::unique_ptr<dtpPageItem> after = inKARNLogicUtils::createPageItem(item("after"));
    // Starting from an item walks its whole document, not the item alone: "after" is last in the
    // document, yet the result begins with "outer".
    EXPECT_EQ(walk(*dtpPageFactory::createPageItemIterator(filter, after.get())), "outer a b inner c d after");

    // Children: none of a graphic frame; a group iterator of a group holding only groups.
    EXPECT_EQ(dtpPageFactory::createChildIterator(filter, after.get()), nullptr);
    EXPECT_EQ(dtpPageFactory::createChildIterator(filter, nullptr), nullptr);
    const UIDRef e = named("e", builder.Rectangle(0, PMRect(100, 100, 110, 110)));
    const UIDRef f = named("f", builder.Rectangle(0, PMRect(120, 100, 130, 110)));
    const UIDRef ef = named("ef", builder.Group({e, f}));
    const UIDRef groups = named("groups", builder.Group({item("outer"), ef}));
    const std::unique_ptr<dtpPageItem> group = inKARNLogicUtils::createPageItem(groups);
    const std::unique_ptr<dtpPageItemIterator> members = dtpPageFactory::createChildIterator(filter, group.get());
    ASSERT_NE(dynamic_cast<inKARNPageItemGroupIterator*>(members.get()), nullptr);
    // The group's own entry is missing because the iterator covers only what lies below it. Nested
    // groups are descended depth first, so everything in "outer" precedes "ef".
    EXPECT_EQ(walk(*members, true), "outer@0/0/-1 a@0/0/-1 b@0/0/-1 inner@0/0/-1 c@0/0/-1 d@0/0/-1 ef@0/0/-1 "
                                    "e@0/0/-1 f@0/0/-1");

    // By UID text: digits up to the first other character; none without digits.
    const std::string uid = std::to_string(item("after").GetUID().Get());
    // The characters are widened one by one, which is enough for decimal digits.
    const std::wstring wide(uid.begin(), uid.end());
    std::unique_ptr<dtpPageItem> found = dtpPageFactory::getPageItem(document, wide + L"abc");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getPageItemHelper()->getFrameUIDRef(), item("after"));
    // Leading blanks are skipped before the digits are read.
    EXPECT_NE(dtpPageFactory::getPageItem(document, L"  " + wide), nullptr);
    const std::string logged = loggedWhile([&] {
        EXPECT_EQ(dtpPageFactory::getPageItem(document, L""), nullptr);
        EXPECT_EQ(dtpPageFactory::getPageItem(document, L"abc"), nullptr);
        EXPECT_EQ(dtpPageFactory::getPageItem(document, L"4000000"), nullptr);
    });
    // Empty text, text without digits and a number with no matching item all give null silently; a
    // failed lookup is an ordinary result and must not be logged.
    EXPECT_EQ(logged, "");
    const dtpDocument withoutAdapter(nullptr);
    EXPECT_EQ(dtpPageFactory::getPageItem(withoutAdapter, wide), nullptr);
}

}  // namespace inkarnpageitemiteratortest
