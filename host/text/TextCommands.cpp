// The commands on stories: making, editing, formatting, threading and deleting them.

#include "host/cmd/CmdUtils.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocumentImplIDs.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/IOwnedItem.h"
#include "host/doc/IStoryOptions.h"
#include "host/doc/ObjectTree.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/IStyleInfo.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/TextCmdData.h"
#include "host/text/TextCommand.h"
#include "host/text/TextImplIDs.h"
#include "host/text/TextStyles.h"
#include "host/text/XMLStructure.h"

#include <algorithm>
#include <map>

namespace {
// A story stays within this many characters.
constexpr int64_t kMaxStoryLength = 64 * 1024 * 1024;

// Replaces characters one for one, so the length that was checked against the limit stays true.
// Table characters are replaced because plain text brings no table anchor to stand behind them;
// tables enter a story by pasting a scrap.
std::u32string Sanitized(std::u32string text) {
    for (UTF32TextChar& c : text)
        if (!TextChar::IsValid(c) || TextChar::IsTableChar(c))
            c = kTextChar_ReplacementCharacter;
    return text;
}

// What a deletion took with it: element markers, tables, inline items.
void DisposeRemoved(Database* db, const StoryContent::Removed& removed) {
    // Works on the list that StoryContent::Delete returned, after the characters have left the
    // story. Tables and inlines go through one DeleteContext, so they are deleted as one
    // operation.
    XMLStructure::DropElements(db, removed.elements);
    DeleteContext context(db);
    for (UID table : removed.tables)
        context.DeleteObject(table);
    for (UID item : removed.inlines)
        context.DeleteObject(item);
}

// An object without IStyleInfo is of neither kind, so a UID that names something else is refused
// along with a style of the wrong kind.
bool IsStyleOfKind(const Database* db, UID style, IStyleInfo::StyleType type) {
    InterfacePtr<IStyleInfo> info = Query<IStyleInfo>(db, style);
    return info && info->GetStyleType() == type;
}

class TextEditCommand : public TextCommand {
public:
    using TextCommand::TextCommand;

protected:
    // Returns a copy, so a command works on values that stay the same while it edits.
    TextEditData Data() const { return GetData<ITextEditCmdData>(); }
};

// Makes all its checks before it touches the story, so a refused insertion leaves the text as it
// was. The other editing commands here keep to the same order.
class InsertTextCmd : public TextEditCommand {
public:
    using TextEditCommand::TextEditCommand;
    PMString CreateName() override { return Name("Insert Text"); }
    void Do() override {
        StoryImpl* story = GetStory();
        const TextEditData data = Data();
        if (!story)
            return (void)Fail(kBadItemListError, "Insert Text: no story");
        // The second argument says whether the insertion brings tables; typed text does not.
        if (!story->GetContent().CanInsertAt(data.position, false))
            return (void)Fail(kTextRangeError, "Insert Text: the position does not take text");
        // The sum is made in 64 bits so that it cannot wrap. The limit is 67108864: a story of
        // 67108860 characters takes four more, but not five.
        if (static_cast<int64_t>(data.text.size()) + story->TotalLength() > kMaxStoryLength)
            return (void)Fail(kTextDataError, "Insert Text: the story would grow too long");
        // Tested after the position, so an empty insertion at a bad position still fails.
        if (data.text.empty())
            return;
        story->EditContent().Insert(data.position, Sanitized(data.text));
        // The content has changed by now; the owned anchors are brought in line with it before the
        // command ends.
        story->SyncOwnedAnchors();
    }
};

// Deletes in two stages: first the characters with their anchors, then the objects those anchors
// stood for.
class DeleteTextCmd : public TextEditCommand {
public:
    using TextEditCommand::TextEditCommand;
    PMString CreateName() override { return Name("Delete Text"); }
    void Do() override {
        StoryImpl* story = GetStory();
        const TextEditData data = Data();
        if (!story)
            return (void)Fail(kBadItemListError, "Delete Text: no story");
        std::string why;
        // A negative length is caught before CanDelete runs and leaves the reason empty, hence the
        // "bad range" fallback in the message.
        if (data.length < 0 || !story->GetContent().CanDelete(data.position, data.position + data.length, &why))
            return (void)Fail(kTextRangeError, "Delete Text: " + (why.empty() ? std::string("bad range") : why));
        if (data.length == 0)
            return;
        // The result lists the elements, tables and inlines that lost their characters. It is kept
        // because the story no longer knows them after this call.
        const StoryContent::Removed removed = story->EditContent().Delete(data.position, data.position + data.length);
        story->SyncOwnedAnchors();
        // Comes after the sync, so the story's anchors no longer point at the objects when they
        // are deleted.
        DisposeRemoved(GetDataBase(story), removed);
    }
};

// Pastes in three layers: styles are brought into the document, then the text goes in with its
// formats, then PasteAnchors gives the marker characters their objects. Each layer needs the one
// before it.
class PasteTextCmd : public TextEditCommand {
public:
    using TextEditCommand::TextEditCommand;
    PMString CreateName() override { return Name("Paste"); }
    void Do() override {
        StoryImpl* story = GetStory();
        const TextEditData data = Data();
        if (!story)
            return (void)Fail(kBadItemListError, "Paste: no story");
        if (!data.scrap)
            return (void)Fail(kTextDataError, "Paste: nothing to paste");
        const TextScrap& scrap = data.scrap->content;
        // A scrap with a table is held to a stricter question in CanInsertAt, which is told about
        // it through this flag.
        const bool tables = std::any_of(scrap.anchors.begin(), scrap.anchors.end(),
                                        [](const TextAnchor& a) { return a.kind == TextAnchor::kTable; });
        if (!story->GetContent().CanInsertAt(data.position, tables))
            return (void)Fail(kTextRangeError, "Paste: the position does not take the text");
        if (static_cast<int64_t>(scrap.text.size()) + story->TotalLength() > kMaxStoryLength)
            return (void)Fail(kTextDataError, "Paste: the story would grow too long");
        Database* db = GetDataBase(story);
        // A scrap that names no source counts as coming from this document, so its styles and tags
        // are used as they are.
        const Database* source = data.scrap->source ? data.scrap->source : db;
        // The styles are rewritten in a copy, because the scrap is reached through a shared handle
        // and may be pasted again, into another document too.
        TextScrap content = scrap;
        // A UID means something only within its own database. Paragraph and character styles from
        // elsewhere are therefore replaced by their counterparts in this document.
        if (source != db) {
            for (TextFormat& f : content.paragraphs)
                f.style = TextStyles::CopyStyleInto(source, f.style, db);
            for (CharRun& run : content.runs) {
                run.format.style = TextStyles::CopyStyleInto(source, run.format.style, db);
                // The value of this attribute is a key to a hyperlink of the source document,
                // which would mean nothing or something else here.
                run.format.overrides.Remove(kTextAttrHyperlinkBoss);
            }
        }
        // Inserts the characters only. The anchors follow separately because they need new objects
        // and positions in the story.
        story->EditContent().Paste(data.position, content);
        PasteAnchors(story, db, source, data.position, content.anchors);
        story->SyncOwnedAnchors();
    }

private:
    // Works in two passes. The first copies the objects behind the anchors and attaches them at
    // the paste position; the second hangs the new elements and the tables' elements into the
    // story's XML structure.
    void PasteAnchors(StoryImpl* story, Database* db, const Database* source, TextIndex at,
                      const std::vector<TextAnchor>& anchors) {
        const UID storyUID = GetUID(story);
        // One context serves the whole paste, for copies within a document as well as between two.
        CopyContext context(source, db);
        std::vector<UID> elements;  // the new elements, by their start markers' order
        // Maps a source element to its copy, so that the start and end markers of one element lead
        // to the same new element.
        std::map<UID, UID> copies;
        for (const TextAnchor& anchor : anchors) {
            if (anchor.kind == TextAnchor::kInline || anchor.kind == TextAnchor::kTable) {
                const UID copy = context.Copy(anchor.object);
                // Scrap positions count from 0, so they are shifted by the paste position: an
                // anchor at 3 in text pasted at 10 lands at 13.
                if (copy.IsValid())
                    story->EditContent().AddAnchor(TextAnchor{at + anchor.index, copy, anchor.kind});
                continue;
            }
            // Looking up a new key creates an invalid UID, which marks the element as not yet
            // copied. With markers at 0 and 6 pasted at 10, the first makes the element and is
            // anchored at 10; the second finds the copy and is anchored at 16.
            UID& copy = copies[anchor.object];
            if (!copy.IsValid()) {
                InterfacePtr<IIDXMLElement> from = Query<IIDXMLElement>(source, anchor.object);
                if (!from)
                    continue;
                copy = db->NewUID(kXMLElementBoss);
                InterfacePtr<IIDXMLElement> made = Query<IIDXMLElement>(db, copy);
                // Within one document the element keeps its tag; from another document the tag is
                // copied first, since its UID belongs to the source.
                const UID tag =
                    source == db ? from->GetTagUID() : XMLStructure::CopyTagInto(source, from->GetTagUID(), db);
                made->SetTag(tag, from->GetTagString());
                for (int32_t i = 0; i < from->GetAttributeCount(); ++i) {
                    const WideString name = from->GetAttributeNameAt(i);
                    made->SetAttribute(name, from->GetAttributeValue(name));
                }
                // The content only names the story here. Positions are asked of GetElementIndices
                // further down, once the markers are anchored.
                made->SetContent(XMLContent{XMLContent::kText, storyUID, 0, 0});
                elements.push_back(copy);
            }
            story->EditContent().AddAnchor(TextAnchor{at + anchor.index, copy, anchor.kind});
        }
        // The second pass looks up positions and elements in the story, so the anchors are brought
        // up to date first.
        story->SyncOwnedAnchors();
        // Tables and elements take their places in the story's structure, outer ones first.
        std::vector<UID> placed = elements;
        // Looks at table anchors from the paste position to the end of the story, which takes in
        // tables that stood behind the pasted text. Their elements are taken out and placed again
        // like the new ones.
        for (const TextAnchor& anchor : story->GetContent().GetAnchors())
            if (anchor.kind == TextAnchor::kTable && anchor.index >= at)
                if (const XMLReference tableElement = XMLStructure::GetElementOf(db, anchor.object);
                    tableElement.IsValid())
                    placed.push_back(tableElement.GetUID());
        if (placed.empty())
            return;
        // Made only now, so pasting text without elements or tagged tables does not give the story
        // an element.
        const UID storyElement = XMLStructure::EnsureStoryElement(db, storyUID);
        if (!storyElement.IsValid())
            return;
        std::vector<std::pair<TextIndex, UID>> ordered;
        for (UID element : placed) {
            TextIndex start = 0;
            // An element whose position cannot be found is left out and gets no place in the
            // structure.
            if (XMLStructure::GetElementIndices(db, element, &start, nullptr))
                ordered.emplace_back(start, element);
        }
        // Sorts by start position. An outer element starts before the ones inside it, so it is
        // already in the structure when they look for their parent.
        std::sort(ordered.begin(), ordered.end());
        for (const auto& [start, element] : ordered) {
            InterfacePtr<IIDXMLElement> e = Query<IIDXMLElement>(db, element);
            // The element leaves its old parent before it is inserted again; otherwise it would be
            // a child in two places.
            if (const XMLReference oldParent = e->GetParent(); oldParent.IsValid())
                if (InterfacePtr<IIDXMLElement> p = Query<IIDXMLElement>(db, oldParent.GetUID()); p)
                    p->RemoveChild(element);
            e->SetParentUID(kInvalidUID);
            TextIndex s = 0;
            TextIndex t = 0;
            XMLStructure::GetElementIndices(db, element, &s, &t);
            // The end is passed as one past the end index: an element with indices 10 and 16 asks
            // for the deepest element around 10 to 17, so its own end marker is covered.
            const UID parent = XMLStructure::FindDeepestElement(db, storyUID, s, t + 1);
            // Without an enclosing element it goes directly under the story's element.
            XMLStructure::InsertByPosition(db, parent.IsValid() ? parent : storyElement, element);
        }
    }
};

// Sets a style on one of two strands: on whole paragraphs the range touches, or on exactly the
// characters in the range. The strand decides which kind of style is accepted.
class ApplyTextStyleCmd : public TextEditCommand {
public:
    using TextEditCommand::TextEditCommand;
    PMString CreateName() override { return Name("Apply Style"); }
    void Do() override {
        StoryImpl* story = GetStory();
        const TextEditData data = Data();
        if (!story)
            return (void)Fail(kBadItemListError, "Apply Style: no story");
        const Database* db = GetDataBase(story);
        const StoryContent& content = story->GetContent();
        // The length is compared with what remains after the position instead of being added to
        // it, so large values cannot overflow. In a story of length 10, position 9 takes a length
        // of 1 but not 2.
        if (data.position < 0 || data.length < 0 || data.position > content.Length() - 1 ||
            data.length > content.Length() - data.position)
            return (void)Fail(kTextRangeError, "Apply Style: the range lies outside the story");
        if (data.strand == kParaAttrStrandBoss) {
            if (!IsStyleOfKind(db, data.style, IStyleInfo::kParagraphStyle))
                return (void)Fail(kTextDataError, "Apply Style: not a paragraph style of the document");
            const int32_t first = content.GetParagraphIndex(data.position);
            // The last paragraph is the one holding the last character of the range: position 5
            // and length 3 look at 7. A length of 0 counts as 1, so a bare position still styles
            // its own paragraph instead of looking at the character before it.
            const int32_t last = content.GetParagraphIndex(data.position + std::max(data.length, 1) - 1);
            StoryContent& edit = story->EditContent();
            for (int32_t p = first; p <= last; ++p) {
                // The format is read, changed and written back, so overrides survive unless
                // clearing was asked for.
                TextFormat format = edit.GetParagraphFormat(p);
                format.style = data.style;
                if (data.clearOverrides)
                    format.overrides = TextAttributes();
                edit.SetParagraphFormat(p, format);
            }
            return;
        }
        if (data.strand != kCharAttrStrandBoss)
            return (void)Fail(kTextDataError, "Apply Style: no such strand");
        // Unlike the paragraph strand, this one accepts the invalid UID, which stands for the root
        // character style and so takes a character style off.
        if (data.style.IsValid() && !IsStyleOfKind(db, data.style, IStyleInfo::kCharacterStyle))
            return (void)Fail(kTextDataError, "Apply Style: not a character style of the document");
        // An empty range holds no characters, so there is nothing to style; the style has been
        // checked all the same.
        if (data.length == 0)
            return;
        // The function receives the formats within the range one at a time, so runs that differ
        // keep their differences in whatever it does not set.
        story->EditContent().ChangeCharFormats(data.position, data.position + data.length, [&](TextFormat& format) {
            format.style = data.style;
            if (data.clearOverrides) {
                // A hyperlink is no formatting: it stays.
                const std::optional<double> link = format.overrides.Get(kTextAttrHyperlinkBoss);
                format.overrides = TextAttributes();
                if (link)
                    format.overrides.Set(kTextAttrHyperlinkBoss, *link);
            }
        });
    }
};

// Sets attributes as overrides and leaves the styles alone. Range and strand are read as in
// ApplyTextStyleCmd.
class ApplyTextAttrCmd : public TextEditCommand {
public:
    using TextEditCommand::TextEditCommand;
    PMString CreateName() override { return Name("Apply Attributes"); }
    void Do() override {
        StoryImpl* story = GetStory();
        const TextEditData data = Data();
        if (!story)
            return (void)Fail(kBadItemListError, "Apply Attributes: no story");
        const StoryContent& content = story->GetContent();
        if (data.position < 0 || data.length < 0 || data.position > content.Length() - 1 ||
            data.length > content.Length() - data.position)
            return (void)Fail(kTextRangeError, "Apply Attributes: the range lies outside the story");
        // Shared by both strands. Clearing comes before merging, otherwise the new values would be
        // wiped as well. Without clearing, overrides that the command does not mention stay.
        auto change = [&](TextFormat& format) {
            if (data.clearOverrides)
                format.overrides = TextAttributes();
            format.overrides.Merge(data.attributes);
        };
        if (data.strand == kParaAttrStrandBoss) {
            const int32_t first = content.GetParagraphIndex(data.position);
            // As for styles, a length of 0 reaches the paragraph at the position, while the
            // character strand below does nothing with it.
            const int32_t last = content.GetParagraphIndex(data.position + std::max(data.length, 1) - 1);
            StoryContent& edit = story->EditContent();
            for (int32_t p = first; p <= last; ++p) {
                TextFormat format = edit.GetParagraphFormat(p);
                change(format);
                edit.SetParagraphFormat(p, format);
            }
        } else if (data.strand == kCharAttrStrandBoss) {
            if (data.length > 0)
                story->EditContent().ChangeCharFormats(data.position, data.position + data.length, change);
        } else {
            Fail(kTextDataError, "Apply Attributes: no such strand");
        }
    }
};

// A story in the database of the items (or of the document in IUIDData), shown by the
// items that are text frames, in their order. The new story is the command's item list.
class NewStoryCmd : public TextCommand {
public:
    using TextCommand::TextCommand;
    PMString CreateName() override { return Name("New Story"); }
    void Do() override {
        // Without items the database comes from IUIDData, and the result is a story that no frame
        // shows.
        Database* db = GetItemDataBase() ? GetItemDataBase() : GetData<IUIDData>().GetDataBase();
        if (!db || !DocAccess::GetDocument(db).GetUID().IsValid())
            return (void)Fail(kBadItemListError, "New Story: no document");
        std::vector<UID> frames;
        // All items are resolved before anything is created. A spline and its multi-column item
        // lead to the same UID, so a frame that is named both ways is taken once.
        for (UID item : GetItemList().GetUIDs()) {
            const UID frame = TextAccess::GetColumnItem(db, item);
            if (!frame.IsValid())
                return (void)Fail(kBadItemListError, "New Story: not a text frame");
            if (std::find(frames.begin(), frames.end(), frame) == frames.end())
                frames.push_back(frame);
        }
        // Has to come before the default paragraph style is looked up for the new story.
        TextStyles::EnsureDefaultStyles(db);
        const UID storyUID = db->NewUID(kTextStoryBoss);
        StoryImpl* story = TextAccess::GetStory(db, storyUID);
        if (!story)
            return (void)Fail(kTextDataError, "New Story: the story cannot be made");
        InterfacePtr<IStyleGroupManager> styles = TextStyles::QueryManager(db, IStyleInfo::kParagraphStyle);
        // A new story already has its paragraph 0, which gets the default style. If there is no
        // manager the UID stays invalid, which means the root style.
        TextFormat format;
        format.style = styles ? styles->GetDefaultStyleUID() : kInvalidUID;
        story->EditContent().SetParagraphFormat(0, format);
        // The story takes the options its first frame was made with (when composition
        // registered them on stories).
        InterfacePtr<IStoryOptions> frameOptions =
            frames.empty() ? InterfacePtr<IStoryOptions>() : Query<IStoryOptions>(db, frames.front());
        // Both sides are tested because the options are copied only when the story and its first
        // frame both have them.
        if (InterfacePtr<IStoryOptions> storyOptions = Query<IStoryOptions>(db, storyUID); storyOptions && frameOptions)
            storyOptions->SetOptions(frameOptions->GetOptions());
        // The frames leave their old stories first, so none of them is listed by two stories.
        for (UID frame : frames)
            Detach(db, frame);
        story->SetFrameUIDs(frames);
        // The link is kept on both sides: the story lists its frames and each frame names its
        // story. Whoever changes one has to change the other.
        for (UID frame : frames)
            Query<IMultiColumnTextFrame>(db, frame)->SetStoryUID(storyUID);
        TextAccess::ListStory(db, storyUID);
        // Callers read the new story from here, as TextLinkCmd::MakeStory does.
        SetItemList(UIDList(UIDRef(db, storyUID)));
    }

