/*
 * Holds a story's content and frame list as persistent data, together with the list of stories and
 * the links that tie stories, frames and XML elements to one another. Edits go through
 * EditContent; the content reports replaced spans back to StoryImpl, which records them for undo
 * and notes where the story changed. When objects are deleted or copied, WillDelete and DidCopy
 * mend the links that would otherwise name the wrong object. The query classes towards the end
 * keep no state: they ask the story or the owned item on their own object at each call.
 */
#include "host/text/TextImpls.h"

#include "host/core/IPMStream.h"
#include "host/core/InterfaceCast.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocStream.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/IOwnedItem.h"
#include "host/doc/ObjectTree.h"
#include "host/text/IFrameList.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/PackedTextSpan.h"
#include "host/text/StoryInsertLock.h"
#include "host/text/TableAccess.h"
#include "host/text/TableImpls.h"
#include "host/text/TextAccess.h"
#include "host/text/TextIDs.h"
#include "host/text/TextStyles.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {
// A strand of a story, made on each query; it keeps the story alive.
class StrandImpl : public StandaloneImpl<IAttributeStrand> {
public:
    StrandImpl(const StoryImpl* story, ClassID strand)
        : StandaloneImpl(IID_IATTRIBUTESTRAND), fStory(story), fStrand(strand) {
        // Taken by hand because fStory is a raw pointer; the Release in the destructor must stay
        // its match.
        fStory->AddRef();
    }
    ~StrandImpl() override { fStory->Release(); }

    ClassID GetStrandClass() const override { return fStrand; }
    // The run is the whole paragraph around index for the paragraph strand, otherwise the stretch
    // that GetCharFormat reports. Nothing is cached, so an edit between two calls shows in the
    // second.
    Run GetRunAt(TextIndex index) const override {
        const StoryContent& content = fStory->GetContent();
        Run run;
        if (fStrand == kParaAttrStrandBoss) {
            const int32_t paragraph = content.GetParagraphIndex(index);
            content.GetParagraphRange(paragraph, &run.start, &run.end);
            run.format = content.GetParagraphFormat(paragraph);
        } else {
            run.format = content.GetCharFormat(index, &run.start, &run.end);
        }
        return run;
    }

private:
    const StoryImpl* fStory;
    ClassID fStrand;
};
}  // namespace

// ---- StoryImpl.

// A span of the content replaced by another. Undo, redo and rollback only ever take the
// change back from the state it left and make it again from the state it found, so the
// story always holds one of the two spans: the change keeps the other one only, and swaps
// them at each turn. An insertion then keeps nothing of its text until it is taken back.
class StoryImpl::ContentSplice final : public SlotChange {
public:
    // Built when the edit is already in the story, so the old span is the absent one. Of the new
    // span only the length is needed, as its text can be read from the story when it is taken
    // back.
    ContentSplice(TextIndex start, const TextScrap& before, TextIndex afterLength)
        : fStart(start),
          fBeforeLength(static_cast<TextIndex>(before.text.size())),
          fAfterLength(afterLength),
          fAbsent(before) {}

    // Swaps the present span for the kept one. If 3 characters at 10 were replaced by 5, undo
    // finds 5 present, packs 10 to 15 and restores the 3; redo then finds 3 present and packs 10
    // to 13. The lengths are not checked against the story, so this relies on changes being
    // applied strictly in turn.
    void Apply(HostPersistent& slot, bool forward) const override {
        auto* story = dynamic_cast<StoryImpl*>(&slot);
        if (!story)
            return;
        const TextIndex present = forward ? fBeforeLength : fAfterLength;
        // The outgoing span has to be packed before RestoreSpan overwrites it, and fAbsent
        // unpacked before it is reassigned; another order would lose one of the two texts.
        PackedTextSpan leaving(story->fContent.Span(fStart, fStart + present));
        story->fContent.RestoreSpan(fStart, fStart + present, fAbsent.Unpack());
        fAbsent = std::move(leaving);
        // Undo and redo count as changes too for whoever asks ChangedSince.
        story->NoteChange(fStart);
    }

private:
    const TextIndex fStart;
    const TextIndex fBeforeLength;
    const TextIndex fAfterLength;
    mutable PackedTextSpan fAbsent;  // the span the story does not hold now
};

StoryImpl::StoryImpl(HostObject& owner) : HostPersistImpl<ITextModel>(owner) {
    // From here on the content reports its edits to ContentReplaced; DidCopy suspends this for its
    // own edits.
    fContent.SetListener(this);
}

