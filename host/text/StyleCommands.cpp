// The commands that make styles and style groups.

#include "host/cmd/IStringData.h"
#include "host/doc/DocAccess.h"
#include "host/doc/GenericCmdData.h"
#include "host/text/IStyleGroupManager.h"
#include "host/text/IStyleInfo.h"
#include "host/text/StyleImpls.h"
#include "host/text/TextCommand.h"
#include "host/text/TextImplIDs.h"
#include "host/text/TextStyles.h"

namespace {
// Tests the name a user gives one style or group, not a full path. U+E00B is refused because
// FullName puts it between the parts of a path: a style named "A", U+E00B, "B" would have the same
// full name as a style "B" inside group "A", and lookups could not tell them apart.
bool ValidName(const PMString& name) {
    for (char16_t c : name.GetUTF16())
        if (c == 0xE00B || c < 0x20)
            return false;
    // An empty name passes the loop, as there is nothing to test in it, and is turned down here.
    return !name.IsEmpty() && name.CharCount() <= 1000;
}

// The full name a member named so gets in the group (invalid: the top).
PMString FullName(const InterfacePtr<IStyleGroupManager>& manager, UID group, const PMString& name) {
    if (!group.IsValid())
        return name;
    PMString full = manager->GetFullName(group);
    // Must build the same string as Join in StyleImpls.cpp, because the manager compares full
    // names as whole strings. Group "Body" and name "First" give "Body", U+E00B, "First".
    full.Append(PMString(std::u16string(1, char16_t(0xE00B)), false));
    full.Append(name);
    return full;
}

// A new style of the kind, named and set up by the command's style data (IStyleInfo), in
// the group of IUIDData (none: at the top) of the document of the item list. The new
// style is the command's item list.
template <IStyleInfo::StyleType Type>
class CreateStyleCmd : public TextCommand {
public:
    using TextCommand::TextCommand;
    PMString CreateName() override {
        return Name(Type == IStyleInfo::kParagraphStyle ? "New Paragraph Style" : "New Character Style");
    }
    void Do() override {
        Database* db = GetItemDataBase();
        InterfacePtr<IStyleInfo> info = QueryOn<IStyleInfo>(this);
        InterfacePtr<IStyleGroupManager> manager = TextStyles::QueryManager(db, Type);
        if (!manager || !info)
            return (void)Fail(kBadItemListError, "New Style: no document");
        const PMString name = info->GetName();
        if (!ValidName(name))
            return (void)Fail(kStyleNameError, "New Style: no name, or one with a control character");
        const UID group = GetData<IUIDData>().GetUID();
        // Having IStyleGroup is not enough, as paragraph and character styles have separate trees.
        // GetFullName walks only this manager's tree and returns an empty string for a group it
        // does not find there, so a group of the other kind is refused.
        if (group.IsValid() && (!Query<IStyleGroup>(db, group) || manager->GetFullName(group).IsEmpty()))
            return (void)Fail(kBadItemListError, "New Style: not a group of these styles");
        const PMString fullName = FullName(manager, group, name);
        // Has to run before the default styles are made. A name already taken is an error here,
        // while a name that only appears through EnsureDefaultStyles counts as success below.
        if (manager->FindByName(fullName).IsValid())
            return (void)Fail(kStyleNameError, "New Style: a style of that name exists");
        // A document's first style brings its root and default styles; asking for one of
        // those by name gives it.
        TextStyles::EnsureDefaultStyles(db);
        // The first lookup found nothing, so a hit now is a style that EnsureDefaultStyles has
        // just added. It is returned as it is, without the attributes and links of the command's
        // data.
        if (const UID made = manager->FindByName(fullName); made.IsValid()) {
            SetItemList(UIDList(UIDRef(db, made)));
            return;
        }
        const UID basedOn = info->GetBasedOn();
        InterfacePtr<IStyleInfo> base = Query<IStyleInfo>(db, basedOn);
        // No base at all is allowed; a given base must be a style of the same kind.
        if (basedOn.IsValid() && (!base || base->GetStyleType() != Type))
            return (void)Fail(kBadItemListError, "New Style: it cannot be based on that");
        const UID style = TextStyles::NewStyle(db, Type, name, basedOn, info->GetAttributes(), group);
        if (!style.IsValid())
            return (void)Fail(kStyleNameError, "New Style: the style cannot be made");
        // NewStyle takes no next style, so the link is set on the finished style.
        Query<IStyleInfo>(db, style)->SetNextStyle(info->GetNextStyle());
        SetItemList(UIDList(UIDRef(db, style)));
    }
};

// A new group of styles of the kind the command's style data names, with its name, in the
// group of IUIDData (none: at the top).
class CreateStyleGroupCmd : public TextCommand {
public:
    using TextCommand::TextCommand;
    PMString CreateName() override { return Name("New Style Group"); }
    void Do() override {
        Database* db = GetItemDataBase();
        InterfacePtr<IStyleInfo> info = QueryOn<IStyleInfo>(this);
        // The kind comes from the data here, not from a template parameter, so one class serves
        // both trees. Without data the manager stays null, and the single test below covers both
        // failures.
        InterfacePtr<IStyleGroupManager> manager =
            info ? TextStyles::QueryManager(db, info->GetStyleType()) : InterfacePtr<IStyleGroupManager>();
        if (!manager)
            return (void)Fail(kBadItemListError, "New Style Group: no document");
        const PMString name = info->GetName();
        if (!ValidName(name))
            return (void)Fail(kStyleNameError, "New Style Group: no name, or one with a control character");
        const UID parent = GetData<IUIDData>().GetUID();
        if (parent.IsValid() && (!Query<IStyleGroup>(db, parent) || manager->GetFullName(parent).IsEmpty()))
            return (void)Fail(kBadItemListError, "New Style Group: not a group of these styles");
        // FindGroup looks at groups only, so a style and a group may share a full name; two groups
        // may not.
        if (manager->FindGroup(FullName(manager, parent, name)).IsValid())
            return (void)Fail(kStyleNameError, "New Style Group: a group of that name exists");
        // The group object exists on its own until AddToGroup lists it in the parent, or at the
        // top when the parent is invalid. Until then no walk of the tree can find it.
        const UID group = db->NewUID(kStyleGroupBoss);
        Query<IStyleGroup>(db, group)->SetName(name);
        manager->AddToGroup(group, parent);
        SetItemList(UIDList(UIDRef(db, group)));
    }
};
}  // namespace

