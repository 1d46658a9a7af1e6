/*
 * Keeps a document's XML structure as objects that point to one another by UID: elements form a
 * tree, each with a tag, attributes and the content it marks, and tags are small objects gathered
 * in a list. Lookups that are out of range or find nothing give an empty or invalid value, or -1,
 * rather than an error. ReadWrite serves both saving and loading, while WillDelete and DidCopy
 * mend the links between elements, tags and content when objects go or are copied.
 */
#include "host/text/XMLImpls.h"

#include "host/core/IPMStream.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocStream.h"
#include "host/doc/ObjectTree.h"
#include "host/text/IXMLReferenceData.h"
#include "host/text/TableAccess.h"
#include "host/text/TextAccess.h"
#include "host/text/TextImpls.h"
#include "host/text/XMLStructure.h"

#include <algorithm>

XMLReference XMLElementImpl::GetXMLReference() const {
    return XMLReference(GetDataBase(this), GetUID(this));
}

// The tag object's own name wins, so a renamed tag shows on its elements without touching them.
// The stored fTagName serves when no tag object answers, and the class default when that is empty
// too.
WideString XMLElementImpl::GetTagString() const {
    if (fTag.IsValid())
        if (InterfacePtr<IXMLTag> tag = Query<IXMLTag>(GetDataBase(this), fTag); tag)
            return tag->GetTagName();
    return fTagName.IsEmpty() ? DefaultTagName() : fTagName;
}

XMLReference XMLElementImpl::GetParent() const {
    return fParent.IsValid() ? XMLReference(GetDataBase(this), fParent) : XMLReference();
}

XMLReference XMLElementImpl::GetNthChild(int32_t index) const {
    if (index < 0 || index >= GetChildCount())
        return XMLReference();
    return XMLReference(GetDataBase(this), fChildren[static_cast<size_t>(index)]);
}

// Gives -1 for a UID that is not a child, which GetNthChild in turn answers with an invalid
// reference.
int32_t XMLElementImpl::GetChildIndex(UID child) const {
    auto at = std::find(fChildren.begin(), fChildren.end(), child);
    return at == fChildren.end() ? -1 : static_cast<int32_t>(at - fChildren.begin());
}

WideString XMLElementImpl::GetAttributeNameAt(int32_t index) const {
    return index >= 0 && index < GetAttributeCount() ? fAttributes[static_cast<size_t>(index)].first : WideString();
}

// An empty result means either a missing attribute or one with an empty value; HasAttribute tells
// them apart.
WideString XMLElementImpl::GetAttributeValue(const WideString& name) const {
    for (const auto& [key, value] : fAttributes)
        if (key == name)
            return value;
    return WideString();
}

bool XMLElementImpl::HasAttribute(const WideString& name) const {
    return std::any_of(fAttributes.begin(), fAttributes.end(), [&](const auto& a) { return a.first == name; });
}

XMLContent XMLElementImpl::GetContent() const {
    XMLContent content = fContent;
    // A cell is looked up afresh by the element's UID, as the stored row and column may no longer
    // match the table. When no cell has the element the caller gets empty content, while fContent
    // itself stays as it was.
    if (content.kind == XMLContent::kCell &&
        !TableAccess::FindCellOfElement(GetDataBase(this), content.item, GetUID(this), &content.row, &content.column))
        content = XMLContent{};
    return content;
}

void XMLElementImpl::SetTag(UID tag, const WideString& name) {
    PreDirty();
    fTag = tag;
    fTagName = name;
}

void XMLElementImpl::SetContent(const XMLContent& content) {
    if (content == fContent)
        return;
    PreDirty();
    fContent = content;
}

// The same calls read and write, so their order is the stored layout and must not change on its
// own.
void XMLElementImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    DocStream::XferUID(stream, fTag);
    fTagName.ReadWrite(stream);
    DocStream::XferUID(stream, fParent);
    DocStream::XferUIDs(stream, fChildren);
    DocStream::XferList(stream, fAttributes, [](IPMStream* s, std::pair<WideString, WideString>& a) {
        a.first.ReadWrite(s);
        a.second.ReadWrite(s);
    });
    int32_t kind = fContent.kind;
    stream->XferInt32(kind);
    DocStream::XferUID(stream, fContent.item);
    stream->XferInt32(fContent.row);
    stream->XferInt32(fContent.column);
    // A number read from outside kNone to kCell becomes kNone, so the switch in WillDelete meets a
    // kind it knows.
    fContent.kind = kind >= XMLContent::kNone && kind <= XMLContent::kCell ? static_cast<XMLContent::Kind>(kind)
                                                                           : XMLContent::kNone;
}