void StoryImpl::ContentReplaced(TextIndex start, TextScrap before, TextIndex afterLength) {
    // ChangeMade, not MakeChange as in StoryListImpl: the content has already been altered here,
    // so the change is only recorded and must not be applied again.
    ChangeMade(std::make_shared<const ContentSplice>(start, before, afterLength));
    NoteChange(start);
}

// Logs where a change began under the database's current change count. Without a database there is
// no count to date it by, so nothing is logged.
void StoryImpl::NoteChange(TextIndex from) {
    const Database* db = GetDataBase(this);
    if (!db)
        return;
    // Enough for the edits between two questions of a busy command sequence; a question
    // from further back composes the story anew.
    constexpr size_t kMostChangesKept = 1 << 12;
    if (fChanges.size() >= kMostChangesKept) {
        // The older half goes at once, 2048 of 4096 entries, so the cost of moving the rest is not
        // paid at each edit. fChangesFrom takes the count of the last entry dropped, read before
        // the erase, and ChangedSince then refuses questions that reach further back.
        const size_t dropped = kMostChangesKept / 2;
        fChangesFrom = fChanges[dropped - 1].first;
        fChanges.erase(fChanges.begin(), fChanges.begin() + static_cast<std::ptrdiff_t>(dropped));
    }
    fChanges.emplace_back(db->GetChangeCount(), from);
}

// Scans from the newest entry back and stops at the first one not later than count, which works
// because entries are logged in the order of their counts. With entries (5, 40), (7, 12), (9, 30)
// and count 5 the answer is 12. An entry of -1 lies below every text index, so it wins the
// minimum.
std::optional<TextIndex> StoryImpl::ChangedSince(uint64_t count) const {
    if (count < fChangesFrom)
        return std::nullopt;
    std::optional<TextIndex> from;
    for (auto at = fChanges.rbegin(); at != fChanges.rend() && at->first > count; ++at)
        from = from ? std::min(*from, at->second) : at->second;
    return from;
}

IFrameList* StoryImpl::QueryFrameList() const {
    return InterfaceCast<IFrameList>(QueryInterface(IID_IFRAMELIST));
}

IAttributeStrand* StoryImpl::QueryStrand(ClassID strand) const {
    // Only these two strand classes are served; for another one the caller gets null and has to
    // check.
    if (strand != kParaAttrStrandBoss && strand != kCharAttrStrandBoss)
        return nullptr;
    return new StrandImpl(this, strand);
}

TextScrapPtr StoryImpl::CopyRange(TextIndex start, int32_t length) const {
    // Comparing start with Length() - length avoids an overflow for huge lengths; start + length
    // is formed only once the range is known to fit. A length of 0 passes the first three tests.
    if (start < 0 || length < 0 || start > fContent.Length() - length || !fContent.CanCopy(start, start + length))
        return nullptr;
    auto scrap = std::make_shared<StoryScrap>();
    scrap->content = fContent.Copy(start, start + length);
    // The copied content names objects by UID, which has a meaning only within one database, so
    // the scrap records which one.
    scrap->source = GetDataBase(this);
    return scrap;
}

StoryContent& StoryImpl::EditContent() {
    // Each edit of the content announces itself once made (ContentReplaced).
    return fContent;
}

void StoryImpl::SetFrameUIDs(std::vector<UID> frames) {
    // An equal list returns before PreDirty, so it neither dirties the object nor makes
    // ChangedSince report a change. The same frames in another order do count as a change.
    if (frames == fFrames)
        return;
    // Has to come before the assignment, as it announces the state the object still has.
    PreDirty();
    fFrames = std::move(frames);
    NoteChange(-1);
}

void StoryImpl::SyncOwnedAnchors() {
    // An item reads its index from the story it names (OwnedItemAnchorsImpl), so anchors that
    // only moved need nothing; only items anchored here since the last sync may still name
    // another story, or none.
    const std::vector<TextAnchor> placed = fContent.TakePlacedItems();
    if (placed.empty())
        return;
    Database* db = GetDataBase(this);
    const UID self = GetUID(this);
    for (const TextAnchor& item : placed) {
        // The index is looked up now, not taken from the item, because later edits may have moved
        // the anchor since it was placed.
        const TextIndex index = fContent.FindAnchor(item.object, item.kind);
        if (index < 0)
            continue;  // gone again before the sync
        if (item.kind == TextAnchor::kInline) {
            InterfacePtr<IOwnedItem> owned = Query<IOwnedItem>(db, item.object);
            // Writing only on a difference leaves an item that already names the right place
            // untouched.
            if (owned && (owned->GetAnchorStoryUID() != self || owned->GetTextIndex() != index))
                owned->SetAnchor(self, index);
        } else {
            TableAccess::SyncAnchor(db, item.object, self, index);
        }
    }
}

