#pragma once

// The icon files the user-interface plug-in brings (GIF and PNG), built into it from the
// files of indesign/uiPlugin/icons, which indesign/uiPlugin/make-icons.py draws.

#include <string>
#include <string_view>
#include <vector>

struct dtpUIBuiltInIconFile {
    std::string name;  // the file name, as the server facade registers it
    std::string_view text;
};

// In file-name order.
const std::vector<dtpUIBuiltInIconFile>& dtpUIBuiltInIconFiles();
