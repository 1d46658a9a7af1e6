#pragma once

// A plug-in's menu actions, one a line of an ".actions" resource file:
//
//     # comment
//     action 0xa7b90 component 0xa7b21 menu "Main:inKARN:Connect..." label "0xa7b00kConnectKey"
//
// the action ID, the implementation ID of the action component that does it, the menu path
// (menus and entry separated by colons; a pop-up menu's path starts with the pop-up's name)
// and the localisation key of the entry's text. Action IDs are unique across the plug-ins.
//
//     dynamicmenu 0xa7b8f component 0xa7b4f menu "PopupName"
//
// names a dynamic menu (IDynamicMenu.h): its implementation, the action component its
// entries are done by (optional; it may come from a plug-in loaded later) and the menu it
// adds entries to.

#include "host/core/TypedID.h"

#include <string>
#include <string_view>
#include <vector>

struct ActionResource {
    ActionID id;
    ImplementationID component;
    std::string menu;
    std::string label;
    std::string file;
    int32_t line = 0;
};

struct DynamicMenuResource {
    ImplementationID menu;
    ImplementationID component;  // invalid when not given
    std::string name;            // the menu it adds to
    std::string file;
    int32_t line = 0;
};

namespace ActionResources {
// False with the fault ("FILE: line N: what") when a line is malformed or gives an action
// ID twice.
bool Parse(const std::string& file, std::string_view text, std::vector<ActionResource>& actions, std::string& fault,
           std::vector<DynamicMenuResource>* menus = nullptr);
}  // namespace ActionResources