void StoryImpl::RemoveElementMarkers(UID element) {
    const TextIndex start = fContent.FindAnchor(element, TextAnchor::kElementStart);
    if (start < 0)
        return;
    // Deleting one marker takes the other with it.
    EditContent().Delete(start, start + 1);
    SyncOwnedAnchors();
}

// Rebuilds the whole list from the source's frames, so it keeps their order whatever order they
// are copied in. With sources 10, 11, 12, if 12 is copied first as 22 the list is {22}; once 10 is
// copied as 20 it becomes {20, 22}.
void StoryImpl::ResolveCopiedFrames(const CopyContext& context) {
    std::vector<UID> frames;
    for (UID source : fCopySources)
        if (const UID copy = context.GetCopy(source); copy.IsValid())
            frames.push_back(copy);
    SetFrameUIDs(std::move(frames));
}

// The same calls serve reading and writing, so their order, content and then frames, is the stored
// layout.
void StoryImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    fContent.ReadWrite(stream);
    DocStream::XferUIDs(stream, fFrames);
    if (stream->IsReading())
        NoteChange(-1);
}

void StoryImpl::WillDelete(DeleteContext& context) {
    Database* db = context.GetDataBase();
    // A copy of the list, so that deleting the objects cannot disturb the loop.
    const std::vector<TextAnchor> anchors = fContent.GetAnchors();
    for (const TextAnchor& anchor : anchors)
        context.DeleteObject(anchor.object);
    for (UID frame : fFrames) {
        if (context.IsBeingDeleted(frame))
            continue;
        // A frame that stays is detached only if it still names this story; one already given to
        // another story keeps that one.
        if (InterfacePtr<IMultiColumnTextFrame> columns = Query<IMultiColumnTextFrame>(db, frame);
            columns && columns->GetStoryUID() == GetUID(this))
            columns->SetStoryUID(kInvalidUID);
    }
    TextAccess::UnlistStory(db, GetUID(this));
}

// Turns a raw copy, whose UIDs still name the source's objects, into a story of its own: first
// frames, then anchors, then styles if it went to another database. As the content is edited
// unheard, the NoteChange near the end stands for all of these edits.
void StoryImpl::DidCopy(CopyContext& context) {
    PreDirty();
    // The image just announced holds the copy as it was: its edits below need no spans.
    struct Unheard {
        StoryImpl& story;
        // Runs on every way out of DidCopy, so later edits are heard again.
        ~Unheard() { story.fContent.SetListener(&story); }
    } unheard{*this};
    fContent.SetListener(nullptr);
    // Kept beyond this call, since frames copied later make ResolveCopiedFrames go through the
    // source list again.
    fCopySources = fFrames;
    std::vector<UID> frames;
    for (UID source : fCopySources)
        if (const UID copy = context.GetCopy(source); copy.IsValid())
            frames.push_back(copy);
    fFrames = std::move(frames);

    // Taken as a copy because the loop replaces and removes anchors in fContent.
    const std::vector<TextAnchor> anchors = fContent.GetAnchors();
    for (const TextAnchor& anchor : anchors) {
        UID copy;
        if (anchor.kind == TextAnchor::kInline || anchor.kind == TextAnchor::kTable)
            copy = context.Copy(anchor.object);
        else
            copy = context.GetCopy(anchor.object);  // the story's element copied its elements
        // An anchor whose object has no copy must go, or the new story would name an object of the
        // source.
        if (copy.IsValid())
            fContent.ReplaceAnchorObject(anchor.object, copy);
        else
            fContent.RemoveAnchor(anchor.object, anchor.kind);
    }
    if (context.IsCrossDatabase()) {
        // Styles are found (or made) by name in the target; hyperlinks stay behind.
        const Database* source = context.GetSource();
        Database* target = context.GetTarget();
        for (int32_t p = 0; p < fContent.GetParagraphCount(); ++p) {
            TextFormat format = fContent.GetParagraphFormat(p);
            // The format still holds a style UID of the source database, which means nothing in
            // the target until it is mapped.
            format.style = TextStyles::CopyStyleInto(source, format.style, target);
            fContent.SetParagraphFormat(p, format);
        }
        fContent.ChangeCharFormats(0, fContent.Length(), [&](TextFormat& format) {
            format.style = TextStyles::CopyStyleInto(source, format.style, target);
            format.overrides.Remove(kTextAttrHyperlinkBoss);
        });
    }
    TextAccess::ListStory(context.GetTarget(), GetUID(this));
    NoteChange(-1);
    // Comes after the anchors are replaced, because it looks them up by the copies' UIDs and
    // points those copies at this story.
    SyncOwnedAnchors();
}

