#pragma once

#include "host/core/HostImpl.h"
#include "host/doc/ObjectLifecycle.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/IXMLTagList.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// An element. When it goes, its children go with it and it leaves its parent; what it
// tagged loses it (a text element's markers leave the story, its text stays). A copy
// copies its children; a copy into another document takes the tag of the same name there.
class XMLElementImpl : public HostPersistImpl<IIDXMLElement>, public ObjectLifecycle {
public:
    using HostPersistImpl<IIDXMLElement>::HostPersistImpl;

    XMLReference GetXMLReference() const override;
    WideString GetTagString() const override;
    UID GetTagUID() const override { return fTag; }
    XMLReference GetParent() const override;
    int32_t GetChildCount() const override { return static_cast<int32_t>(fChildren.size()); }
    XMLReference GetNthChild(int32_t index) const override;
    int32_t GetChildIndex(UID child) const override;
    int32_t GetAttributeCount() const override { return static_cast<int32_t>(fAttributes.size()); }
    WideString GetAttributeNameAt(int32_t index) const override;
    WideString GetAttributeValue(const WideString& name) const override;
    bool HasAttribute(const WideString& name) const override;
    XMLContent GetContent() const override;

    void SetTag(UID tag, const WideString& name) override;
    void SetParentUID(UID parent) override;
    void InsertChild(UID child, int32_t index) override;
    void RemoveChild(UID child) override;
    void SetAttribute(const WideString& name, const WideString& value) override;
    void RemoveAttribute(const WideString& name) override;
    void SetContent(const XMLContent& content) override;

    void ReadWrite(IPMStream* stream, ImplementationID) override;
    void WillDelete(DeleteContext& context) override;
    void DidCopy(CopyContext& context) override;

protected:
    virtual WideString DefaultTagName() const { return WideString(); }

private:
    // What the element's list of children, parent and attributes go through, each kept by
    // undo as it is: the root's and a story's element hold long lists of children.
    class ChildMove;
    class ParentChange;
    class AttributeValueChange;
    class AttributePresenceChange;

    UID fTag;
    WideString fTagName;
    UID fParent;
    std::vector<UID> fChildren;
    std::vector<std::pair<WideString, WideString>> fAttributes;
    XMLContent fContent;
};

// The document's root element, on the document object: tagged "Root" until retagged.
class RootXMLElementImpl : public XMLElementImpl {
public:
    using XMLElementImpl::XMLElementImpl;

protected:
    WideString DefaultTagName() const override { return WideString(u"Root"); }
};

class XMLTagImpl : public HostPersistImpl<IXMLTag> {
public:
    using HostPersistImpl<IXMLTag>::HostPersistImpl;
    WideString GetTagName() const override { return fName; }
    int32_t GetColorIndex() const override { return fColor; }
    void Set(const WideString& name, int32_t colorIndex) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    WideString fName;
    int32_t fColor = 0;
};

class XMLTagListImpl : public HostPersistImpl<IXMLTagList> {
public:
    using HostPersistImpl<IXMLTagList>::HostPersistImpl;
    int32_t GetTagCount() const override { return static_cast<int32_t>(fTags.size()); }
    UID GetNthTag(int32_t index) const override;
    UID FindTag(const WideString& name) const override;
    void AddTag(UID tag) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    std::vector<UID> fTags;
};