void XMLElementImpl::WillDelete(DeleteContext& context) {
    Database* db = context.GetDataBase();
    const UID self = GetUID(this);
    // The loop runs over a copy, so a change to fChildren while a child is being deleted cannot
    // invalidate it.
    const std::vector<UID> children = fChildren;
    for (UID child : children)
        context.DeleteObject(child);
    // A parent that is going too can keep its list; one that stays must drop this UID or it would
    // point to a deleted child.
    if (fParent.IsValid() && !context.IsBeingDeleted(fParent))
        if (InterfacePtr<IIDXMLElement> parent = Query<IIDXMLElement>(db, fParent); parent)
            parent->RemoveChild(self);
    if (!fContent.item.IsValid() || context.IsBeingDeleted(fContent.item))
        return;
    switch (fContent.kind) {
        case XMLContent::kItem:
        case XMLContent::kTable:
            // The item may refer to another element by now, so its reference is cleared just when
            // it still names this one.
            if (InterfacePtr<IXMLReferenceData> data = Query<IXMLReferenceData>(db, fContent.item);
                data && data->GetReference().GetUID() == self)
                data->SetReference(XMLReference());
            break;
        case XMLContent::kText:
            if (StoryImpl* story = TextAccess::GetStory(db, fContent.item); story)
                story->RemoveElementMarkers(self);
            break;
        case XMLContent::kCell:
            TableAccess::ClearCellElement(db, fContent.item, self);
            break;
        case XMLContent::kNone:
            break;
    }
}

// Runs on the copy, whose fields still hold the source's UIDs; each link is swapped here for the
// UID of the matching copy.
void XMLElementImpl::DidCopy(CopyContext& context) {
    PreDirty();
    std::vector<UID> children;
    // Order is kept, and a child without a valid copy is dropped: children 5, 6 and 7 with no copy
    // of 6 leave two entries.
    for (UID child : fChildren)
        if (const UID copy = context.Copy(child); copy.IsValid())
            children.push_back(copy);
    fChildren = std::move(children);
    fParent = context.GetCopy(fParent);
    if (fContent.item.IsValid()) {
        fContent.item = context.GetCopy(fContent.item);
        // Content whose item was not copied is reset whole, so the copy does not claim the
        // source's item.
        if (!fContent.item.IsValid())
            fContent = XMLContent{};
    }
    // A UID has meaning only within its own database, so the tag needs a counterpart in the
    // target; within one database the copy shares the tag.
    if (context.IsCrossDatabase())
        fTag = XMLStructure::CopyTagInto(context.GetSource(), fTag, context.GetTarget());
}

void XMLTagImpl::Set(const WideString& name, int32_t colorIndex) {
    PreDirty();
    fName = name;
    fColor = colorIndex;
}

void XMLTagImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    fName.ReadWrite(stream);
    stream->XferInt32(fColor);
}

UID XMLTagListImpl::GetNthTag(int32_t index) const {
    return index >= 0 && index < GetTagCount() ? fTags[static_cast<size_t>(index)] : kInvalidUID;
}

// Compares exact names in list order, skipping UIDs that no longer answer as tags.
UID XMLTagListImpl::FindTag(const WideString& name) const {
    const Database* db = GetDataBase(this);
    for (UID tag : fTags)
        if (InterfacePtr<IXMLTag> t = Query<IXMLTag>(db, tag); t && t->GetTagName() == name)
            return tag;
    return kInvalidUID;
}

// Does not look for duplicates: of two tags with one name, FindTag returns the one added first.
void XMLTagListImpl::AddTag(UID tag) {
    PreDirty();
    fTags.push_back(tag);
}

void XMLTagListImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    DocStream::XferUIDs(stream, fTags);
}