    // Takes a frame out of the story it shows; a story left without frames goes.
    static void Detach(Database* db, UID frame) {
        const UID old = TextAccess::GetFrameStory(db, frame);
        // A frame that shows no story has nothing to undo.
        StoryImpl* story = TextAccess::GetStory(db, old);
        if (!story)
            return;
        std::vector<UID> frames = story->GetFrameUIDs();
        std::erase(frames, frame);
        story->SetFrameUIDs(frames);
        Query<IMultiColumnTextFrame>(db, frame)->SetStoryUID(kInvalidUID);
    }
};

class DeleteStoryCmd : public TextCommand {
public:
    using TextCommand::TextCommand;
    PMString CreateName() override { return Name("Delete Story"); }
    void Do() override {
        Database* db = GetItemDataBase();
        if (!db || GetItemList().IsEmpty())
            return (void)Fail(kBadItemListError, "Delete Story: no stories");
        // The whole list is checked before the first deletion, so one wrong item means that no
        // story is deleted.
        for (UID item : GetItemList().GetUIDs())
            if (!TextAccess::GetStory(db, item))
                return (void)Fail(kBadItemListError, "Delete Story: not a story");
        // One context covers all the stories of the command.
        DeleteContext context(db);
        for (UID item : GetItemList().GetUIDs())
            context.DeleteObject(item);
    }
};

// Threads the text frames of the item list in their order: each after the one before it
// in that one's story. A frame leaves the story it showed; a story left without frames
// has its text added to the end of the thread's story (as a paragraph of its own) and goes.
class TextLinkCmd : public TextCommand {
public:
    using TextCommand::TextCommand;
    PMString CreateName() override { return Name("Thread Text Frames"); }
    void Do() override {
        Database* db = GetItemDataBase();
        if (!db || GetItemList().Length() < 2)
            return (void)Fail(kBadItemListError, "Thread Text Frames: two text frames are needed");
        std::vector<UID> frames;
        // Resolving to multi-column items first lets the next check notice a frame that is named
        // once by its spline and once by itself.
        for (UID item : GetItemList().GetUIDs()) {
            const UID frame = TextAccess::GetColumnItem(db, item);
            if (!frame.IsValid())
                return (void)Fail(kBadItemListError, "Thread Text Frames: not a text frame");
            frames.push_back(frame);
        }
        // Only neighbours are compared. A, B, A is accepted: the second link moves A behind B.
        for (size_t i = 1; i < frames.size(); ++i)
            if (frames[i] == frames[i - 1])
                return (void)Fail(kBadItemListError, "Thread Text Frames: a frame cannot follow itself");
        // Works pair by pair: for A, B, C it puts B after A, then C after B. By then B shows the
        // thread's story, so C joins the same one.
        for (size_t i = 1; i < frames.size(); ++i)
            if (!Link(db, frames[i - 1], frames[i]))
                return;
    }

private:
    // Puts one frame behind another. It finds or makes the story, takes the second frame out of
    // its old story, saves the text if that story is now without frames, and then enters the frame
    // in the list.
    bool Link(Database* db, UID before, UID after) {
        UID storyUID = TextAccess::GetFrameStory(db, before);
        StoryImpl* story = TextAccess::GetStory(db, storyUID);
        if (!story) {
            // The first frame may show no story yet; it gets one through a command of its own.
            storyUID = MakeStory(db, before);
            story = TextAccess::GetStory(db, storyUID);
            if (!story)
                return Fail(kTextDataError, "Thread Text Frames: no story");
        }
        const UID oldUID = TextAccess::GetFrameStory(db, after);
        // When both frames already show the same story there is no old story to empty, and the
        // code below merely changes the order.
        StoryImpl* old = oldUID != storyUID ? TextAccess::GetStory(db, oldUID) : nullptr;
        if (old) {
            std::vector<UID> rest = old->GetFrameUIDs();
            std::erase(rest, after);
            old->SetFrameUIDs(rest);
            if (rest.empty()) {
                // A length of 1 is a story with nothing but its last character, so there is no
                // text to save. Otherwise the text has to be joined before the deletion below,
                // because it is copied out of the old story.
                if (old->TotalLength() > 1 && !JoinText(db, story, old))
                    return false;
                DeleteContext context(db);
                context.DeleteObject(oldUID);
            }
        }
        std::vector<UID> frames = story->GetFrameUIDs();
        // Removing the frame before looking for the place keeps it from being listed twice when it
        // moves within its story.
        std::erase(frames, after);
        auto at = std::find(frames.begin(), frames.end(), before);
        // In a list A, C, linking B after A gives A, B, C. If the first frame is not in the list,
        // the new one goes to the end.
        frames.insert(at == frames.end() ? frames.end() : at + 1, after);
        story->SetFrameUIDs(frames);
        Query<IMultiColumnTextFrame>(db, after)->SetStoryUID(storyUID);
        return true;
    }

