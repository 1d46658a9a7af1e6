/*
 * Keeps an ordered list of UIDs that share one database. Positions outside the list are tolerated:
 * lookup gives the invalid UID and removal does nothing.
 */
#include "host/db/UIDList.h"

UIDList::UIDList(const UIDRef& ref) : fDatabase(ref.GetDataBase()) {
    if (ref.GetUID().IsValid())
        fUIDs.push_back(ref.GetUID());
}

UID UIDList::At(int32_t index) const {
    return index >= 0 && index < Length() ? fUIDs[static_cast<size_t>(index)] : kInvalidUID;
}

// Linear search; with duplicates the first position wins.
int32_t UIDList::Location(UID uid) const {
    for (size_t i = 0; i < fUIDs.size(); ++i)
        if (fUIDs[i] == uid)
            return static_cast<int32_t>(i);
    return -1;
}

bool UIDList::Append(const UIDRef& ref) {
    // A list without a database adopts that of the reference; afterwards others are refused, even
    // once the list is emptied by Remove.
    if (!fDatabase)
        fDatabase = ref.GetDataBase();
    else if (ref.GetDataBase() != fDatabase)
        return false;
    fUIDs.push_back(ref.GetUID());
    return true;
}

void UIDList::Remove(int32_t index) {
    if (index >= 0 && index < Length())
        fUIDs.erase(fUIDs.begin() + index);
}