// ---- StoryListImpl.

UID StoryListImpl::GetNthStoryUID(int32_t index) const {
    return index >= 0 && index < GetStoryCount() ? fStories[static_cast<size_t>(index)] : kInvalidUID;
}

// One entry put in or taken out at an index. Redoing an arrival and undoing a departure both
// insert, hence the single comparison in Apply. The index is capped at the end of the list, and an
// entry is erased only if the story stands at that place.
class StoryListImpl::StoryMove final : public SlotChange {
public:
    StoryMove(UID story, size_t index, bool enters) : fStory(story), fIndex(index), fEnters(enters) {}

    void Apply(HostPersistent& slot, bool forward) const override {
        auto* list = dynamic_cast<StoryListImpl*>(&slot);
        if (!list)
            return;
        std::vector<UID>& stories = list->fStories;
        const size_t at = std::min(fIndex, stories.size());
        if (forward == fEnters)
            stories.insert(stories.begin() + static_cast<std::ptrdiff_t>(at), fStory);
        else if (at < stories.size() && stories[at] == fStory)
            stories.erase(stories.begin() + static_cast<std::ptrdiff_t>(at));
    }

private:
    const UID fStory;
    const size_t fIndex;
    const bool fEnters;
};

// Appends without looking for the story, so one added twice has two entries. MakeChange performs
// the insertion itself.
void StoryListImpl::AddStory(UID story) {
    MakeChange(std::make_shared<const StoryMove>(story, fStories.size(), true));
}

// Removing 5 from {5, 7, 5} takes index 2, then 0. Undo runs backwards, inserting at 0 and then at
// 2, and so gets the same list again.
void StoryListImpl::RemoveStory(UID story) {
    // Every entry of the story leaves, the last first, so that each change keeps its place.
    for (size_t at = fStories.size(); at-- > 0;)
        if (fStories[at] == story)
            MakeChange(std::make_shared<const StoryMove>(story, at, false));
}

void StoryListImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    DocStream::XferUIDs(stream, fStories);
}

// ---- XMLReferenceDataImpl.

XMLReference XMLReferenceDataImpl::GetReference() const {
    return fElement.IsValid() ? XMLReference(GetDataBase(this), fElement) : XMLReference();
}

void XMLReferenceDataImpl::SetReference(const XMLReference& element) {
    // Only a bare UID is stored and GetReference pairs it with this object's database. An element
    // of another database cannot be expressed that way, so it clears the reference.
    const UID uid = element.GetDataBase() == GetDataBase(this) ? element.GetUID() : kInvalidUID;
    if (uid == fElement)
        return;
    PreDirty();
    fElement = uid;
}

void XMLReferenceDataImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    DocStream::XferUID(stream, fElement);
}

void XMLReferenceDataImpl::WillDelete(DeleteContext& context) {
    // With no element, or with one that is going in the same deletion, there is nothing to unlink.
    if (!fElement.IsValid() || context.IsBeingDeleted(fElement))
        return;
    InterfacePtr<IIDXMLElement> element = Query<IIDXMLElement>(context.GetDataBase(), fElement);
    if (!element)
        return;
    const XMLContent content = element->GetContent();
    // The link must hold in both directions: an element that by now stands for another item is not
    // this object's to change.
    if (content.item != GetUID(this))
        return;
    if (content.kind == XMLContent::kTable) {
        context.DeleteObject(fElement);
        return;
    }
    if (content.kind != XMLContent::kItem)
        return;
    if (GetDataBase(this)->GetClass(GetUID(this)) == kTextStoryBoss) {
        // The elements of the story's text go with it.
        while (element->GetChildCount() > 0) {
            const UID child = element->GetNthChild(0).GetUID();
            context.DeleteObject(child);
            // The child has to leave the list in each round or the loop would not end. It is
            // removed here only if it is still listed after DeleteObject.
            if (element->GetChildIndex(child) >= 0)
                element->RemoveChild(child);
        }
    }
    // Emptied so that the surviving element does not go on naming an object that is gone.
    element->SetContent(XMLContent{});
}