    // Runs the command for a new story on a single frame and returns the story it left in its item
    // list; the invalid UID reports a failure.
    static UID MakeStory(Database* db, UID frame) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewStoryCmdBoss));
        if (!cmd)
            return kInvalidUID;
        cmd->SetItemList(UIDList(UIDRef(db, frame)));
        if (CmdUtils::ProcessCommand(cmd) != kSuccess)
            return kInvalidUID;
        return cmd->GetItemList().At(0);
    }

    bool JoinText(Database* db, StoryImpl* story, StoryImpl* old) {
        // Leaves out the last character, which every story has for itself. Copying it would add
        // another one to the thread's story.
        const TextScrapPtr scrap = old->CopyRange(0, old->TotalLength() - 1);
        if (!scrap)
            return Fail(kTextDataError, "Thread Text Frames: the text cannot be joined");
        InterfacePtr<ITextModelCmds> cmds = QueryOn<ITextModelCmds>(story);
        // A return goes in first when the thread's story has text, so the joined text does not run
        // on from its last paragraph. In a story of length 3 the return is inserted at 2.
        if (story->TotalLength() > 1) {
            InterfacePtr<ICommand> cr(cmds->InsertCmd(story->TotalLength() - 1, u"\r"));
            if (CmdUtils::ProcessCommand(cr) != kSuccess)
                return false;
        }
        // The position is worked out again because the return has made the story longer: in the
        // same example the length is now 4 and the text goes in at 3.
        InterfacePtr<ICommand> paste(cmds->PasteCmd(story->TotalLength() - 1, scrap));
        return CmdUtils::ProcessCommand(paste) == kSuccess;
    }
};

