// A story with many sibling elements, as a catalogue's frames hold them: an element made
// anywhere among them (first, last, in the middle, inside one, around several) takes the
// place among its siblings and the children a walk over all of them gives, and a range that
// cuts an element is refused as before, whatever the story holds besides text elements.

#include "tests/host/text/TextTestSupport.h"

#include "host/text/IXMLReferenceData.h"
#include "host/text/IXMLUtils.h"
#include "host/text/XMLStructure.h"

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <vector>

namespace siblingelementstest {

using namespace texttests;

namespace {
constexpr int kSiblingValues = 30;

struct MarkedElement {
    UID element;
    TextIndex start = -1;
    TextIndex end = -1;
};

// Every element of the story with its markers, found by a walk over the anchors.
std::vector<MarkedElement> MarkedByWalk(const StoryContent& content) {
    std::vector<MarkedElement> marked;
    for (const TextAnchor& start : content.GetAnchors()) {
        if (start.kind != TextAnchor::kElementStart)
            continue;
        MarkedElement element{start.object, start.index, -1};
        for (const TextAnchor& end : content.GetAnchors())
            if (end.kind == TextAnchor::kElementEnd && end.object == start.object) {
                element.end = end.index;
                break;
            }
        marked.push_back(element);
    }
    return marked;
}

// The deepest element holding [start, end) as a walk over every child finds it.
UID DeepestByWalk(const Database* db, UID element, TextIndex start, TextIndex end) {
    InterfacePtr<IIDXMLElement> e = Query<IIDXMLElement>(db, element);
    for (int32_t i = 0; e && i < e->GetChildCount(); ++i) {
        const UID child = e->GetNthChild(i).GetUID();
        TextIndex s = 0;
        TextIndex t = 0;
        if (XMLStructure::GetContentRange(db, child, &s, &t) && s <= start && end <= t)
            return DeepestByWalk(db, child, start, end);
    }
    return element;
}

class HostTextSiblingElements : public TextFixture {
public:
    void SetUp() override {
        TextFixture::SetUp();
        std::string text;
        for (int i = 0; i < kSiblingValues; ++i)
            text += "value" + std::to_string(100 + i) + " ";
        story = NewStory(text, PMRect(36, 36, 536, 736));
        // "value100 " is nine characters; each element marked adds two.
        for (int i = 0; i < kSiblingValues; ++i) {
            const TextIndex at = 9 * i + 2 * i;
            const UIDRef value = text_.Tag(story, at, at + 8, "V" + std::to_string(i));
            ASSERT_TRUE(value.GetDataBase()) << text_.GetLastError();
            values.push_back(value.GetUID());
        }
    }

    const StoryContent& Content() { return Model(story)->GetContent(); }
    UID StoryElement() { return Query<IXMLReferenceData>(story)->GetReference().GetUID(); }
    TextIndex StartOf(int value) {
        TextIndex s = -1;
        XMLStructure::GetElementIndices(DB(), values[static_cast<size_t>(value)], &s, nullptr);
        return s;
    }
    ErrorCode Mark(TextIndex start, TextIndex end, const XMLReference& parent = XMLReference()) {
        InterfacePtr<IXMLElementCommands> cmds = QueryUtils<IXMLElementCommands>();
        made = XMLReference();
        return cmds->CreateElement(W("New"), story, start, end, parent, &made);
    }

    // The text elements under an element in child order, each with its children.
    void Collect(UID element, std::map<UID, std::vector<UID>>* children) {
        InterfacePtr<IIDXMLElement> e = Query<IIDXMLElement>(DB(), element);
        for (int32_t i = 0; e && i < e->GetChildCount(); ++i) {
            const UID child = e->GetNthChild(i).GetUID();
            InterfacePtr<IIDXMLElement> c = Query<IIDXMLElement>(DB(), child);
            if (!c || c->GetContent().kind != XMLContent::kText)
                continue;
            (*children)[element].push_back(child);
            Collect(child, children);
        }
    }

    // The structure the markers give: each element the child of the innermost one around
    // it, siblings in text order; each element's indices those of its markers.
    void ExpectStructureOfTheMarkers() {
        std::vector<MarkedElement> marked = MarkedByWalk(Content());
        std::sort(marked.begin(), marked.end(),
                  [](const MarkedElement& a, const MarkedElement& b) { return a.start < b.start; });
        std::map<UID, std::vector<UID>> expected;
        std::vector<MarkedElement> open{MarkedElement{StoryElement(), -1, Content().Length()}};
        for (const MarkedElement& element : marked) {
            while (open.back().end < element.start)
                open.pop_back();
            expected[open.back().element].push_back(element.element);
            open.push_back(element);

            TextIndex s = -1;
            TextIndex t = -1;
            ASSERT_TRUE(XMLStructure::GetElementIndices(DB(), element.element, &s, &t));
            EXPECT_EQ(std::make_pair(s, t), std::make_pair(element.start, element.end))
                << "element " << element.element.Get();
        }
        std::map<UID, std::vector<UID>> children;
        Collect(StoryElement(), &children);
        EXPECT_EQ(children, expected);
        // Every place's deepest element, as a walk finds it.
        for (TextIndex at = 0; at < Content().Length(); ++at)
            ASSERT_EQ(XMLStructure::FindDeepestElement(DB(), story.GetUID(), at, at + 1),
                      DeepestByWalk(DB(), StoryElement(), at, at + 1))
                << "at " << at;
    }

