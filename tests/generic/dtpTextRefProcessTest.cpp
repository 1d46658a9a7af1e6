// The apply walk of the text reference tag over a story held as a wide string: which text
// operations each case of the tag's state, value and the frame's settings leads to, what the
// story holds afterwards and how many text updates were counted. Values come from the
// retrieval caches as an update's prefetch leaves them, or from a karn-sim server on a miss.

#include "generic/dtpTextRef.h"

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpUpdateCounts.h"
#include "tests/generic/TagTestSupport.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dtptextrefprocesstest {

namespace {

const dtpContextID kEN(L"EN");
const dtpWorkspaceID kMain(L"Main");
const dtpKARNObjectRef kProduct(L"P-1", L"Product");

// The story adapter with the element operations the walk uses: an element is written as its
// tag text around its content, and every call is noted in order.
class ElementStoryHelper : public tagtest::StoryTextHelper {
public:
    using StoryTextHelper::StoryTextHelper;

    // The tagged import reads escaped angle brackets as plain ones.
    bool insertText(const std::wstring& text, long index, bool plain) override {
        note(L"insertText", index, index, text);
        std::wstring imported;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (!plain && text[i] == L'\\' && i + 1 < text.size() && (text[i + 1] == L'<' || text[i + 1] == L'>')) {
                continue;
            }
            imported += text[i];
        }
        return StoryTextHelper::insertText(imported, index, plain);
    }
    bool insertResolvedAttrib(const std::wstring& text, const dtpXMLElement& tag, long index) override {
        note(L"insertResolvedAttrib", index, index, text);
        return StoryTextHelper::insertText(tagged(text, tag), index, true);
    }
    bool modifyResolvedAttrib(const std::wstring& text, const dtpXMLElement& tag, long start, long end) override {
        note(L"modifyResolvedAttrib", start, end, text);
        return replace(tagged(text, tag), start, end);
    }
    bool replaceResolvedAttrib(const std::wstring& text, long start, long end) override {
        note(L"replaceResolvedAttrib", start, end, text);
        return replace(text, start, end);
    }
    bool replaceText(const std::wstring& text, long start, long end) override {
        note(L"replaceText", start, end, text);
        return replace(text, start, end);
    }
    bool insertIndexExport(const std::wstring& xml, const dtpXMLElement& tag, long start, long end) override {
        note(L"insertIndexExport", start, end, xml);
        return replace(tagged(xml, tag), start, end);
    }
    bool deleteText(long start, long end) override {
        note(L"deleteText", start, end, L"");
        return StoryTextHelper::deleteText(start, end);
    }
    void applyStyle(const std::wstring& style, long start, long end) override {
        note(L"applyStyle", start, end, style);
    }
    // Rewrites the start tag at the index with the tag's keys; the content stays.
    long updateTagging(const dtpXMLElement& tag, long index) override {
        note(L"updateTagging", index, index, L"");
        const std::size_t close = story.find(L'>', static_cast<std::size_t>(index));
        if (close == std::wstring::npos) return 0;
        const bool empty = story[close - 1] == L'/';
        story.replace(static_cast<std::size_t>(index), close + 1 - static_cast<std::size_t>(index),
                      tag.toString(empty ? dtpXMLElement::EmptyElement : dtpXMLElement::OpenTag));
        return 0;
    }

    static std::wstring tagged(const std::wstring& text, const dtpXMLElement& tag) {
        return text.empty() ? tag.toString(dtpXMLElement::EmptyElement)
                            : tag.toString(dtpXMLElement::OpenTag) + text + tag.toString(dtpXMLElement::CloseTag);
    }

    // Each call as "operation start-end text".
    std::vector<std::wstring> calls;
    // The tags of the story stand for host elements (iterator state 1), else for typed text.
    bool elements = false;

private:
    void note(const wchar_t* what, long start, long end, const std::wstring& text) {
        calls.push_back(std::wstring(what) + L" " + std::to_wstring(start) + L"-" + std::to_wstring(end) +
                        (text.empty() ? L"" : L" " + text));
    }
    bool replace(const std::wstring& text, long start, long end) {
        if (!StoryTextHelper::deleteText(start, end)) return false;
        return StoryTextHelper::insertText(text, start, true);
    }
};