// A break: replaces the range (IRangeData) by a return whose next paragraph starts in the
// next frame (kind 1), column (2) or page (3) (IIntData).
class InsertBreakCharacterCmd : public TextCommand {
public:
    using TextCommand::TextCommand;
    PMString CreateName() override { return Name("Insert Break"); }
    void Do() override {
        StoryImpl* story = GetStory();
        const RangeData range = GetData<IRangeData>();
        const int32_t kind = GetData<IIntData>();
        if (!story)
            return (void)Fail(kBadItemListError, "Insert Break: no story");
        const StoryContent& content = story->GetContent();
        // The order of the range is tested before CanDelete sees it. The start must also take
        // text, since the return is inserted there even when nothing is deleted.
        if (range.end < range.start || !content.CanDelete(range.start, range.end) ||
            !content.CanInsertAt(range.start, false))
            return (void)Fail(kTextRangeError, "Insert Break: the range does not take a break");
        // Kind 2 gives mode 2 and kind 3 gives mode 4. Every other kind gives mode 3, the next
        // frame, so an unknown kind is not refused.
        const int32_t mode = kind == kColumnBreak ? kBreakNextColumn
                             : kind == kPageBreak ? kBreakNextPage
                                                  : kBreakNextFrame;
        Database* db = GetDataBase(story);
        if (range.end > range.start) {
            const StoryContent::Removed removed = story->EditContent().Delete(range.start, range.end);
            // Synced once here, before the removed objects are deleted, and again at the end for
            // the inserted return.
            story->SyncOwnedAnchors();
            DisposeRemoved(db, removed);
        }
        StoryContent& edit = story->EditContent();
        edit.Insert(range.start, std::u32string(1, kTextChar_CR));
        // The return ends the paragraph at the start position, so the one after it is the
        // paragraph to mark. With a break at 5 the return sits at 5 and the paragraph holding 6
        // gets the mode.
        const int32_t next = edit.GetParagraphIndex(range.start + 1);
        TextFormat format = edit.GetParagraphFormat(next);
        // Only this override changes; the paragraph keeps its style and its other overrides.
        format.overrides.Set(kTextAttrBreakBeforeBoss, mode);
        edit.SetParagraphFormat(next, format);
        story->SyncOwnedAnchors();
    }
};

