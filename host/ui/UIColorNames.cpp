/*
 * Keeps the fixed colour names in one list that callers share by reference.
 */
#include "host/ui/UIColorNames.h"

const std::vector<std::string>& UIColorNames::All() {
    // Built on the first call and kept until program exit, so returned references stay valid
    // between calls.
    static const std::vector<std::string> names = {
        "Light Blue", "Red",      "Green",     "Blue",       "Yellow",      "Magenta",    "Cyan",
        "Gray",       "Black",    "Orange",    "Dark Green", "Teal",        "Tan",        "Brown",
        "Violet",     "Gold",     "Dark Blue", "Pink",       "Lavender",    "Brick Red",  "Olive Green",
        "Peach",      "Burgundy", "Grass Green", "Ochre",    "Purple",      "Light Gray", "Charcoal",
        "Grid Blue",  "Grid Orange", "Fiesta", "Light Olive", "Lipstick",   "Cute Teal",  "Sulphur",
        "Grid Green", "White"};
    return names;
}
