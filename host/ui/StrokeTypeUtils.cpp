/*
 * Offers a fixed table of stroke types in a drop-down list and turns the user's choice back into a
 * class and a UID. FillStrokeTypeList stores the listed types in fFilled under the list's pointer,
 * and GetSelectedStrokeType uses the selected index to look into that stored copy. A list
 * therefore has to be filled before its choice can be read, and ReleaseStrokeTypeList ends the
 * pairing.
 */
#include "host/ui/IStrokeTypeUtils.h"

#include "host/core/InterfacePtr.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"

#include <string_view>

std::vector<StrokeTypeInfo> StrokeTypeUtils::GetStrokeTypes(IActiveContext*) const {
    // The host's own types in the order its stroke panel lists them. The later ones come
    // from a newer generation of strokers, whose classes lie above 0xFFFF.
    const struct {
        std::string_view name;
        uint32_t strokeClass;
    } kTypes[] = {
        {"Solid", kSolidStrokeTypeClass.Get()},
        {"Dashed", 0x5A2A},
        {"Dotted", 0x5A2C},
        {"Thick - Thin", 0x5A31},
        {"Thin - Thick", 0x5A32},
        {"Wavy", 0x1A4E1},
        {"Straight Hash", 0x1A4E5},
    };
    std::vector<StrokeTypeInfo> types;
    types.reserve(std::size(kTypes));
    for (const auto& type : kTypes) types.push_back({PMString(type.name), ClassID(type.strokeClass), kInvalidUID});
    return types;
}

bool StrokeTypeUtils::FillStrokeTypeList(IControlView* list, IActiveContext* context, ClassID strokeClass, UID uid) {
    InterfacePtr<IStringListControlData> entries(list, IID_ISTRINGLISTCONTROLDATA);
    InterfacePtr<IDropDownListController> choice(list, IID_IDROPDOWNLISTCONTROLLER);
    if (!entries || !choice) return false;
    std::vector<StrokeTypeInfo> types = GetStrokeTypes(context);
    entries->Clear();
    // Stays -1 when no entry matches both class and UID, so nothing is selected. The table lists
    // each type with kInvalidUID, so any other UID matches none.
    int32_t selected = -1;
    for (std::size_t i = 0; i < types.size(); ++i) {
        entries->AddString(types[i].name);
        if (selected < 0 && types[i].strokeClass == strokeClass && types[i].uid == uid)
            selected = static_cast<int32_t>(i);
    }
    choice->Select(selected, false);
    // Replaces the types of an earlier fill, so the stored positions keep matching the strings
    // just added.
    fFilled[list] = std::move(types);
    return true;
}

bool StrokeTypeUtils::GetSelectedStrokeType(const IControlView* list, ClassID& strokeClass, UID& uid) const {
    const auto filled = fFilled.find(list);
    if (filled == fFilled.end()) return false;
    InterfacePtr<IDropDownListController> choice(list, IID_IDROPDOWNLISTCONTROLLER);
    const int32_t selected = choice ? choice->GetSelected() : -1;
    // On every false return the caller's strokeClass and uid are left as they were.
    if (selected < 0 || static_cast<std::size_t>(selected) >= filled->second.size()) return false;
    strokeClass = filled->second[static_cast<std::size_t>(selected)].strokeClass;
    uid = filled->second[static_cast<std::size_t>(selected)].uid;
    return true;
}

void StrokeTypeUtils::ReleaseStrokeTypeList(IControlView* list) {
    // A list not filled here, or already released, is left untouched.
    if (fFilled.erase(list) == 0) return;
    InterfacePtr<IDropDownListController> choice(list, IID_IDROPDOWNLISTCONTROLLER);
    if (choice) choice->Select(-1, false);
    InterfacePtr<IStringListControlData> entries(list, IID_ISTRINGLISTCONTROLDATA);
    if (entries) entries->Clear();
}