// Makes the item (IUIDData; an item without parent) an inline at the anchor character at
// the range's start (IRangeData) of the target story. The item is the command's item list.
class ChangeILGCmd : public TextCommand {
public:
    using TextCommand::TextCommand;
    PMString CreateName() override { return Name("Inline Graphic"); }
    // Does nothing, so the target stays what the caller set: the story, while the item travels in
    // IUIDData.
    void SetUpTarget() override {}
    void Do() override {
        StoryImpl* story = GetStory();
        const RangeData range = GetData<IRangeData>();
        const UIDRef item = GetData<IUIDData>();
        if (!story)
            return (void)Fail(kBadItemListError, "Inline Graphic: no story");
        Database* db = GetDataBase(story);
        // Anchors and hierarchy hold bare UIDs, so the item has to come from the story's own
        // database.
        if (item.GetDataBase() != db || !DocAccess::IsPageItem(db, item.GetUID()))
            return (void)Fail(kBadItemListError, "Inline Graphic: not a page item of the story's document");
        // An item that still sits in a page or group would end up as the child of two parents.
        if (DocAccess::GetParent(db, item.GetUID()).IsValid())
            return (void)Fail(kBadItemListError, "Inline Graphic: the item has a parent");
        // The command adds no character. The anchor character has to be in the text already, and
        // an object is attached to it.
        if (story->GetChar(range.start) != kTextChar_ObjectReplacementCharacter)
            return (void)Fail(kTextRangeError, "Inline Graphic: no anchor character at the position");
        if (const TextAnchor* existing = story->GetContent().GetAnchorAt(range.start); existing) {
            // The UID is copied out first, because the pointer leads into the anchors that the
            // next call changes.
            const UID old = existing->object;
            story->EditContent().RemoveAnchor(old, TextAnchor::kInline);
            DeleteContext context(db);
            context.DeleteObject(old);
        }
        // The item is not anchored itself. A new inline object becomes its parent, and the anchor
        // names that object.
        const UID inlineItem = db->NewUID(kInlineClass);
        InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(db, inlineItem);
        if (!hierarchy)
            return (void)Fail(kTextDataError, "Inline Graphic: the inline cannot be made");
        hierarchy->AddChild(item.GetUID(), -1);
        story->EditContent().AddAnchor(TextAnchor{range.start, inlineItem, TextAnchor::kInline});
        story->SyncOwnedAnchors();
        SetItemList(UIDList(item));
    }
};

