#pragma once

// Page pickup from the publication view: the pages of a document the user chooses are picked
// up onto the plans from the selected planned page onwards, with the versions of the picked
// document's layers mapped onto the plan's.

#include <cstdint>

class IActiveContext;

class inKARNUIPagePickup {
public:
    // The first pair goes to the page of that index of the front document, each further pair
    // to the next page. The picked document is closed again in every case.
    static void pickup(IActiveContext* context, int32_t startPage);
};