// Reports the tags it finds as elements when the story says they are. As the host's
// iterator does, it keeps standing on its tag across a change inside it: the tag's length
// follows the change.
class ElementStoryIterator : public tagtest::StoryIterator {
public:
    explicit ElementStoryIterator(ElementStoryHelper& helper) : StoryIterator(helper), fHelper(helper) {}
    int next() override {
        StoryIterator::next();
        if (state == TextTagFound && fHelper.elements) state = MarkerFound;
        return state;
    }
    void preChange() override {
        fTagLength = dataLength;
        fStoryLength = static_cast<std::int64_t>(fHelper.story.size());
        StoryIterator::preChange();
    }
    void postChange(std::int64_t position) override {
        StoryIterator::postChange(position);
        dataLength = fTagLength + static_cast<std::int64_t>(fHelper.story.size()) - fStoryLength;
    }

private:
    ElementStoryHelper& fHelper;
    std::int64_t fTagLength = 0;
    std::int64_t fStoryLength = 0;
};

// A tag whose frame has pending settings: they move it to another template context.
class SettingsChangedTag : public dtpTextRef {
public:
    SettingsChangedTag(const dtpXMLElement& element, dtpRef* parent, const dtpContextID& context)
        : dtpTextRef(element, parent), fContext(context) {}
    bool performAction(dtpPageItemText*, dtpRef* target, bool) override {
        return target->setTemplateContextID(fContext);
    }

private:
    dtpContextID fContext;
};

// The frame over the story; it makes a text tag for each "KARNREF".
class StoryFrame : public dtpPageItemText {
public:
    explicit StoryFrame(const std::wstring& text) : dtpPageItemText(nullptr, std::make_unique<ElementStoryHelper>(text)) {}

    ElementStoryHelper& helper() const { return *static_cast<ElementStoryHelper*>(getPageItemTextHelper()); }
    const std::wstring& story() const { return helper().story; }

    std::unique_ptr<dtpKARNTextIterator> createTextIterator() const override {
        return std::make_unique<ElementStoryIterator>(helper());
    }
    std::unique_ptr<dtpRef> getRefHandler(std::unique_ptr<dtpKARNTextIterator>& iterator, bool&,
                                          dtpRef* parent) override {
        if (!iterator || iterator->name != dtpTextRef::ELEMENTNAME) return nullptr;
        if (!pendingContext.empty()) return std::make_unique<SettingsChangedTag>(*iterator, parent, pendingContext);
        return std::make_unique<dtpTextRef>(*iterator, parent);
    }

    // Processes the first tag of the story as the apply walk does.
    void processFirstTag() {
        std::unique_ptr<dtpKARNTextIterator> iterator = createTextIterator();
        ASSERT_NE(iterator->next(), dtpKARNTextIterator::NothingFound) << "no tag in the story";
        bool leftOut = false;
        std::unique_ptr<dtpRef> tag = getRefHandler(iterator, leftOut, nullptr);
        ASSERT_TRUE(tag);
        tag->process(iterator, this, false);
        resolved = tag->isResolved();
    }

    dtpContextID pendingContext;
    bool resolved = false;
};

// The keys of a tag of product P-1 in EN, Main, with the given extra keys.
dtpXMLElement tagOf(const std::wstring& attribute, const std::vector<std::pair<std::wstring, std::wstring>>& extra = {}) {
    dtpXMLElement tag;
    tag.setElement(dtpTextRef::ELEMENTNAME, true);
    tag.setAttrValue(L"A", attribute);
    tag.setAttrValue(L"C", kEN.id);
    tag.setAttrValue(L"W", kMain.id);
    tag.setAttrValue(L"O", kProduct.objectID);
    tag.setAttrValue(L"OT", kProduct.objectTypeID);
    for (const auto& [key, value] : extra) tag.setAttrValue(key, value);
    return tag;
}

std::wstring textOf(const dtpXMLElement& tag, const std::wstring& content) {
    return ElementStoryHelper::tagged(content, tag);
}

class dtpTextRefProcessTest : public conntest::ServerConnectionFixture {
protected:
    dtpTextRefProcessTest() {
        client().clearPrefetchCache(false);
        counts().reset();
    }
    ~dtpTextRefProcessTest() override {
        client().clearPrefetchCache(false);
        client().fExportResults.clear();
        counts().reset();
    }

