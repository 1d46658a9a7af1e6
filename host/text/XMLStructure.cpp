/*
 * Builds, reads and takes apart the tree of XML elements over a document's stories, tables and
 * cells. A text element lives in two places that must agree: its object in the tree, and two
 * marker characters in the story with anchors that carry its UID. Lookups turn an element into
 * text indices by its content kind, then go down from the story's element to the child whose
 * content holds a range. Creation works the other way, from a checked range to markers, anchors
 * and a place among the siblings.
 */
#include "host/text/XMLStructure.h"

#include "host/cmd/ErrorUtils.h"
#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/ObjectTree.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/IXMLReferenceData.h"
#include "host/text/TableAccess.h"
#include "host/text/TextAccess.h"
#include "host/text/TextImpls.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace XMLStructure {

namespace {
ErrorCode Fail(ErrorCode code, const std::string& text) {
    const PMString message(text, false);
    ErrorUtils::SetGlobalErrorCode(code, &message);
    return code;
}

InterfacePtr<IIDXMLElement> Element(const Database* db, UID uid) {
    return Query<IIDXMLElement>(db, uid);
}

// Counts the elements from this one up to the root, itself included: the root gives 1, its child
// 2, a UID that is no element 0. The cap ends the walk should the parent links form a loop.
int32_t Depth(const Database* db, UID element) {
    int32_t depth = 0;
    for (UID at = element; at.IsValid() && depth < 100000; ++depth) {
        InterfacePtr<IIDXMLElement> e = Element(db, at);
        if (!e)
            break;
        at = e->GetParent().GetUID();
    }
    return depth;
}
}  // namespace

InterfacePtr<IXMLTagList> QueryTagList(const Database* db) {
    return db ? Query<IXMLTagList>(DocAccess::GetDocWorkspace(db)) : InterfacePtr<IXMLTagList>();
}

UID AcquireTag(Database* db, const WideString& name) {
    InterfacePtr<IXMLTagList> list = QueryTagList(db);
    if (!list || name.IsEmpty())
        return kInvalidUID;
    if (const UID found = list->FindTag(name); found.IsValid())
        return found;
    const UID tag = db->NewUID(kXMLTagBoss);
    InterfacePtr<IXMLTag> made = Query<IXMLTag>(db, tag);
    if (!made)
        return kInvalidUID;
    // The second value runs from 0 to 15 and starts again: with 16 tags in the list the next one
    // gets 0. The count is read before AddTag, so the new tag is not in it.
    made->Set(name, list->GetTagCount() % 16);
    list->AddTag(tag);
    return tag;
}

// A UID has meaning only in its own database, so the tag is carried over by its name.
UID CopyTagInto(const Database* source, UID tag, Database* target) {
    InterfacePtr<IXMLTag> from = Query<IXMLTag>(source, tag);
    return from ? AcquireTag(target, from->GetTagName()) : kInvalidUID;
}

XMLReference GetElementOf(const Database* db, UID object) {
    InterfacePtr<IXMLReferenceData> data = Query<IXMLReferenceData>(db, object);
    return data ? data->GetReference() : XMLReference();
}

UID GetElementStory(const Database* db, UID element) {
    InterfacePtr<IIDXMLElement> e = Element(db, element);
    if (!e)
        return kInvalidUID;
    const XMLContent content = e->GetContent();
    switch (content.kind) {
        case XMLContent::kItem:
            return db->GetClass(content.item) == kTextStoryBoss ? content.item : kInvalidUID;
        case XMLContent::kText:
            return content.item;
        case XMLContent::kTable:
        case XMLContent::kCell:
            return TableAccess::GetStory(db, content.item);
        case XMLContent::kNone:
            break;
    }
    return kInvalidUID;
}

