#pragma once

// What is mounted in one plan cell, as the mounted-items list shows it.

#include "generic/dtpPageItemIDData.h"

#include <set>
#include <string>

class dtpMountedItemsModel {
public:
    dtpMountedItemsModel() = delete;

    struct MountedItems {
        // The placed object's identifier.
        std::wstring name;
        // Where the mount came from, as the user reads it.
        std::wstring mountSource;
        bool locked = false;
        bool selected = false;
        std::set<dtpPageItemIDData> items;
    };
};
