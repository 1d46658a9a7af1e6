/*
 * Keeps styles and style groups as persistent objects and finds them by full names made of group
 * names and the style's own name. A manager lists only what is at the top level and each group
 * lists its own members, so lookups go down this tree through Walk. Full names are put together
 * during the walk and not stored, which means that renaming a group changes the full name of
 * everything below it. Setters call PreDirty before they touch a field, and each ReadWrite serves
 * both loading and saving, so the order of its calls is the stored layout.
 */
#include "host/text/StyleImpls.h"

#include "host/core/IPMStream.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocStream.h"
#include "host/text/TextStyles.h"

#include <algorithm>
#include <functional>

void StyleInfoImpl::SetName(const PMString& name, int32_t) {
    PreDirty();
    fName = name;
    // The name is the user's own text, so it must not be looked up as a key for translation.
    fName.SetTranslatable(false);
}

void StyleInfoImpl::SetNextStyle(UID style) {
    // Setting the same value again returns before PreDirty, so the object is not marked as changed
    // for nothing.
    if (style == fNext)
        return;
    PreDirty();
    fNext = style;
}

void StyleInfoImpl::SetBasedOn(UID style) {
    if (style == fBasedOn)
        return;
    PreDirty();
    fBasedOn = style;
}

void StyleInfoImpl::SetStyleType(StyleType type) {
    if (type == fType)
        return;
    PreDirty();
    fType = type;
}

void StyleInfoImpl::SetAttributes(const TextAttributes& attributes) {
    if (attributes == fAttributes)
        return;
    PreDirty();
    fAttributes = attributes;
}

void StyleInfoImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    DocStream::XferString(stream, fName);
    DocStream::XferUID(stream, fNext);
    DocStream::XferUID(stream, fBasedOn);
    // The enum travels as a 32-bit integer through a local variable. On loading, any value other
    // than kCharacterStyle becomes a paragraph style, so fType holds one of the two known kinds.
    int32_t type = fType;
    stream->XferInt32(type);
    fType = type == kCharacterStyle ? kCharacterStyle : kParagraphStyle;
    fAttributes.ReadWrite(stream);
}

void StyleGroupImpl::SetName(const PMString& name) {
    PreDirty();
    fName = name;
    fName.SetTranslatable(false);
}

void StyleGroupImpl::AddMember(UID member) {
    PreDirty();
    // Members are kept in the order they were added, which is also the order in which Walk visits
    // them.
    fMembers.push_back(member);
}

void StyleGroupImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    DocStream::XferString(stream, fName);
    DocStream::XferUIDs(stream, fMembers);
}

namespace {
// Calls visit(member, path) for every member below the list, depth first; the path holds
// the names of the enclosing groups. Stops when visit returns true.
bool Walk(const Database* db, const std::vector<UID>& members, std::vector<std::u16string>& path, size_t depth,
          const std::function<bool(UID, const std::vector<std::u16string>&, bool isGroup)>& visit) {
    // The top list has depth 0, so lists down to depth 64 are read and deeper ones are passed over
    // as if empty. The limit also ends the recursion if groups should contain each other in a
    // circle.
    if (depth > 64)
        return false;
    for (UID member : members) {
        if (InterfacePtr<IStyleGroup> group = Query<IStyleGroup>(db, member); group) {
            // The group is visited before its own name goes on the path, so a visitor sees the
            // enclosing groups only, just as it does for a style.
            if (visit(member, path, true))
                return true;
            path.push_back(group->GetName().GetUTF16());
            // Takes a copy, because GetMembers returns a reference into the group object and the
            // recursion should not depend on that list staying unchanged.
            const std::vector<UID> inner = group->GetMembers();
            const bool stop = Walk(db, inner, path, depth + 1, visit);
            // Comes before the test of stop, so that the path is restored on both ways out.
            path.pop_back();
            if (stop)
                return true;
        } else if (visit(member, path, false)) {
            return true;
        }
    }
    return false;
}

// Every group name is followed by the separator: path "A", "B" with name "C" gives A, U+E00B, B,
// U+E00B, C. With an empty path the result is the bare name.
std::u16string Join(const std::vector<std::u16string>& path, const std::u16string& name) {
    std::u16string full;
    for (const std::u16string& part : path) {
        full += part;
        full.push_back(static_cast<char16_t>(0xE00B));
    }
    return full + name;
}
}  // namespace