// Both results are inclusive positions, and either pointer may be null. They are written only
// after the last check, so a false return leaves the caller's values alone.
bool GetElementIndices(const Database* db, UID element, TextIndex* start, TextIndex* end) {
    InterfacePtr<IIDXMLElement> e = Element(db, element);
    if (!e)
        return false;
    const XMLContent content = e->GetContent();
    TextIndex s = -1;
    TextIndex t = -1;
    switch (content.kind) {
        case XMLContent::kItem: {
            StoryImpl* story = TextAccess::GetStory(db, content.item);
            if (!story)
                return false;
            s = 0;
            // A story of 5 characters gives 0 and 4; a length of 0 gives -1, which the check at
            // the end refuses.
            t = story->TotalLength() - 1;
            break;
        }
        case XMLContent::kText: {
            StoryImpl* story = TextAccess::GetStory(db, content.item);
            if (!story)
                return false;
            s = story->GetContent().FindAnchor(element, TextAnchor::kElementStart);
            t = story->GetContent().FindAnchor(element, TextAnchor::kElementEnd);
            break;
        }
        case XMLContent::kTable: {
            StoryImpl* story = TextAccess::GetStory(db, TableAccess::GetStory(db, content.item));
            const auto span = story ? story->GetContent().GetTableSpan(content.item) : std::nullopt;
            if (!span)
                return false;
            s = span->start;
            t = span->end;
            break;
        }
        case XMLContent::kCell:
            if (!TableAccess::GetCellTextRange(db, content.item, content.row, content.column, &s, &t))
                return false;
            break;
        case XMLContent::kNone:
            return false;
    }
    // Refuses a negative position and a pair out of order, so callers can count on 0 <= start <=
    // end.
    if (s < 0 || t < s)
        return false;
    if (start)
        *start = s;
    if (end)
        *end = t;
    return true;
}

// Turns the inclusive indices into a half-open range, by kind, since the end index means something
// different for each. Unlike in GetElementIndices, both pointers must be given.
bool GetContentRange(const Database* db, UID element, TextIndex* start, TextIndex* end) {
    TextIndex s = 0;
    TextIndex t = 0;
    if (!GetElementIndices(db, element, &s, &t))
        return false;
    InterfacePtr<IIDXMLElement> e = Element(db, element);
    switch (e->GetContent().kind) {
        // The markers are not content: with markers at 3 and 8 the content is [4, 8), and at 3 and
        // 4 it is the empty [4, 4).
        case XMLContent::kText:
            *start = s + 1;
            *end = t;
            return true;
        // Here the end index is a character of the content itself, so one is added: a story with
        // indices 0 and 4 covers [0, 5).
        case XMLContent::kTable:
        case XMLContent::kItem:
            *start = s;
            *end = t + 1;
            return true;
        default:  // a cell: its text without its end character
            *start = s;
            *end = t;
            return true;
    }
}

