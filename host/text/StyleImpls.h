/*
 * Declares the objects that hold styles, style groups and the two style trees, together with a
 * light copy of the style information that commands carry as data. Styles, groups and managers are
 * persistent and refer to each other by UID only, so every link has to be resolved through the
 * database. The tree runs downwards, from a manager's top-level list through the member lists of
 * groups; neither a style nor a group records where it is placed.
 */
#pragma once

#include "host/core/HostImpl.h"
#include "host/text/IStyleGroupManager.h"
#include "host/text/IStyleInfo.h"

#include <vector>

class StyleInfoImpl : public HostPersistImpl<IStyleInfo> {
public:
    using HostPersistImpl<IStyleInfo>::HostPersistImpl;
    PMString GetName() const override { return fName; }
    // The flags have no effect here, nor in the command data below.
    void SetName(const PMString& name, int32_t flags) override;
    UID GetNextStyle() const override { return fNext; }
    void SetNextStyle(UID style) override;
    UID GetBasedOn() const override { return fBasedOn; }
    void SetBasedOn(UID style) override;
    StyleType GetStyleType() const override { return fType; }
    void SetStyleType(StyleType type) override;
    TextAttributes GetAttributes() const override { return fAttributes; }
    void SetAttributes(const TextAttributes& attributes) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    PMString fName;
    UID fNext;
    UID fBasedOn;
    // Also the kind that ReadWrite falls back to for an unknown stored value.
    StyleType fType = kParagraphStyle;
    TextAttributes fAttributes;
};

// The same information as a command's data.
class StyleInfoDataImpl : public HostImpl<IStyleInfo> {
public:
    using HostImpl<IStyleInfo>::HostImpl;
    PMString GetName() const override { return fName; }
    // A plain assignment is enough, as this object is not persistent and has no PreDirty to call.
    void SetName(const PMString& name, int32_t) override { fName = name; }
    UID GetNextStyle() const override { return fNext; }
    void SetNextStyle(UID style) override { fNext = style; }
    UID GetBasedOn() const override { return fBasedOn; }
    void SetBasedOn(UID style) override { fBasedOn = style; }
    StyleType GetStyleType() const override { return fType; }
    void SetStyleType(StyleType type) override { fType = type; }
    TextAttributes GetAttributes() const override { return fAttributes; }
    void SetAttributes(const TextAttributes& attributes) override { fAttributes = attributes; }

private:
    PMString fName;
    UID fNext;
    UID fBasedOn;
    // CreateStyleGroupCmd picks the tree from this value, so a group goes to the paragraph styles
    // unless the caller sets another kind.
    StyleType fType = kParagraphStyle;
    TextAttributes fAttributes;
};

class StyleGroupImpl : public HostPersistImpl<IStyleGroup> {
public:
    using HostPersistImpl<IStyleGroup>::HostPersistImpl;
    PMString GetName() const override { return fName; }
    void SetName(const PMString& name) override;
    // Refers to the group's own list, which AddMember may reallocate; copy it before doing
    // anything that can add members.
    const std::vector<UID>& GetMembers() const override { return fMembers; }
    void AddMember(UID member) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    PMString fName;
    std::vector<UID> fMembers;
};

// One implementation for both kinds of styles: the parameter only selects the interface, and the
// behaviour is the same.
template <class Manager>
class StyleGroupManagerImpl : public HostPersistImpl<Manager> {
public:
    using HostPersistImpl<Manager>::HostPersistImpl;
    UID GetRootStyleUID() const override { return fRoot; }
    UID GetDefaultStyleUID() const override { return fDefault; }
    UID FindByName(const PMString& fullName) const override;
    PMString GetFullName(UID style) const override;
    std::vector<UID> GetStyles() const override;
    const std::vector<UID>& GetRootChildren() const override { return fChildren; }
    UID FindGroup(const PMString& fullName) const override;
    void AddToGroup(UID member, UID group) override;
    void SetRootStyleUID(UID style) override;
    void SetDefaultStyleUID(UID style) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    // Root and default are separate links. Setting them does not put the style in the tree, which
    // is the work of AddToGroup.
    UID fRoot;
    UID fDefault;
    // Top level only; whatever is inside a group is listed by that group.
    std::vector<UID> fChildren;
};

using ParaStyleGroupManagerImpl = StyleGroupManagerImpl<IParaStyleGroupManager>;
using CharStyleGroupManagerImpl = StyleGroupManagerImpl<ICharStyleGroupManager>;