    UIDRef story;
    std::vector<UID> values;
    XMLReference made;  // the last element made
};

struct SiblingMarkCase {
    const char* name;
    std::function<ErrorCode(HostTextSiblingElements&)> mark;
    ErrorCode result;
};

std::ostream& operator<<(std::ostream& out, const SiblingMarkCase& c) {
    return out << c.name;
}

const SiblingMarkCase kSiblingMarks[] = {
    {"in the middle, between two values",
     [](HostTextSiblingElements& f) { return f.Mark(f.StartOf(15) - 1, f.StartOf(15)); }, kSuccess},
    {"at the start, before every value", [](HostTextSiblingElements& f) { return f.Mark(0, 0); }, kSuccess},
    {"at the end, after every value",
     [](HostTextSiblingElements& f) { return f.Mark(f.Content().Length() - 2, f.Content().Length() - 1); },
     kSuccess},
    {"inside a value", [](HostTextSiblingElements& f) { return f.Mark(f.StartOf(20) + 2, f.StartOf(20) + 5); },
     kSuccess},
    {"around several values",
     [](HostTextSiblingElements& f) { return f.Mark(f.StartOf(11), f.StartOf(17) - 1); }, kSuccess},
    {"around the first values", [](HostTextSiblingElements& f) { return f.Mark(0, f.StartOf(3)); }, kSuccess},
    {"around a value, with the value's parent given",
     [](HostTextSiblingElements& f) {
         return f.Mark(f.StartOf(8), f.StartOf(9), XMLReference(f.DB(), f.StoryElement()));
     },
     kSuccess},
    {"over a value's start marker only",
     [](HostTextSiblingElements& f) { return f.Mark(f.StartOf(12) - 1, f.StartOf(12) + 3); }, kXMLNestingError},
    {"over a value's end marker only",
     [](HostTextSiblingElements& f) { return f.Mark(f.StartOf(12) + 3, f.StartOf(13)); }, kXMLNestingError},
};

class HostTextSiblingMarks : public HostTextSiblingElements,
                             public testing::WithParamInterface<SiblingMarkCase> {};
}  // namespace

TEST_P(HostTextSiblingMarks, TheNewElementTakesThePlaceAndChildrenTheMarkersGive) {
    ExpectStructureOfTheMarkers();
    const std::vector<TextAnchor> before = Content().GetAnchors();
    ASSERT_EQ(GetParam().mark(*this), GetParam().result) << lastError;
    if (GetParam().result != kSuccess)
        EXPECT_EQ(Content().GetAnchors(), before);
    ExpectStructureOfTheMarkers();
    if (GetParam().result != kSuccess)
        return;
    // An element over the new one's whole content goes inside it.
    const UID outer = made.GetUID();
    TextIndex s = -1;
    TextIndex t = -1;
    ASSERT_TRUE(XMLStructure::GetContentRange(DB(), outer, &s, &t));
    ASSERT_EQ(Mark(s, t), kSuccess);
    ExpectStructureOfTheMarkers();
    EXPECT_EQ(Query<IIDXMLElement>(made.GetUIDRef())->GetParent().GetUID(), outer);
}

TEST_P(HostTextSiblingMarks, AChildWithoutTextAmongTheValuesLeavesTheAnswerOfAWalk) {
    // An element without text as a child of the story's element, among the values.
    InterfacePtr<IXMLElementCommands> cmds = QueryUtils<IXMLElementCommands>();
    XMLReference loose;
    ASSERT_EQ(cmds->CreateElement(W("Loose"), XMLReference(DB(), StoryElement()), 14, &loose, UIDRef()), kSuccess);
    ASSERT_EQ(GetParam().mark(*this), GetParam().result) << lastError;
    ExpectStructureOfTheMarkers();
    InterfacePtr<IIDXMLElement> storyElement = Query<IIDXMLElement>(DB(), StoryElement());
    EXPECT_GE(storyElement->GetChildIndex(loose.GetUID()), 0);
}

INSTANTIATE_TEST_SUITE_P(Marks, HostTextSiblingMarks, testing::ValuesIn(kSiblingMarks));

}  // namespace siblingelementstest
