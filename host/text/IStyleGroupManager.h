#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/db/UID.h"
#include "host/text/TextIDs.h"

#include <string>
#include <vector>

// The paragraph styles (IID_IPARASTYLEGROUPMANAGER) or the character styles
// (IID_ICHARSTYLEGROUPMANAGER) of a document, on its workspace, in groups. A style's full
// name is the names of its groups and its own, joined by U+E00B; a style at the top has
// its own name as full name.
//
// Every document gets its root styles, "[No Paragraph Style]" and "[None]", and its
// default paragraph style "[Basic Paragraph]" (based on the root, 12 points) with its
// first story or style; new text takes the default style.
class IStyleGroupManager : public IPMUnknown {
public:
    static constexpr const char* kRootParagraphStyleName = "[No Paragraph Style]";
    static constexpr const char* kDefaultParagraphStyleName = "[Basic Paragraph]";
    static constexpr const char* kRootCharacterStyleName = "[None]";

    // Invalid until the document's first story or style.
    virtual UID GetRootStyleUID() const = 0;
    virtual UID GetDefaultStyleUID() const = 0;
    // The style of that full name; the invalid UID when none.
    virtual UID FindByName(const PMString& fullName) const = 0;
    // The full name of a style or group of this manager; empty for another object.
    virtual PMString GetFullName(UID style) const = 0;
    // Every style, group by group in order, depth first.
    virtual std::vector<UID> GetStyles() const = 0;
    // The styles and groups at the top, in order.
    virtual const std::vector<UID>& GetRootChildren() const = 0;
    // The group (invalid: the top) whose full name this is; invalid when none.
    virtual UID FindGroup(const PMString& fullName) const = 0;

    // ---- Changes, made by the style commands.
    // Adds a style or group to a group (invalid: the top), at the end.
    virtual void AddToGroup(UID member, UID group) = 0;
    virtual void SetRootStyleUID(UID style) = 0;
    virtual void SetDefaultStyleUID(UID style) = 0;
};

// A group of styles: a name and its members (styles and groups) in order.
class IStyleGroup : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISTYLEGROUP;

    virtual PMString GetName() const = 0;
    virtual void SetName(const PMString& name) = 0;
    virtual const std::vector<UID>& GetMembers() const = 0;
    virtual void AddMember(UID member) = 0;
};

class IParaStyleGroupManager : public IStyleGroupManager {
public:
    static constexpr PMIID kIID = IID_IPARASTYLEGROUPMANAGER;
};
class ICharStyleGroupManager : public IStyleGroupManager {
public:
    static constexpr PMIID kIID = IID_ICHARSTYLEGROUPMANAGER;
};