namespace {
// The index of the start marker of a text element of the story; none for any other child.
std::optional<TextIndex> TextElementStart(const Database* db, UID element, UID story) {
    InterfacePtr<IIDXMLElement> e = Element(db, element);
    if (!e)
        return std::nullopt;
    const XMLContent content = e->GetContent();
    TextIndex start = 0;
    if (content.kind != XMLContent::kText || content.item != story || !GetElementIndices(db, element, &start, nullptr))
        return std::nullopt;
    return start;
}

// The first child whose start marker lies after the index. The text elements among an
// element's children lie in text order, so they are bisected; none when the bisection meets
// a child that is no text element of the story (an item, a table, a damaged element), whose
// place among the others only a walk can tell.
std::optional<int32_t> FirstChildStartingAfter(const Database* db, const IIDXMLElement& parent, UID story,
                                               TextIndex index) {
    int32_t low = 0;
    int32_t high = parent.GetChildCount();
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        const std::optional<TextIndex> start = TextElementStart(db, parent.GetNthChild(middle).GetUID(), story);
        if (!start)
            return std::nullopt;
        // An equal start counts as not after. With starts 2, 10 and 20 and index 10, middle 1
        // moves low to 2, middle 2 moves high to 2, and 2 is returned. When no child starts later,
        // the result is the child count.
        if (*start > index)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

// The first child whose content holds [start, end).
std::optional<UID> ChildHolding(const Database* db, const IIDXMLElement& parent, UID story, TextIndex start,
                                TextIndex end) {
    auto holds = [&](UID child) {
        TextIndex s = 0;
        TextIndex t = 0;
        return GetContentRange(db, child, &s, &t) && s <= start && end <= t;
    };
    // A text element's content begins after its start marker: only the last child whose
    // marker lies before start can hold the range, as siblings do not overlap.
    if (const std::optional<int32_t> after = FirstChildStartingAfter(db, parent, story, start - 1)) {
        // Passing start - 1 makes this the first child whose marker is at start or later. For
        // start 10, a marker at 9 has its content from 10 and can qualify; one at 10 cannot. Zero
        // means that no child begins early enough.
        if (*after == 0)
            return std::nullopt;
        const UID candidate = parent.GetNthChild(*after - 1).GetUID();
        return holds(candidate) ? std::optional<UID>(candidate) : std::nullopt;
    }
    for (int32_t i = 0; i < parent.GetChildCount(); ++i)
        if (const UID child = parent.GetNthChild(i).GetUID(); holds(child))
            return child;
    return std::nullopt;
}

// Goes down one level a round, to the child that holds the range, until none does. The element
// passed in is not itself tested, so it is the answer whenever none of its children fits. The
// bound ends the descent should the links form a loop.
UID Deepest(const Database* db, UID story, UID element, TextIndex start, TextIndex end) {
    for (int depth = 0; depth <= 10000; ++depth) {
        InterfacePtr<IIDXMLElement> e = Element(db, element);
        if (!e)
            return element;
        const std::optional<UID> child = ChildHolding(db, *e, story, start, end);
        if (!child)
            return element;
        element = *child;
    }
    return element;
}

// The children of the parent whose two indices lie in [start, end), in order.
std::vector<UID> ChildrenWithin(const Database* db, const IIDXMLElement& parent, UID story, TextIndex start,
                                TextIndex end) {
    std::vector<UID> inside;
    auto within = [&](UID child, TextIndex* s) {
        TextIndex t = 0;
        // t is inclusive, so it must lie below end: markers at 4 and 8 are within [4, 9) but not
        // within [4, 8).
        return GetElementIndices(db, child, s, &t) && *s >= start && t < end;
    };
    const std::optional<int32_t> first = FirstChildStartingAfter(db, parent, story, start - 1);
    if (!first) {
        for (int32_t i = 0; i < parent.GetChildCount(); ++i) {
            const UID child = parent.GetNthChild(i).GetUID();
            if (TextIndex s = 0; within(child, &s))
                inside.push_back(child);
        }
        return inside;
    }
    // Children in text order: those that start in the range follow one another from the
    // first that starts at or after start; the first that starts at or after end closes them.
    for (int32_t i = *first; i < parent.GetChildCount(); ++i) {
        const UID child = parent.GetNthChild(i).GetUID();
        TextIndex s = 0;
        // A child that fails the test ends the walk only when its start is known to be at end or
        // beyond; one without indices is passed over.
        if (within(child, &s))
            inside.push_back(child);
        else if (GetElementIndices(db, child, &s, nullptr) && s >= end)
            break;
    }
    return inside;
}
}  // namespace

UID FindDeepestElement(const Database* db, UID story, TextIndex start, TextIndex end) {
    const XMLReference storyElement = GetElementOf(db, story);
    if (!storyElement.IsValid())
        return kInvalidUID;
    return Deepest(db, story, storyElement.GetUID(), start, end);
}

UID EnsureStoryElement(Database* db, UID story) {
    const XMLReference existing = GetElementOf(db, story);
    // A reference alone is not enough: when the element it names cannot be reached, a new one is
    // made and the reference replaced.
    if (existing.IsValid() && Element(db, existing.GetUID()))
        return existing.GetUID();
    InterfacePtr<IXMLReferenceData> data = Query<IXMLReferenceData>(db, story);
    const UIDRef root = TextAccess::GetRootElement(db);
    InterfacePtr<IIDXMLElement> rootElement = Query<IIDXMLElement>(root);
    // Tested before NewUID, so that a refusal leaves no unattached element behind.
    if (!data || !rootElement)
        return kInvalidUID;
    const UID element = db->NewUID(kXMLElementBoss);
    InterfacePtr<IIDXMLElement> made = Element(db, element);
    if (!made)
        return kInvalidUID;
    made->SetTag(AcquireTag(db, WideString(u"Story")), WideString(u"Story"));
    // Story and element point at each other: this content leads to the story, and the reference
    // set last leads back, which is how GetElementOf finds the element on the next call.
    made->SetContent(XMLContent{XMLContent::kItem, story, 0, 0});
    made->SetParentUID(root.GetUID());
    rootElement->InsertChild(element, -1);
    data->SetReference(XMLReference(db, element));
    return element;
}

void InsertByPosition(Database* db, UID parent, UID child) {
    InterfacePtr<IIDXMLElement> p = Element(db, parent);
    InterfacePtr<IIDXMLElement> c = Element(db, child);
    if (!p || !c)
        return;
    // Taken out first, so that a child already in the list is neither compared with itself nor
    // listed twice.
    p->RemoveChild(child);
    TextIndex start = 0;
    int32_t index = -1;
    // The child's content and, for a text element, its anchors must be set by now. Without
    // indices, index stays -1 and the child goes last.
    if (GetElementIndices(db, child, &start, nullptr)) {
        const std::optional<int32_t> after = FirstChildStartingAfter(db, *p, GetElementStory(db, child), start);
        if (after)
            index = *after < p->GetChildCount() ? *after : -1;
        for (int32_t i = 0; !after && i < p->GetChildCount(); ++i) {
            TextIndex other = 0;
            if (GetElementIndices(db, p->GetNthChild(i).GetUID(), &other, nullptr) && other > start) {
                index = i;
                break;
            }
        }
    }
    p->InsertChild(child, index);
    c->SetParentUID(parent);
}

ErrorCode CreateTextElement(Database* db, UID storyUID, TextIndex start, TextIndex end, UID tag,
                            const XMLReference& parent, UID* made) {
    StoryImpl* story = TextAccess::GetStory(db, storyUID);
    if (!story)
        return Fail(kTextDataError, "Create Element: no story");
    InterfacePtr<IXMLTag> tagObject = Query<IXMLTag>(db, tag);
    if (!tagObject)
        return Fail(kTextDataError, "Create Element: no tag");
    const StoryContent& content = story->GetContent();
    // end may be at most Length() - 1, which keeps the story's last character outside: with 10
    // characters the longest range is [0, 9).
    if (start < 0 || end < start || end > content.Length() - 1 || !content.CanDelete(start, end) ||
        !content.CanInsertAt(start, false) || !content.CanInsertAt(end, false))
        return Fail(kTextRangeError, "Create Element: the range does not fit the story");
    // Every element's two markers lie both inside the range or both outside it.
    if (content.SplitsAnElement(start, end))
        return Fail(kXMLNestingError, "Create Element: the range overlaps another element");
    UID parentUID;
    if (parent.IsValid()) {
        if (parent.GetDataBase() != db || !Element(db, parent.GetUID()))
            return Fail(kTextDataError, "Create Element: the parent is no element of the document");
        parentUID = parent.GetUID();
        TextIndex s = 0;
        TextIndex t = 0;
        // The range is measured against the parent's content, without its markers. A parent that
        // has no text range sets no limit.
        if (GetContentRange(db, parentUID, &s, &t) && (start < s || end > t))
            return Fail(kXMLNestingError, "Create Element: the range lies outside the parent");
    } else {
        // The search for the deepest element starts from the story's own, so that one has to exist
        // first.
        if (!EnsureStoryElement(db, storyUID).IsValid())
            return Fail(kTextDataError, "Create Element: the document has no structure");
        parentUID = FindDeepestElement(db, storyUID, start, end);
    }
    const UID element = db->NewUID(kXMLElementBoss);
    InterfacePtr<IIDXMLElement> e = Element(db, element);
    InterfacePtr<IIDXMLElement> p = Element(db, parentUID);
    if (!e || !p)
        return Fail(kTextDataError, "Create Element: the element cannot be made");
    // The children of the parent that lie in the range move into the new element.
    const std::vector<UID> inside = ChildrenWithin(db, *p, storyUID, start, end);
    // The text changes from here on. The children inside had to be collected before, since start
    // and end count the text without the new markers.
    StoryContent& edit = story->EditContent();
    const std::u32string marker(1, kTextChar_ZeroWidthNonbreakingSpace);
    // The end marker goes in first, so that start still holds. For [3, 7) it goes in at 7, then
    // the start marker at 3 pushes it to 8, which is why its anchor is set at end + 1.
    edit.Insert(end, marker);
    edit.Insert(start, marker);
    edit.AddAnchor(TextAnchor{start, element, TextAnchor::kElementStart});
    edit.AddAnchor(TextAnchor{end + 1, element, TextAnchor::kElementEnd});
    story->SyncOwnedAnchors();
    e->SetTag(tag, tagObject->GetTagName());
    e->SetContent(XMLContent{XMLContent::kText, storyUID, 0, 0});
    for (UID child : inside) {
        // Appending in the collected order keeps the children in the order they had. The loop runs
        // over a separate list, so taking them out of the parent does not disturb it.
        p->RemoveChild(child);
        e->InsertChild(child, -1);
        if (InterfacePtr<IIDXMLElement> c = Element(db, child); c)
            c->SetParentUID(element);
    }
    // The place can be found only now, as it is worked out from the anchors and the content set
    // above. This call also sets the parent.
    InsertByPosition(db, parentUID, element);
    if (made)
        *made = element;
    return kSuccess;
}

ErrorCode CreateElement(Database* db, UID tag, const XMLReference& parent, int32_t index, UID* made) {
    InterfacePtr<IXMLTag> tagObject = Query<IXMLTag>(db, tag);
    if (!tagObject)
        return Fail(kTextDataError, "Create Element: no tag");
    const UID parentUID = parent.IsValid() ? parent.GetUID() : TextAccess::GetRootElement(db).GetUID();
    // An invalid reference means the root. A valid one must belong to this database, because its
    // UID could name another object here; otherwise p stays null and the call is refused.
    InterfacePtr<IIDXMLElement> p =
        parent.GetDataBase() == db || !parent.IsValid() ? Element(db, parentUID) : InterfacePtr<IIDXMLElement>();
    if (!p)
        return Fail(kTextDataError, "Create Element: no parent element");
    const UID element = db->NewUID(kXMLElementBoss);
    InterfacePtr<IIDXMLElement> e = Element(db, element);
    if (!e)
        return Fail(kTextDataError, "Create Element: the element cannot be made");
    e->SetTag(tag, tagObject->GetTagName());
    e->SetParentUID(parentUID);
    p->InsertChild(element, index);
    if (made)
        *made = element;
    return kSuccess;
}

ErrorCode RemoveElement(Database* db, UID element) {
    InterfacePtr<IIDXMLElement> e = Element(db, element);
    // An element without a parent, such as the root, is refused: its children would have nowhere
    // to go.
    if (!e || !e->GetParent().IsValid())
        return Fail(kTextDataError, "Delete Element: not an element that can go");
    const UID parentUID = e->GetParent().GetUID();
    InterfacePtr<IIDXMLElement> parent = Element(db, parentUID);
    if (parent && e->GetContent().kind != XMLContent::kTable) {
        int32_t at = parent->GetChildIndex(element);
        // Takes the first child each time and raises at after it, which keeps their order: for an
        // element at index 2, children a and b go to 2 and 3, and the element itself moves on to
        // 4. When the parent does not list the element, they are appended.
        while (e->GetChildCount() > 0) {
            const UID child = e->GetNthChild(0).GetUID();
            e->RemoveChild(child);
            parent->InsertChild(child, at < 0 ? -1 : at++);
            if (InterfacePtr<IIDXMLElement> c = Element(db, child); c)
                c->SetParentUID(parentUID);
        }
    }
    DeleteContext context(db);
    context.DeleteObject(element);
    return kSuccess;
}

void DropElements(Database* db, const std::vector<UID>& elements) {
    // Deepest first, so that each moves its children to a parent that stays.
    std::vector<std::pair<int32_t, UID>> ordered;
    // The depth is negated so that an ascending sort puts the deepest first: 3 and 2 become -3 and
    // -2. Equal depths go by UID. The depths are all taken before the first removal, since
    // removals move elements up.
    for (UID element : elements)
        ordered.emplace_back(-Depth(db, element), element);
    std::sort(ordered.begin(), ordered.end());
    // Looked up again, as an earlier removal may have taken this element along, or the list may
    // name it twice.
    for (const auto& [depth, element] : ordered)
        if (Element(db, element))
            RemoveElement(db, element);
}

}  // namespace XMLStructure