void XMLReferenceDataImpl::DidCopy(CopyContext& context) {
    if (!fElement.IsValid())
        return;
    // Looked up in the source, since fElement is still the source's UID at this point. A missing
    // element or one without content gives kNone, and the reference is then cleared instead of
    // copied.
    const XMLContent::Kind kind = [&] {
        InterfacePtr<IIDXMLElement> source = Query<IIDXMLElement>(context.GetSource(), fElement);
        return source ? source->GetContent().kind : XMLContent::kNone;
    }();
    const UID copy = kind == XMLContent::kNone ? kInvalidUID : context.Copy(fElement);
    PreDirty();
    fElement = copy;
    if (!copy.IsValid())
        return;
    Database* target = context.GetTarget();
    InterfacePtr<IIDXMLElement> element = Query<IIDXMLElement>(target, copy);
    if (!element)
        return;
    // The copied element takes the source's kind but must name this object, not the one it was
    // copied from.
    XMLContent content = element->GetContent();
    content.kind = kind;
    content.item = GetUID(this);
    element->SetContent(content);
    // A copy without a parent would hang outside the target's tree, so it goes under the root
    // element. Both sides are written: the root's child list and the copy's parent.
    if (!element->GetParent().IsValid()) {
        const UIDRef root = TextAccess::GetRootElement(target);
        if (InterfacePtr<IIDXMLElement> rootElement = Query<IIDXMLElement>(root); rootElement) {
            rootElement->InsertChild(copy, -1);
            element->SetParentUID(root.GetUID());
        }
    }
}

// ---- TextFrameLinkImpl.

UID TextFrameLinkImpl::GetStoryUID() const {
    // Asked of the columns on the same object, so there is no second record of the story to keep
    // in step, and ReadWrite has nothing to store.
    InterfacePtr<IMultiColumnTextFrame> columns = QueryOn<IMultiColumnTextFrame>(this);
    return columns ? columns->GetStoryUID() : kInvalidUID;
}

void TextFrameLinkImpl::ReadWrite(IPMStream*, ImplementationID) {}

void TextFrameLinkImpl::WillDelete(DeleteContext& context) {
    const UID storyUID = GetStoryUID();
    // A story that is going as well detaches its remaining frames itself in StoryImpl::WillDelete.
    if (!storyUID.IsValid() || context.IsBeingDeleted(storyUID))
        return;
    StoryImpl* story = TextAccess::GetStory(context.GetDataBase(), storyUID);
    if (!story)
        return;
    // Edited as a copy, because SetFrameUIDs compares it with the story's own list and has to call
    // PreDirty before that list changes.
    std::vector<UID> frames = story->GetFrameUIDs();
    std::erase(frames, GetUID(this));
    if (frames.empty()) {
        context.DeleteObject(storyUID);
        return;
    }
    story->SetFrameUIDs(std::move(frames));
}

void TextFrameLinkImpl::DidCopy(CopyContext& context) {
    // The frame's story is the copy made for it already.
    if (StoryImpl* story = TextAccess::GetStory(context.GetTarget(), GetStoryUID()); story)
        story->ResolveCopiedFrames(context);
}

// ---- InlineDataImpl.

UID InlineDataImpl::GetStoryUID() const {
    // An inline's place is read from its owned-item data; without that it has no story, and its
    // index is -1.
    InterfacePtr<IOwnedItem> owned = QueryOn<IOwnedItem>(this);
    return owned ? owned->GetAnchorStoryUID() : kInvalidUID;
}

TextIndex InlineDataImpl::GetTextIndex() const {
    InterfacePtr<IOwnedItem> owned = QueryOn<IOwnedItem>(this);
    return owned ? owned->GetTextIndex() : -1;
}

// ---- OwnedItemAnchorsImpl.

bool OwnedItemAnchorsImpl::FindItemIndex(UID item, int32_t* index) const {
    // The caller's index is written only when the answer is true.
    InterfacePtr<ITextModel> story = QueryOn<ITextModel>(this);
    if (!story || !index)
        return false;
    const StoryContent& content = story->GetContent();
    const Database* db = GetDataBase(this);
    UID object = item;
    TextAnchor::Kind kind = TextAnchor::kInline;
    if (db->GetClass(item) == kTableFrameBoss) {
        // A table's frames stand where the table does.
        InterfacePtr<ITableFrameData> frame = Query<ITableFrameData>(db, item);
        if (!frame)
            return false;
        object = frame->GetTableUID();
        kind = TextAnchor::kTable;
    }
    // Spares the search in a story that has no anchor of this kind.
    if (content.CountAnchors(kind) == 0)
        return false;
    if (!content.HoldsTwinAnchors()) {
        const TextIndex found = content.FindAnchor(object, kind);
        if (found < 0)
            return false;
        *index = found;
        return true;
    }
    // Of twins a damaged list holds, the last one is where the item was last put.
    bool found = false;
    for (const TextAnchor& anchor : content.GetAnchors()) {
        if (anchor.object == object && anchor.kind == kind) {
            *index = anchor.index;
            found = true;
        }
    }
    return found;
}

