#pragma once

#include "host/core/HostImpl.h"
#include "host/doc/IDataLink.h"
#include "host/doc/ILink.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/IOwnedItem.h"
#include "host/doc/IStoryOptions.h"
#include "host/doc/ITextColumnSettings.h"
#include "host/doc/ISwatch.h"
#include "host/doc/DocStream.h"
#include "host/doc/ObjectLifecycle.h"

// A copied text frame shows a copy of its story (one copy per story, however many of its
// frames are copied together).
class MultiColumnTextFrameImpl : public HostPersistImpl<IMultiColumnTextFrame>, public ObjectLifecycle {
public:
    using HostPersistImpl<IMultiColumnTextFrame>::HostPersistImpl;
    const TextFrameOptions& GetOptions() const override { return fOptions; }
    void SetOptions(const TextFrameOptions& options) override;
    UID GetStoryUID() const override { return fStory; }
    void SetStoryUID(UID story) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;
    void DidCopy(CopyContext& context) override;

private:
    TextFrameOptions fOptions;
    UID fStory;
};

class StoryOptionsImpl : public HostPersistImpl<IStoryOptions> {
public:
    using HostPersistImpl<IStoryOptions>::HostPersistImpl;
    const StoryOptions& GetOptions() const override { return fOptions; }
    void SetOptions(const StoryOptions& options) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    StoryOptions fOptions;
};

// The column settings of a text frame: count and gutter live in the frame's options; the
// fixed width and the depth origin are kept here.
class TextColumnSettingsImpl : public HostPersistImpl<ITextColumnSettings> {
public:
    using HostPersistImpl<ITextColumnSettings>::HostPersistImpl;
    int32_t GetNumberOfColumns() const override;
    PMReal GetGutter() const override;
    void SetColumns(int32_t count, PMReal gutter) override;
    bool GetUseFixedColumnWidth() const override { return fFixed; }
    PMReal GetFixedWidth() const override { return fWidth; }
    void SetFixedColumnWidth(bool fixed, PMReal width) override;
    int32_t GetDepthOrigin() const override { return fDepthOrigin; }
    void SetDepthOrigin(int32_t origin) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    bool fFixed = false;
    PMReal fWidth = 0;
    int32_t fDepthOrigin = kFromColumnTop;
};

// The item keeps the story it is anchored in; its index is the story's to tell, so that an
// edit moving the anchor changes nothing here. The index kept is the one the document file
// holds, and the answer for an item its story no longer holds.
class OwnedItemImpl : public HostPersistImpl<IOwnedItem>, public ObjectLifecycle {
public:
    using HostPersistImpl<IOwnedItem>::HostPersistImpl;
    UID GetAnchorStoryUID() const override { return fStory; }
    int32_t GetTextIndex() const override;
    void SetAnchor(UID story, int32_t textIndex) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;
    void DidCopy(CopyContext& context) override;

private:
    UID fStory;
    int32_t fIndex = 0;
};

// A graphic owns its link: it goes with the graphic and is copied with it.
class DataLinkImpl : public HostPersistImpl<IDataLink>, public ObjectLifecycle {
public:
    using HostPersistImpl<IDataLink>::HostPersistImpl;
    UID GetLinkUID() const override { return fLink; }
    void SetLinkUID(UID link) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override { DocStream::XferUID(stream, fLink); }
    void WillDelete(DeleteContext& context) override;
    void DidCopy(CopyContext& context) override;

private:
    UID fLink;
};

// A link is listed by its document's link manager while it exists.
class LinkImpl : public HostPersistImpl<ILink>, public ObjectLifecycle {
public:
    using HostPersistImpl<ILink>::HostPersistImpl;
    IDFile GetFile() const override { return IDFile(fPath); }
    PMString GetLocation() const override { return PMString(fPath, false); }
    bool FileExists() const override;
    UID GetObjectUID() const override { return fObject; }
    void SetFile(const IDFile& file) override;
    void SetObjectUID(UID object) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;
    void WillDelete(DeleteContext& context) override;
    void DidCopy(CopyContext& context) override;

private:
    std::string fPath;
    UID fObject;
};

class SwatchImpl : public HostPersistImpl<ISwatch> {
public:
    using HostPersistImpl<ISwatch>::HostPersistImpl;
    PMString GetName() const override { return fName; }
    SwatchColor GetColor() const override { return fColor; }
    void Set(const PMString& name, const SwatchColor& color) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    PMString fName;
    SwatchColor fColor;
};