// Builds the editing commands for the story it sits on. Nothing changes until the caller processes
// the returned command, and range checks happen only then.
class TextModelCmdsImpl : public HostImpl<ITextModelCmds> {
public:
    using HostImpl<ITextModelCmds>::HostImpl;

    ICommand* InsertCmd(TextIndex position, const std::u16string& text) override {
        TextEditData data;
        data.position = position;
        // Positions count code points, so the text is converted first: a surrogate pair in the
        // argument takes one position in the story.
        data.text = TextConvert::ToUTF32(text);
        return Make(kInsertTextCmdBoss, data);
    }
    ICommand* DeleteCmd(TextIndex position, int32_t length) override {
        TextEditData data;
        data.position = position;
        data.length = length;
        return Make(kDeleteTextCmdBoss, data);
    }
    ICommand* PasteCmd(TextIndex position, const TextScrapPtr& scrap) override {
        TextEditData data;
        data.position = position;
        data.scrap = scrap;
        return Make(kPasteTextCmdBoss, data);
    }
    // The last two flags are ignored; only clearOverrides reaches the command.
    ICommand* ApplyStyleCmd(TextIndex position, int32_t length, UID style, ClassID strand, bool clearOverrides, bool,
                            bool) override {
        TextEditData data;
        data.position = position;
        data.length = length;
        data.style = style;
        data.strand = strand;
        data.clearOverrides = clearOverrides;
        return Make(kApplyTextStyleCmdBoss, data);
    }
    ICommand* ApplyCmd(TextIndex position, int32_t length, const TextAttributes& attributes, ClassID strand,
                       bool clearFirst) override {
        TextEditData data;
        data.position = position;
        data.length = length;
        data.attributes = attributes;
        data.strand = strand;
        // The same field serves styles and attributes; here it means that old overrides go before
        // the new values come.
        data.clearOverrides = clearFirst;
        return Make(kApplyTextAttrCmdBoss, data);
    }

private:
    // Returns null when the command cannot be created. Otherwise the story goes into the item
    // list, where TextCommand::GetStory finds it, and the edit goes into the command's data.
    ICommand* Make(ClassID cls, const TextEditData& data) const {
        ICommand* cmd = CmdUtils::CreateCommand(cls);
        if (!cmd)
            return nullptr;
        cmd->SetItemList(UIDList(GetUIDRef(this)));
        if (InterfacePtr<ITextEditCmdData> d = QueryOn<ITextEditCmdData>(cmd); d)
            d->Set(data);
        return cmd;
    }
};
}  // namespace