template <class Manager>
UID StyleGroupManagerImpl<Manager>::FindByName(const PMString& fullName) const {
    const Database* db = GetDataBase(this);
    UID found;
    std::vector<std::u16string> path;
    // Groups are passed over but still walked into, so a group with the wanted name is not
    // mistaken for a style. The first match in depth-first order wins, and without one the
    // returned UID stays invalid.
    Walk(db, fChildren, path, 0, [&](UID member, const std::vector<std::u16string>& p, bool isGroup) {
        if (isGroup)
            return false;
        InterfacePtr<IStyleInfo> info = Query<IStyleInfo>(db, member);
        if (info && Join(p, info->GetName().GetUTF16()) == fullName.GetUTF16()) {
            found = member;
            return true;
        }
        return false;
    });
    return found;
}

template <class Manager>
UID StyleGroupManagerImpl<Manager>::FindGroup(const PMString& fullName) const {
    const Database* db = GetDataBase(this);
    UID found;
    std::vector<std::u16string> path;
    Walk(db, fChildren, path, 0, [&](UID member, const std::vector<std::u16string>& p, bool isGroup) {
        InterfacePtr<IStyleGroup> group = isGroup ? Query<IStyleGroup>(db, member) : InterfacePtr<IStyleGroup>();
        if (group && Join(p, group->GetName().GetUTF16()) == fullName.GetUTF16()) {
            found = member;
            return true;
        }
        return false;
    });
    return found;
}

template <class Manager>
PMString StyleGroupManagerImpl<Manager>::GetFullName(UID style) const {
    const Database* db = GetDataBase(this);
    PMString name;
    std::vector<std::u16string> path;
    Walk(db, fChildren, path, 0, [&](UID member, const std::vector<std::u16string>& p, bool isGroup) {
        if (member != style)
            return false;
        if (isGroup) {
            if (InterfacePtr<IStyleGroup> group = Query<IStyleGroup>(db, member); group)
                name = PMString(Join(p, group->GetName().GetUTF16()), false);
        } else if (InterfacePtr<IStyleInfo> info = Query<IStyleInfo>(db, member); info) {
            name = PMString(Join(p, info->GetName().GetUTF16()), false);
        }
        // Stops at the object even if no name could be read from it. An empty result therefore
        // also answers whether something belongs to this tree, which the create commands rely on.
        return true;
    });
    return name;
}

template <class Manager>
std::vector<UID> StyleGroupManagerImpl<Manager>::GetStyles() const {
    std::vector<UID> styles;
    std::vector<std::u16string> path;
    Walk(GetDataBase(this), fChildren, path, 0, [&](UID member, const std::vector<std::u16string>&, bool isGroup) {
        if (!isGroup)
            styles.push_back(member);
        // Returning false throughout keeps the walk going, so the styles of all visited groups are
        // collected in tree order.
        return false;
    });
    return styles;
}

template <class Manager>
void StyleGroupManagerImpl<Manager>::AddToGroup(UID member, UID group) {
    // With a valid group the change belongs to the group object, so the manager is not marked as
    // changed. A valid UID that is not a group adds the member nowhere.
    if (group.IsValid()) {
        if (InterfacePtr<IStyleGroup> g = Query<IStyleGroup>(GetDataBase(this), group); g)
            g->AddMember(member);
        return;
    }
    this->PreDirty();
    fChildren.push_back(member);
}

template <class Manager>
void StyleGroupManagerImpl<Manager>::SetRootStyleUID(UID style) {
    // The base class depends on the template parameter, so its members are found only through
    // this->.
    this->PreDirty();
    fRoot = style;
}

template <class Manager>
void StyleGroupManagerImpl<Manager>::SetDefaultStyleUID(UID style) {
    this->PreDirty();
    fDefault = style;
}

template <class Manager>
void StyleGroupManagerImpl<Manager>::ReadWrite(IPMStream* stream, ImplementationID) {
    DocStream::XferUID(stream, fRoot);
    DocStream::XferUID(stream, fDefault);
    DocStream::XferUIDs(stream, fChildren);
}

// The member definitions are in this source file, so both versions have to be instantiated here; a
// manager for another interface would need its own line or fail to link.
template class StyleGroupManagerImpl<IParaStyleGroupManager>;
template class StyleGroupManagerImpl<ICharStyleGroupManager>;
