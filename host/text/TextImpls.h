#pragma once

#include "host/core/HostImpl.h"
#include "host/core/StandaloneImpl.h"
#include "host/doc/IItemLockData.h"
#include "host/doc/IOwnedItemAnchors.h"
#include "host/doc/ObjectLifecycle.h"
#include "host/text/IAttributeStrand.h"
#include "host/text/IComposeScanner.h"
#include "host/text/IInlineData.h"
#include "host/text/IItemStrand.h"
#include "host/text/IStoryList.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/IXMLReferenceData.h"

#include <optional>
#include <vector>

class CopyContext;

// A story's persistent state: its content and its frames. A story owns its tables, its
// inline items and the elements whose markers lie in its text: they go with it and are
// copied with it. A copied story shows the copies of the frames copied with it.
// Edits of the content are recorded as the spans they replaced, not as images of the whole
// story, so that an edit costs in proportion to what it changes however long the story is.
class StoryImpl : public HostPersistImpl<ITextModel>, public ObjectLifecycle, private StoryContentListener {
public:
    explicit StoryImpl(HostObject& owner);

    int32_t TotalLength() const override { return fContent.Length(); }
    UTF32TextChar GetChar(TextIndex index) const override { return fContent.CharAt(index); }
    std::u32string GetText(TextIndex start, TextIndex end) const override { return fContent.GetText(start, end); }
    const StoryContent& GetContent() const override { return fContent; }
    const std::vector<UID>& GetFrameUIDs() const override { return fFrames; }
    IFrameList* QueryFrameList() const override;
    IAttributeStrand* QueryStrand(ClassID strand) const override;
    TextScrapPtr CopyRange(TextIndex start, int32_t length) const override;

    // ---- Changes, for the text commands; each announces itself first.
    StoryContent& EditContent();
    void SetFrameUIDs(std::vector<UID> frames);
    // Brings the anchors that inline items and table frames keep in line with the text.
    void SyncOwnedAnchors();
    // Takes out an element's two markers (its text stays).
    void RemoveElementMarkers(UID element);
    // During a copy: the copied story shows the copies of its frames made so far.
    void ResolveCopiedFrames(const CopyContext& context);
    // Where the story changed since its database's change count was at `count`: the lowest
    // text index any change touched (its content before that index is as it was), or -1 when
    // its frame list or all of it changed; none when the story cannot tell (a count older
    // than the changes it keeps, or no change of its own noted since).
    std::optional<TextIndex> ChangedSince(uint64_t count) const;

    void ReadWrite(IPMStream* stream, ImplementationID) override;
    void WillDelete(DeleteContext& context) override;
    void DidCopy(CopyContext& context) override;

private:
    class ContentSplice;

    void ContentReplaced(TextIndex start, TextScrap before, TextIndex afterLength) override;
    void NoteChange(TextIndex from);

    StoryContent fContent;
    std::vector<UID> fFrames;
    std::vector<UID> fCopySources;  // the frames of the story copied from, during a copy
    // Its recent changes: the database's change count after each and where it began.
    std::vector<std::pair<uint64_t, TextIndex>> fChanges;
    uint64_t fChangesFrom = 0;  // every change after this count is in fChanges
};

class StoryListImpl : public HostPersistImpl<IStoryList> {
public:
    using HostPersistImpl<IStoryList>::HostPersistImpl;
    int32_t GetStoryCount() const override { return static_cast<int32_t>(fStories.size()); }
    UID GetNthStoryUID(int32_t index) const override;
    const std::vector<UID>& GetStories() const override { return fStories; }
    void AddStory(UID story) override;
    void RemoveStory(UID story) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    // A story enters or leaves the list at a place: undo keeps that, not the whole list, which
    // a catalogue's document makes long.
    class StoryMove;

    std::vector<UID> fStories;
};

// The element of a story, table or page item. The element of a story or page item stays
// when its object goes, without content (its text elements go with the story); the
// element of a table goes with the table. A copied object gets a copy of its element.
class XMLReferenceDataImpl : public HostPersistImpl<IXMLReferenceData>, public ObjectLifecycle {
public:
    using HostPersistImpl<IXMLReferenceData>::HostPersistImpl;
    XMLReference GetReference() const override;
    void SetReference(const XMLReference& element) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;
    void WillDelete(DeleteContext& context) override;
    void DidCopy(CopyContext& context) override;

private:
    UID fElement;
};

// On a text frame's multi-column item: it leaves its story's frames when it goes (the
// story goes with its last frame) and joins the copy of its story when copied.
class ITextFrameLink : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITEXTFRAMELINK;
    virtual UID GetStoryUID() const = 0;
};

class TextFrameLinkImpl : public HostPersistImpl<ITextFrameLink>, public ObjectLifecycle {
public:
    using HostPersistImpl<ITextFrameLink>::HostPersistImpl;
    UID GetStoryUID() const override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;
    void WillDelete(DeleteContext& context) override;
    void DidCopy(CopyContext& context) override;
};

class InlineDataImpl : public HostImpl<IInlineData> {
public:
    using HostImpl<IInlineData>::HostImpl;
    UID GetStoryUID() const override;
    TextIndex GetTextIndex() const override;
};

// Where the story's inline items and table frames stand: an inline at its own anchor, a
// table frame at its table's.
class OwnedItemAnchorsImpl : public HostImpl<IOwnedItemAnchors> {
public:
    using HostImpl<IOwnedItemAnchors>::HostImpl;
    bool FindItemIndex(UID item, int32_t* index) const override;
};

// A story may not be changed while one of its frames is locked in position or lies on a
// locked layer.
class StoryLockDataImpl : public HostImpl<IItemLockData> {
public:
    using HostImpl<IItemLockData>::HostImpl;
    bool GetInsertLock() const override;
};

class StoryThreadDictImpl : public HostImpl<ITextStoryThreadDictHier> {
public:
    using HostImpl<ITextStoryThreadDictHier>::HostImpl;
    UID NextUID(UID current) const override;
    UID FirstUIDFrom(TextIndex index) const override;
    std::vector<UID> GetUIDsMeeting(TextIndex start, TextIndex end) const override;
};

class ItemStrandImpl : public HostImpl<IItemStrand> {
public:
    using HostImpl<IItemStrand>::HostImpl;
    void CollectOwnedItems(TextIndex start, int32_t length, std::vector<OwnedItemData>* items) const override;
};

class ComposeScannerImpl : public HostImpl<IComposeScanner> {
public:
    using HostImpl<IComposeScanner>::HostImpl;
    std::optional<double> GetAttribute(TextIndex start, TextIndex end, ClassID attribute) const override;
    double GetPointSize(TextIndex index) const override;
};
