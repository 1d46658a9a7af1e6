/*
 * Finds, creates, copies and resolves paragraph and character styles, which a document's workspace
 * keeps in one manager per type. Making or copying a style first ensures that the database has its
 * root and default styles, since new styles fall back on the root. Copying between databases
 * matches styles by full name and brings along missing parents and groups. Resolving an attribute
 * goes from local overrides through chains of based-on styles.
 */
#include "host/text/TextStyles.h"

#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/text/TextIDs.h"

namespace TextStyles {

// Any type other than character style gets the paragraph manager. The result is null without a
// database or when the workspace lacks the manager, so callers test it. Passing on the result of
// forget() moves the reference into the base-typed pointer.
InterfacePtr<IStyleGroupManager> QueryManager(const Database* db, IStyleInfo::StyleType type) {
    if (!db)
        return {};
    const UIDRef workspace = DocAccess::GetDocWorkspace(db);
    if (type == IStyleInfo::kCharacterStyle)
        return InterfacePtr<IStyleGroupManager>(Query<ICharStyleGroupManager>(workspace).forget());
    return InterfacePtr<IStyleGroupManager>(Query<IParaStyleGroupManager>(workspace).forget());
}

namespace {
bool Exists(const Database* db, UID style) {
    return style.IsValid() && Query<IStyleInfo>(db, style);
}

// The new style belongs to no group yet; the caller has to add it to the manager.
UID MakeStyle(Database* db, IStyleInfo::StyleType type, const PMString& name, UID basedOn,
              const TextAttributes& attributes) {
    const UID style = db->NewUID(kStyleBoss);
    InterfacePtr<IStyleInfo> info = Query<IStyleInfo>(db, style);
    if (!info)
        return kInvalidUID;
    info->SetName(name);
    info->SetStyleType(type);
    info->SetBasedOn(basedOn);
    info->SetAttributes(attributes);
    return style;
}
}  // namespace

// Can be called repeatedly: each part is made only if the recorded UID leads to no style. The
// paragraph root comes before the default style, which is based on it.
void EnsureDefaultStyles(Database* db) {
    InterfacePtr<IStyleGroupManager> para = QueryManager(db, IStyleInfo::kParagraphStyle);
    InterfacePtr<IStyleGroupManager> chars = QueryManager(db, IStyleInfo::kCharacterStyle);
    if (!para || !chars)
        return;
    if (!Exists(db, para->GetRootStyleUID())) {
        const UID root = MakeStyle(db, IStyleInfo::kParagraphStyle,
                                   PMString(IStyleGroupManager::kRootParagraphStyleName, false), kInvalidUID, {});
        para->AddToGroup(root, kInvalidUID);
        para->SetRootStyleUID(root);
    }
    if (!Exists(db, para->GetDefaultStyleUID())) {
        const PMString name(IStyleGroupManager::kDefaultParagraphStyleName, false);
        // A style that already bears the default name is adopted as it is, not made a second time.
        UID basic = para->FindByName(name);
        if (!basic.IsValid()) {
            TextAttributes attributes;
            attributes.Set(kTextAttrPointSizeBoss, kDefaultPointSize);
            basic = MakeStyle(db, IStyleInfo::kParagraphStyle, name, para->GetRootStyleUID(), attributes);
            para->AddToGroup(basic, kInvalidUID);
        }
        para->SetDefaultStyleUID(basic);
    }
    if (!Exists(db, chars->GetRootStyleUID())) {
        const UID root = MakeStyle(db, IStyleInfo::kCharacterStyle,
                                   PMString(IStyleGroupManager::kRootCharacterStyleName, false), kInvalidUID, {});
        chars->AddToGroup(root, kInvalidUID);
        chars->SetRootStyleUID(root);
        // Characters have no separate default style: the root serves as both.
        chars->SetDefaultStyleUID(root);
    }
}

UID NewStyle(Database* db, IStyleInfo::StyleType type, const PMString& name, UID basedOn,
             const TextAttributes& attributes, UID group) {
    InterfacePtr<IStyleGroupManager> manager = QueryManager(db, type);
    if (!manager || name.IsEmpty())
        return kInvalidUID;
    // Has to run before the root is read below, or a new database would have none to offer as the
    // fallback parent.
    EnsureDefaultStyles(db);
    if (!basedOn.IsValid())
        basedOn = manager->GetRootStyleUID();
    const UID style = MakeStyle(db, type, name, basedOn, attributes);
    if (style.IsValid())
        manager->AddToGroup(style, group);
    return style;
}

PMString GetFullName(const Database* db, UID style) {
    InterfacePtr<IStyleInfo> info = Query<IStyleInfo>(db, style);
    if (!info)
        return PMString();
    InterfacePtr<IStyleGroupManager> manager = QueryManager(db, info->GetStyleType());
    return manager ? manager->GetFullName(style) : PMString();
}

// Cuts at each separator, so n separators give n + 1 parts, some perhaps empty. An empty name
// gives one empty part, never an empty vector.
std::vector<std::u16string> SplitFullName(const std::u16string& fullName) {
    std::vector<std::u16string> parts(1);
    for (char16_t c : fullName) {
        if (c == 0xE00B)
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    return parts;
}

namespace {
UID CopyInto(const Database* source, UID style, Database* target, int depth) {
    InterfacePtr<IStyleInfo> info = Query<IStyleInfo>(source, style);
    // The limit ends the recursion when based-on links form a loop. The caller one level up then
    // gets kInvalidUID as the parent, and NewStyle puts the root in its place.
    if (!info || depth > 32)
        return kInvalidUID;
    const IStyleInfo::StyleType type = info->GetStyleType();
    InterfacePtr<IStyleGroupManager> from = QueryManager(source, type);
    InterfacePtr<IStyleGroupManager> to = QueryManager(target, type);
    if (!from || !to)
        return kInvalidUID;
    EnsureDefaultStyles(target);
    // Roots are matched by role, not by name; EnsureDefaultStyles has just made sure that the
    // target has one.
    if (style == from->GetRootStyleUID())
        return to->GetRootStyleUID();
    const PMString fullName = from->GetFullName(style);
    // A style of the same full name in the target wins, and its attributes stay as they are there.
    if (const UID found = to->FindByName(fullName); found.IsValid())
        return found;
    // The parent is copied first because the new style needs its UID in the target.
    const UID basedOn =
        info->GetBasedOn().IsValid() ? CopyInto(source, info->GetBasedOn(), target, depth + 1) : kInvalidUID;
    // Make the groups of the full name that the target lacks.
    const std::vector<std::u16string> parts = SplitFullName(fullName.GetUTF16());
    UID group;
    std::u16string groupName;
    // Stops before the last part, which is the style's own name. For the parts A, B, C it looks up
    // A, then A and B joined by the separator, and makes a missing group inside the one before;
    // the style C then goes into group B.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        groupName += (i ? std::u16string(1, char16_t(0xE00B)) : std::u16string()) + parts[i];
        UID existing = to->FindGroup(PMString(groupName, false));
        if (!existing.IsValid()) {
            existing = target->NewUID(kStyleGroupBoss);
            if (InterfacePtr<IStyleGroup> made = Query<IStyleGroup>(target, existing); made)
                made->SetName(PMString(parts[i], false));
            to->AddToGroup(existing, group);
        }
        group = existing;
    }
    return NewStyle(target, type, info->GetName(), basedOn, info->GetAttributes(), group);
}

// Walks up the based-on chain, and the nearest style that sets the attribute decides. The bound of
// 32 styles ends a walk through links that form a loop.
std::optional<double> FromStyle(const Database* db, UID style, ClassID attribute) {
    for (int depth = 0; style.IsValid() && depth < 32; ++depth) {
        InterfacePtr<IStyleInfo> info = Query<IStyleInfo>(db, style);
        if (!info)
            return std::nullopt;
        if (std::optional<double> value = info->GetAttributes().Get(attribute))
            return value;
        style = info->GetBasedOn();
    }
    return std::nullopt;
}
}  // namespace

UID CopyStyleInto(const Database* source, UID style, Database* target) {
    if (!source || !target)
        return kInvalidUID;
    // Within one database the UID is already right, even if no such style exists.
    if (source == target)
        return style;
    return CopyInto(source, style, target, 0);
}

// Anything set on the character side outranks the paragraph side: with 9 in the character style
// and 12 as a paragraph override, the result is 9.
std::optional<double> Resolve(const Database* db, const TextFormat& paragraph, const TextFormat& character,
                              ClassID attribute) {
    if (std::optional<double> v = character.overrides.Get(attribute))
        return v;
    if (std::optional<double> v = FromStyle(db, character.style, attribute))
        return v;
    if (std::optional<double> v = paragraph.overrides.Get(attribute))
        return v;
    return FromStyle(db, paragraph.style, attribute);
}

double PointSize(const Database* db, const TextFormat& paragraph, const TextFormat& character) {
    const std::optional<double> size = Resolve(db, paragraph, character, kTextAttrPointSizeBoss);
    // Sizes of 0 or less, or above 10000, are replaced by the default, as is a missing one. NaN
    // fails the comparisons and ends up there too.
    return size && *size > 0 && *size <= 10000 ? *size : kDefaultPointSize;
}

}  // namespace TextStyles