    static dtpObjectRetrievalInterface& client() { return *dtpObjectRetrievalInterface::it(); }
    static dtpUpdateCounts& counts() { return *dtpUpdateCounts::it(); }
    static int textCount() { return counts().getCount(dtpUpdateCounts::Text); }

    // What the update's prefetch would have cached for the attribute of P-1.
    static void serverHas(const std::wstring& attribute, const std::vector<std::wstring>& values,
                          const std::wstring& style = L"", const dtpContextID& context = kEN) {
        dtpAttributeValue value{dtpAttribID(attribute)};
        value.values = values;
        value.paraStyleName = style;
        client().addToAttrCache(
            dtpObjectRetrievalInterface::AttrAssetKey(context, kMain, kProduct, dtpAttribID(attribute), L"", L""),
            value);
    }
};

}  // namespace

// Tag text typed into the story becomes an element holding the value; the text around it
// stays. A value that opens a paragraph replaces the old range before it goes in; any other
// value goes in behind the old range, which is deleted afterwards.
TEST_F(dtpTextRefProcessTest, TypedTagBecomesAnElementWithTheValue) {
    const std::wstring typed = textOf(tagOf(L"Name"), L"");
    const long start = 8;
    const long end = start + static_cast<long>(typed.size());
    const std::wstring range = std::to_wstring(start) + L"-" + std::to_wstring(end);
    const std::wstring at = std::to_wstring(start) + L"-" + std::to_wstring(start);
    const std::wstring behind = std::to_wstring(end) + L"-" + std::to_wstring(end);
    const struct {
        const wchar_t* value;
        std::vector<std::wstring> calls;
    } cases[] = {
        {L"Blue", {L"insertResolvedAttrib " + behind + L" Blue", L"deleteText " + range}},
        {L"<p>Blue</p>", {L"deleteText " + range, L"insertResolvedAttrib " + at + L" <p>Blue</p>"}},
        {L"<P>Blue", {L"deleteText " + range, L"insertResolvedAttrib " + at + L" <P>Blue"}},
        {L"<b>Blue</b>", {L"insertResolvedAttrib " + behind + L" <b>Blue</b>", L"deleteText " + range}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << dtpKARNStringUtils::toUTF8(c.value));
        client().clearPrefetchCache(false);
        counts().reset();
        serverHas(L"Name", {c.value});
        StoryFrame frame(L"Colour: " + typed + L" end");

        frame.processFirstTag();

        EXPECT_EQ(frame.helper().calls, c.calls);
        EXPECT_EQ(frame.story(), L"Colour: " + textOf(tagOf(L"Name", {{L"PV", c.value}}), c.value) + L" end");
        EXPECT_TRUE(frame.resolved);
        EXPECT_EQ(textCount(), 1);
    }
}

// Several values are joined with the tag's separator; the value's paragraph style goes on
// the position the element is inserted at.
TEST_F(dtpTextRefProcessTest, TypedTagTakesTheJoinedValuesAndTheirParagraphStyle) {
    serverHas(L"Name", {L"Red", L"Blue"}, L"Colours");
    const std::wstring typed = textOf(tagOf(L"Name", {{L"RS", L"\\t"}}), L"");
    StoryFrame frame(typed);

    frame.processFirstTag();

    const std::wstring end = std::to_wstring(typed.size());
    ASSERT_EQ(frame.helper().calls.size(), 3u);
    EXPECT_EQ(frame.helper().calls[0], L"applyStyle " + end + L"-" + std::to_wstring(typed.size() + 1) + L" Colours");
    EXPECT_EQ(frame.story(), textOf(tagOf(L"Name", {{L"RS", L"\\t"}, {L"PV", L"Red\tBlue"}}), L"Red\tBlue"));
}

// An element already holding the server's value is left alone: no call, no count.
TEST_F(dtpTextRefProcessTest, ElementWithTheSameValueIsLeftAlone) {
    serverHas(L"Name", {L"Blue"});
    const std::wstring story = L"a " + textOf(tagOf(L"Name", {{L"PV", L"Blue"}}), L"Blue") + L" b";
    StoryFrame frame(story);
    frame.helper().elements = true;

    frame.processFirstTag();

    EXPECT_TRUE(frame.helper().calls.empty());
    EXPECT_EQ(frame.story(), story);
    EXPECT_TRUE(frame.resolved);
    EXPECT_EQ(textCount(), 0);
}