// Registers an implementation and a class for each command under one shared name. The class gets
// IID_ICOMMAND for the command itself, followed by its data interfaces; kInsertTextCmdBoss, for
// example, ends up with the command and IID_ITEXTEDITCMDDATA.
void RegisterTextCommandClasses(ObjectModel& model, std::initializer_list<TextCommandEntry> commands) {
    for (const TextCommandEntry& command : commands) {
        model.RegisterImplementation(command.impl, command.name, command.factory);
        std::vector<InterfaceEntry> interfaces = {{IID_ICOMMAND, command.impl}};
        for (const auto& [iid, impl] : command.data)
            interfaces.push_back({iid, impl});
        model.RegisterClass({command.cls, kInvalidClass, command.name, std::move(interfaces)});
    }
}

void RegisterTextCommands(ObjectModel& model) {
    // The data implementations come first, because the command classes below refer to them by ID.
    model.RegisterImplementation(kIntDataImpl, "kIntDataImpl", &MakeImplementation<CommandDataImpl<IIntData>>);
    model.RegisterImplementation(kRangeDataImpl, "kRangeDataImpl", &MakeImplementation<CommandDataImpl<IRangeData>>);
    model.RegisterImplementation(kPMUnknownDataImpl, "kPMUnknownDataImpl",
                                 &MakeImplementation<CommandDataImpl<IPMUnknownData>>);
    model.RegisterImplementation(kTextEditCmdDataImpl, "kTextEditCmdDataImpl",
                                 &MakeImplementation<CommandDataImpl<ITextEditCmdData>>);
    model.RegisterImplementation(kTextModelCmdsImpl, "kTextModelCmdsImpl", &MakeImplementation<TextModelCmdsImpl>);
    // The five commands made by TextModelCmdsImpl share this data interface, which is why its Make
    // method can fill them all in the same way.
    const std::pair<PMIID, ImplementationID> edit{IID_ITEXTEDITCMDDATA, kTextEditCmdDataImpl};
    // Has to match the ID under which the implementation of IUIDData is registered, since only the
    // number connects them.
    const ImplementationID kUIDDataImpl{0x1CA1};
    // Commands with an empty data list, deleting stories and threading frames, work from their
    // item list alone. A command that reads data in Do needs the matching interface in its entry
    // here.
    RegisterTextCommandClasses(
        model,
        {
            {kNewStoryCmdBoss,
             ImplementationID(0x1D40),
             "kNewStoryCmdBoss",
             &MakeImplementation<NewStoryCmd>,
             {{IID_IUIDDATA, kUIDDataImpl}}},
            {kInsertTextCmdBoss,
             ImplementationID(0x1D41),
             "kInsertTextCmdBoss",
             &MakeImplementation<InsertTextCmd>,
             {edit}},
            {kDeleteTextCmdBoss,
             ImplementationID(0x1D42),
             "kDeleteTextCmdBoss",
             &MakeImplementation<DeleteTextCmd>,
             {edit}},
            {kPasteTextCmdBoss,
             ImplementationID(0x1D43),
             "kPasteTextCmdBoss",
             &MakeImplementation<PasteTextCmd>,
             {edit}},
            {kApplyTextStyleCmdBoss,
             ImplementationID(0x1D44),
             "kApplyTextStyleCmdBoss",
             &MakeImplementation<ApplyTextStyleCmd>,
             {edit}},
            {kApplyTextAttrCmdBoss,
             ImplementationID(0x1D45),
             "kApplyTextAttrCmdBoss",
             &MakeImplementation<ApplyTextAttrCmd>,
             {edit}},
            {kDeleteStoryCmdBoss,
             ImplementationID(0x1D46),
             "kDeleteStoryCmdBoss",
             &MakeImplementation<DeleteStoryCmd>,
             {}},
            {kTextLinkCmdBoss, ImplementationID(0x1D47), "kTextLinkCmdBoss", &MakeImplementation<TextLinkCmd>, {}},
            {kInsertBreakCharacterCmdBoss,
             ImplementationID(0x1D48),
             "kInsertBreakCharacterCmdBoss",
             &MakeImplementation<InsertBreakCharacterCmd>,
             {{IID_IRANGEDATA, kRangeDataImpl}, {IID_IINTDATA, kIntDataImpl}}},
            {kChangeILGCmdBoss,
             ImplementationID(0x1D49),
             "kChangeILGCmdBoss",
             &MakeImplementation<ChangeILGCmd>,
             {{IID_IRANGEDATA, kRangeDataImpl}, {IID_IUIDDATA, kUIDDataImpl}}},
        });
}