void RegisterStyleCommands(ObjectModel& model) {
    model.RegisterImplementation(kStyleInfoDataImpl, "kStyleInfoDataImpl", &MakeImplementation<StyleInfoDataImpl>);
    const ImplementationID kUIDDataImpl{0x1CA1};
    // Shared by the three commands: the style information carries name, kind, links and
    // attributes, and the UID names the group the new object goes into.
    const std::vector<std::pair<PMIID, ImplementationID>> data = {{IID_ISTYLEINFO, kStyleInfoDataImpl},
                                                                  {IID_IUIDDATA, kUIDDataImpl}};
    RegisterTextCommandClasses(model, {
                                          {kCreateParaStyleCmdBoss, ImplementationID(0x1D4A), "kCreateParaStyleCmdBoss",
                                           &MakeImplementation<CreateStyleCmd<IStyleInfo::kParagraphStyle>>, data},
                                          {kCreateCharStyleCmdBoss, ImplementationID(0x1D4B), "kCreateCharStyleCmdBoss",
                                           &MakeImplementation<CreateStyleCmd<IStyleInfo::kCharacterStyle>>, data},
                                          {kCreateStyleGroupCmdBoss, ImplementationID(0x1D4C),
                                           "kCreateStyleGroupCmdBoss", &MakeImplementation<CreateStyleGroupCmd>, data},
                                      });
}