// ---- StoryLockDataImpl.

bool StoryLockDataImpl::GetInsertLock() const {
    const Database* db = GetDataBase(this);
    InterfacePtr<ITextModel> story = QueryOn<ITextModel>(this);
    // Without a story nothing is locked. The frame list is read at each call, so a frame that
    // joins or leaves counts at once.
    if (!story)
        return false;
    return StoryInsertLock::IsLocked(db, GetUID(this), story->GetFrameUIDs());
}

// ---- StoryThreadDictImpl.

UID StoryThreadDictImpl::NextUID(UID current) const {
    InterfacePtr<ITextModel> story = QueryOn<ITextModel>(this);
    if (!story)
        return kInvalidUID;
    const StoryContent& content = story->GetContent();
    // A walk over the tables starts by passing the story's own UID; another UID is taken as the
    // table to go on from. Starting at the smallest TextIndex leaves no table out.
    if (current == GetUID(this))
        return content.FirstTableFrom(std::numeric_limits<TextIndex>::min());
    return content.TableAfter(current);
}

UID StoryThreadDictImpl::FirstUIDFrom(TextIndex index) const {
    InterfacePtr<ITextModel> story = QueryOn<ITextModel>(this);
    return story ? story->GetContent().FirstTableFrom(index) : kInvalidUID;
}

std::vector<UID> StoryThreadDictImpl::GetUIDsMeeting(TextIndex start, TextIndex end) const {
    InterfacePtr<ITextModel> story = QueryOn<ITextModel>(this);
    return story ? story->GetContent().GetTablesMeeting(start, end) : std::vector<UID>();
}

// ---- ItemStrandImpl.

void ItemStrandImpl::CollectOwnedItems(TextIndex start, int32_t length, std::vector<OwnedItemData>* items) const {
    // Adds to the caller's vector without clearing it, so results of several ranges can be
    // gathered in one.
    InterfacePtr<ITextModel> story = QueryOn<ITextModel>(this);
    if (!story || !items || length <= 0)
        return;
    const StoryContent& content = story->GetContent();
    if (content.CountAnchors(TextAnchor::kTable) == 0 && content.CountAnchors(TextAnchor::kInline) == 0)
        return;
    const Database* db = GetDataBase(this);
    // Summed in 64 bits and capped: start 10 with length 2147483647 gives 2147483657, which a
    // 32-bit index could not hold.
    const auto end = static_cast<TextIndex>(
        std::min<int64_t>(int64_t{start} + length, std::numeric_limits<TextIndex>::max()));
    for (const TextAnchor& anchor : content.GetAnchorsIn(start, end)) {
        // Markers of elements are anchors too and are passed over here.
        if (anchor.kind == TextAnchor::kTable || anchor.kind == TextAnchor::kInline)
            items->push_back(OwnedItemData{anchor.object, anchor.index, db->GetClass(anchor.object)});
    }
}

// ---- ComposeScannerImpl.

std::optional<double> ComposeScannerImpl::GetAttribute(TextIndex start, TextIndex, ClassID attribute) const {
    // The format at start answers for the whole range, even if it changes before the range ends.
    InterfacePtr<ITextModel> story = QueryOn<ITextModel>(this);
    if (!story)
        return std::nullopt;
    const StoryContent& content = story->GetContent();
    return TextStyles::Resolve(GetDataBase(this), content.GetParagraphFormat(content.GetParagraphIndex(start)),
                               content.GetCharFormat(start), attribute);
}

double ComposeScannerImpl::GetPointSize(TextIndex index) const {
    // A missing story gives the default size, so the caller has a number in either case.
    InterfacePtr<ITextModel> story = QueryOn<ITextModel>(this);
    if (!story)
        return TextStyles::kDefaultPointSize;
    const StoryContent& content = story->GetContent();
    return TextStyles::PointSize(GetDataBase(this), content.GetParagraphFormat(content.GetParagraphIndex(index)),
                                 content.GetCharFormat(index));
}