// An element whose value changed, or that a forced update reaches, gets the value as its
// content unless the frame keeps matching values or does not update values: then only its
// keys are rewritten. Either way one text update.
TEST_F(dtpTextRefProcessTest, ElementContentIsReplacedOrOnlyItsKeysRewritten) {
    const struct {
        const char* name;
        const wchar_t* placed;
        std::uint32_t flags;
        const wchar_t* firstCall;
        const wchar_t* content;
        const wchar_t* placedAfter;
    } cases[] = {
        {"value changed", L"Red", 0, L"modifyResolvedAttrib", L"Blue", L"Blue"},
        {"value changed, keep matching", L"Red", dtpPageItemText::kKeepMatchingValue, L"modifyResolvedAttrib", L"Blue",
         L"Blue"},
        {"forced, same value", L"Blue", dtpPageItemText::kForced, L"modifyResolvedAttrib", L"Blue", L"Blue"},
        {"forced, same value, keep matching", L"Blue", dtpPageItemText::kForced | dtpPageItemText::kKeepMatchingValue,
         L"updateTagging", L"Blue", L"Blue"},
        {"forced, no value update", L"Red", dtpPageItemText::kForced | dtpPageItemText::kDontUpdateValue,
         L"updateTagging", L"Red", L"Red"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client().clearPrefetchCache(false);
        counts().reset();
        serverHas(L"Name", {L"Blue"});
        StoryFrame frame(L"a " + textOf(tagOf(L"Name", {{L"PV", c.placed}}), c.placed) + L" b");
        frame.helper().elements = true;
        frame.setActionFlags(c.flags);

        frame.processFirstTag();

        ASSERT_EQ(frame.helper().calls.size(), 1u);
        EXPECT_EQ(frame.helper().calls[0].rfind(c.firstCall, 0), 0u) << dtpKARNStringUtils::toUTF8(frame.helper().calls[0]);
        EXPECT_EQ(frame.story(), L"a " + textOf(tagOf(L"Name", {{L"PV", c.placedAfter}}), c.content) + L" b");
        EXPECT_EQ(textCount(), 1);
    }
}

// The variant's info of a frame placed outside a plan variant shows nothing, and its tag
// stays a tag: typed into a template it becomes an empty element, and an element with an
// old info is emptied; no tag text is left in the story.
TEST_F(dtpTextRefProcessTest, VariantInfoOutsideAPlanVariantIsAnEmptyElement) {
    const std::wstring info = dtpKARNStringSupport::VARIANTINFO_PSEUDO_ATTR;
    const struct {
        const char* name;
        bool elements;
        const wchar_t* placed;
    } cases[] = {
        {"typed into the template", false, L""},
        {"an element with an old info", true, L"Spring offer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        counts().reset();
        const dtpXMLElement tag =
            std::wstring(c.placed).empty() ? tagOf(info) : tagOf(info, {{L"PV", c.placed}});
        StoryFrame frame(L"a " + textOf(tag, c.placed) + L" b");
        frame.helper().elements = c.elements;
        frame.setActionFlags(dtpPageItemText::kForced);

        frame.processFirstTag();

        EXPECT_EQ(frame.story(), L"a " + textOf(tagOf(info, {{L"PV", L""}}), L"") + L" b");
        EXPECT_TRUE(frame.resolved);
        EXPECT_EQ(textCount(), 1);
        if (!c.elements) {
            ASSERT_EQ(frame.helper().calls.size(), 2u);
            EXPECT_EQ(frame.helper().calls[0].rfind(L"insertResolvedAttrib", 0), 0u);
        }
    }
}

// With the frame not updating values, an element whose settings changed keeps its text and
// its placed value and only takes the new keys.
TEST_F(dtpTextRefProcessTest, DontUpdateValueRewritesTheKeysOnly) {
    serverHas(L"Name", {L"Blue"}, L"", dtpContextID(L"DE"));
    StoryFrame frame(L"a " + textOf(tagOf(L"Name", {{L"PV", L"Red"}}), L"Red") + L" b");
    frame.helper().elements = true;
    frame.setDontUpdateValue();
    frame.pendingContext = dtpContextID(L"DE");

    frame.processFirstTag();

    ASSERT_EQ(frame.helper().calls.size(), 1u);
    EXPECT_EQ(frame.helper().calls[0], L"updateTagging 2-2");
    EXPECT_EQ(frame.story(), L"a " + textOf(tagOf(L"Name", {{L"PV", L"Red"}, {L"C", L"DE"}}), L"Red") + L" b");
    EXPECT_TRUE(frame.resolved);
    EXPECT_EQ(textCount(), 1);
}

// A value gone empty takes the tag with "DB" characters before and "DA" after it out of the
// story; "DELT" keeps exactly what went, and an empty element stays. When the value is back,
// the kept text returns and its tag is filled again: the story is as before.
TEST_F(dtpTextRefProcessTest, EmptiedValueRemovesItsSurroundingsAndTheValueBringsThemBack) {
    for (const bool elements : {true, false}) {
        SCOPED_TRACE(elements ? "element" : "typed tag");
        client().clearPrefetchCache(false);
        counts().reset();
        const dtpXMLElement placed = tagOf(L"Name", {{L"DB", L"2"}, {L"DA", L"1"}, {L"PV", L"Blue"}});
        const std::wstring before = L"Size: " + textOf(placed, L"Blue") + L";x";
        serverHas(L"Name", {});
        StoryFrame frame(before);
        frame.helper().elements = elements;

        frame.processFirstTag();

        const dtpXMLElement emptied = tagOf(L"Name", {{L"DB", L"2"}, {L"DA", L"1"}});
        const std::wstring kept = L": " + dtpRef::getTextForDTP(emptied.toString(dtpXMLElement::EmptyElement)) + L";";
        dtpXMLElement deleted(emptied);
        deleted.setAttrValue(dtpRef::TEXTDELETED_KEY, kept);
        EXPECT_EQ(frame.story(), L"Size" + textOf(deleted, L"") + L"x");
        EXPECT_FALSE(frame.resolved);
        EXPECT_EQ(textCount(), 1);

        client().clearPrefetchCache(false);
        serverHas(L"Name", {L"Blue"});
        frame.helper().elements = true;
        frame.processFirstTag();

        EXPECT_EQ(frame.story(), before);
        EXPECT_TRUE(frame.resolved);
        EXPECT_EQ(textCount(), 2);
    }
}

// Without delete counts, a tag whose value went empty is written back as its own text with
// its current keys: an element through the text import, typed text as text. Nothing happens
// when nothing changed.
TEST_F(dtpTextRefProcessTest, EmptiedValueWithoutDeleteCountsLeavesTheTagText) {
    const struct {
        const char* name;
        bool elements;
        const wchar_t* placed;
        const wchar_t* operation;  // empty: no call
    } cases[] = {
        {"element, value gone", true, L"Red", L"replaceResolvedAttrib"},
        {"typed tag, value gone", false, L"Red", L"replaceText"},
        {"element, no value before", true, L"", L""},
        {"typed tag, no value before", false, L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client().clearPrefetchCache(false);
        counts().reset();
        serverHas(L"Name", {});
        const dtpXMLElement tag = std::wstring(c.placed).empty() ? tagOf(L"Name") : tagOf(L"Name", {{L"PV", c.placed}});
        const std::wstring original = textOf(tag, c.placed);
        StoryFrame frame(L"a " + original + L" b");
        frame.helper().elements = c.elements;

        frame.processFirstTag();

        if (std::wstring(c.operation).empty()) {
            EXPECT_TRUE(frame.helper().calls.empty());
            EXPECT_EQ(frame.story(), L"a " + original + L" b");
            EXPECT_EQ(textCount(), 0);
            continue;
        }
        const std::wstring emptyTag = tagOf(L"Name").toString(dtpXMLElement::EmptyElement);
        ASSERT_EQ(frame.helper().calls.size(), 1u);
        EXPECT_EQ(frame.helper().calls[0], std::wstring(c.operation) + L" 2-" +
                                               std::to_wstring(2 + original.size()) + L" " + emptyTag);
        EXPECT_EQ(frame.story(), L"a " + emptyTag + L" b");
        EXPECT_EQ(textCount(), 1);
    }
}

// A tag in its deleted state whose value is still empty stays deleted; when the frame's
// settings changed it, the tag text kept in "DELT" takes the new keys, so that it comes back
// with them. A "DELT" that lost the tag text is logged and kept.
TEST_F(dtpTextRefProcessTest, DeletedTagWithoutValueKeepsItsTextUpToDate) {
    const dtpXMLElement emptied = tagOf(L"Name", {{L"DB", L"1"}});
    const std::wstring keptTag = dtpRef::getTextForDTP(emptied.toString(dtpXMLElement::EmptyElement));
    const dtpXMLElement moved = tagOf(L"Name", {{L"DB", L"1"}, {L"C", L"DE"}});
    const std::wstring movedTag = dtpRef::getTextForDTP(moved.toString(dtpXMLElement::EmptyElement));
    const struct {
        const char* name;
        const wchar_t* pending;
        std::wstring kept;
        std::wstring keptAfter;
        bool tagging;
        bool error;
    } cases[] = {
        {"no change", L"", L":" + keptTag, L":" + keptTag, false, false},
        {"settings changed", L"DE", L":" + keptTag, L":" + movedTag, true, false},
        {"tag text lost", L"DE", L": gone", L": gone", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client().clearPrefetchCache(false);
        counts().reset();
        serverHas(L"Name", {});
        serverHas(L"Name", {}, L"", dtpContextID(L"DE"));
        dtpXMLElement deleted(emptied);
        deleted.setAttrValue(dtpRef::TEXTDELETED_KEY, c.kept);
        StoryFrame frame(L"Size" + textOf(deleted, L"") + L"x");
        frame.helper().elements = true;
        frame.pendingContext = dtpContextID(c.pending);

        const std::string log = loggedWhile([&] { frame.processFirstTag(); });

        dtpXMLElement expected(std::wstring(c.pending).empty() ? emptied : moved);
        expected.setAttrValue(dtpRef::TEXTDELETED_KEY, c.keptAfter);
        EXPECT_EQ(frame.story(), L"Size" + textOf(expected, L"") + L"x");
        EXPECT_EQ(frame.helper().calls, c.tagging ? std::vector<std::wstring>{L"updateTagging 4-4"}
                                                  : std::vector<std::wstring>{});
        EXPECT_EQ(log.find("Failed to find tag in deleted text!!! ") != std::string::npos, c.error) << log;
        EXPECT_EQ(textCount(), 0);
    }
}

// The export data goes through the index export; the placed value is its digest form, and
// an element whose digest matches is left alone.
TEST_F(dtpTextRefProcessTest, ExportDataIsPlacedThroughTheIndexExportByDigest) {
    const std::wstring attribute = dtpKARNStringSupport::EXPORT_PSEUDO_ATTR;
    client().fExportResults[kProduct] = L"abc";
    const std::wstring typed = textOf(tagOf(attribute), L"");
    StoryFrame frame(L"x" + typed);

    frame.processFirstTag();

    const std::wstring digest = L"900150983cd24fb0d6963f7d28e17f72abc";
    ASSERT_EQ(frame.helper().calls.size(), 1u);
    EXPECT_EQ(frame.helper().calls[0], L"insertIndexExport 1-" + std::to_wstring(1 + typed.size()) + L" abc");
    EXPECT_EQ(frame.story(), L"x" + textOf(tagOf(attribute, {{L"PV", digest}}), L"abc"));
    EXPECT_EQ(textCount(), 1);

    frame.helper().calls.clear();
    frame.helper().elements = true;
    frame.processFirstTag();

    EXPECT_TRUE(frame.helper().calls.empty());
    EXPECT_EQ(textCount(), 1);
}

// A value that the update's prefetch did not cache is read from the server: the
// description of a sample product, with its paragraph style.
TEST_F(dtpTextRefProcessTest, TypedTagReadsAnUncachedValueFromTheServer) {
    startServer();
    logInToServer();
    dtpXMLElement tag = tagOf(L"A-Description");
    tag.setAttrValue(L"O", std::wstring(L"P-1001"));
    const std::wstring typed = textOf(tag, L"");
    StoryFrame frame(typed);

    frame.processFirstTag();

    const std::wstring end = std::to_wstring(typed.size());
    ASSERT_EQ(frame.helper().calls.size(), 3u);
    EXPECT_EQ(frame.helper().calls[0], L"applyStyle " + end + L"-" + std::to_wstring(typed.size() + 1) + L" Body");
    EXPECT_NE(frame.story().find(L"full-grain leather upper"), std::wstring::npos);
    EXPECT_TRUE(frame.resolved);
    EXPECT_EQ(textCount(), 1);
}

}  // namespace dtptextrefprocesstest
