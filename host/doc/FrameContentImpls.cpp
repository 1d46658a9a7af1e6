/*
 * Implements the state of text frames, stories, anchored items, links and swatches. Setters call
 * PreDirty before they change a member, and several return first when the value is the same, so
 * that a repeated call does not mark the object. ReadWrite serves both directions, so its order of
 * fields is the stored format. In the copy and delete hooks, Copy and DeleteObject are used for
 * objects that are owned, and Remap for references to objects that are not.
 */
#include "host/doc/FrameContentImpls.h"

#include "host/core/FileUtils.h"
#include "host/core/HostUnicode.h"
#include "host/core/IPMStream.h"
#include "host/core/WideString.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/ILinkManager.h"
#include "host/doc/IOwnedItemAnchors.h"
#include "host/doc/ObjectTree.h"

#include <algorithm>
#include <cmath>

void MultiColumnTextFrameImpl::SetOptions(const TextFrameOptions& options) {
    if (options == fOptions)
        return;
    PreDirty();
    fOptions = options;
}

void MultiColumnTextFrameImpl::SetStoryUID(UID story) {
    if (story == fStory)
        return;
    PreDirty();
    fStory = story;
}

void MultiColumnTextFrameImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    stream->XferInt32(fOptions.columnCount);
    stream->XferReal(fOptions.gutter);
    DocStream::XferRect(stream, fOptions.inset);
    DocStream::XferUID(stream, fStory);
    // Only data being read is corrected: a stored count of 0 or -2 becomes 1.
    if (stream->IsReading() && fOptions.columnCount < 1)
        fOptions.columnCount = 1;
}

// Runs on the copied frame, whose fStory still names the source story until it is replaced here. A
// frame without a story has nothing to copy.
void MultiColumnTextFrameImpl::DidCopy(CopyContext& context) {
    if (!fStory.IsValid())
        return;
    const UID story = context.Copy(fStory);
    PreDirty();
    fStory = story;
}

void StoryOptionsImpl::SetOptions(const StoryOptions& options) {
    if (options == fOptions)
        return;
    PreDirty();
    fOptions = options;
}

void StoryOptionsImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    stream->XferBool(fOptions.trackChanges);
}

// Asks the text frame on the same object, and answers 1 when there is none, so callers may divide
// by the result.
int32_t TextColumnSettingsImpl::GetNumberOfColumns() const {
    InterfacePtr<IMultiColumnTextFrame> frame = QueryOn<IMultiColumnTextFrame>(this);
    return frame ? std::max(1, frame->GetColumnCount()) : 1;
}

PMReal TextColumnSettingsImpl::GetGutter() const {
    InterfacePtr<IMultiColumnTextFrame> frame = QueryOn<IMultiColumnTextFrame>(this);
    return frame ? frame->GetGutter() : 0;
}

void TextColumnSettingsImpl::SetColumns(int32_t count, PMReal gutter) {
    InterfacePtr<IMultiColumnTextFrame> frame = QueryOn<IMultiColumnTextFrame>(this);
    if (!frame)
        return;
    // Works on a copy of the whole options, so the inset and whatever else they hold survive. A
    // call with count 0 and gutter -5 stores 1 and 0.
    TextFrameOptions options = frame->GetOptions();
    options.columnCount = std::max(1, count);
    options.gutter = std::max<PMReal>(0, gutter);
    frame->SetOptions(options);
}

// Keeps the two fields consistent: fixed width is on only with a positive width, and off means
// width 0. Both (true, 0) and (false, 120) end as false and 0, so the comparison below recognises
// them as the same state.
void TextColumnSettingsImpl::SetFixedColumnWidth(bool fixed, PMReal width) {
    if (width <= 0)
        fixed = false;
    if (!fixed)
        width = 0;
    if (fixed == fFixed && width == fWidth)
        return;
    PreDirty();
    fFixed = fixed;
    fWidth = width;
}

void TextColumnSettingsImpl::SetDepthOrigin(int32_t origin) {
    if (origin == fDepthOrigin)
        return;
    PreDirty();
    fDepthOrigin = origin;
}

void TextColumnSettingsImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    stream->XferBool(fFixed);
    stream->XferReal(fWidth);
    stream->XferInt32(fDepthOrigin);
}

void OwnedItemImpl::SetAnchor(UID story, int32_t textIndex) {
    PreDirty();
    fStory = story;
    fIndex = textIndex;
}

int32_t OwnedItemImpl::GetTextIndex() const {
    // The kept index is the fallback, used when there is no story or the story has no anchors
    // interface. If 5 is kept and the story now finds the item at 9, the answer is 9.
    int32_t index = fIndex;
    if (fStory.IsValid())
        if (InterfacePtr<IOwnedItemAnchors> anchors = Query<IOwnedItemAnchors>(GetDataBase(this), fStory); anchors)
            anchors->FindItemIndex(GetUID(this), &index);
    return index;
}

void OwnedItemImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    DocStream::XferUID(stream, fStory);
    if (stream->IsWriting()) {
        // Writes the story's current index through a local, so saving stores the up-to-date
        // position without changing fIndex.
        int32_t index = GetTextIndex();
        stream->XferInt32(index);
    } else {
        stream->XferInt32(fIndex);
    }
}

void OwnedItemImpl::DidCopy(CopyContext& context) {
    PreDirty();
    // The story holds the item rather than being owned by it, so the reference is remapped, not
    // copied. The index stays as it was.
    fStory = context.Remap(fStory);
}

void DataLinkImpl::SetLinkUID(UID link) {
    if (link == fLink)
        return;
    PreDirty();
    fLink = link;
}

// Deletes the owned link too. Code that wants the link to outlive the graphic must clear it here
// first, as ReplaceGraphic does.
void DataLinkImpl::WillDelete(DeleteContext& context) {
    context.DeleteObject(fLink);
}

void DataLinkImpl::DidCopy(CopyContext& context) {
    const UID link = context.Copy(fLink);
    PreDirty();
    fLink = link;
}

bool LinkImpl::FileExists() const {
    return !fPath.empty() && FileUtils::Exists(IDFile(fPath));
}

void LinkImpl::SetFile(const IDFile& file) {
    if (file.GetPath() == fPath)
        return;
    PreDirty();
    fPath = file.GetPath();
}

void LinkImpl::SetObjectUID(UID object) {
    if (object == fObject)
        return;
    PreDirty();
    fObject = object;
}

void LinkImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    // The path is kept as UTF-8 but streamed as UTF-16. When reading, this initial value is simply
    // overwritten and then converted back.
    WideString path(HostUnicode::Utf8ToUtf16(fPath));
    path.ReadWrite(stream);
    if (stream->IsReading())
        fPath = HostUnicode::Utf16ToUtf8(path.GetUTF16());
    DocStream::XferUID(stream, fObject);
}

// Takes the link off its document's list, so the manager does not keep the UID of a deleted
// object.
void LinkImpl::WillDelete(DeleteContext& context) {
    if (InterfacePtr<ILinkManager> manager = Query<ILinkManager>(DocAccess::GetDocument(context.GetDataBase())); manager)
        manager->RemoveLink(GetUID(this));
}

void LinkImpl::DidCopy(CopyContext& context) {
    PreDirty();
    fObject = context.Remap(fObject);
    // The copy lives in the target database, which may be another document, so it is that
    // document's manager that must list it.
    if (InterfacePtr<ILinkManager> manager = Query<ILinkManager>(DocAccess::GetDocument(context.GetTarget())); manager)
        manager->AddLink(GetUID(this));
}

void SwatchImpl::Set(const PMString& name, const SwatchColor& color) {
    PreDirty();
    fName = name;
    fColor = color;
}

void SwatchImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    DocStream::XferString(stream, fName);
    // Colour space first, then the components in array order; reading depends on the same
    // sequence.
    stream->XferInt32(fColor.space);
    for (PMReal& c : fColor.components)
        stream->XferReal(c);
}
