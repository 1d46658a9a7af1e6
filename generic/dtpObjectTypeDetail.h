#pragma once

// The icon of one user type as the server sends it: the type's id, the icon's name and the
// icon file's bytes. The user interface shows these icons in its trees and task list.

#include "generic/dtpServiceResult.h"

#include <cstdio>
#include <string>
#include <vector>

class dtpObjectTypeDetail : public dtpServiceResult {
public:
    explicit dtpObjectTypeDetail(const std::wstring& statusText = std::wstring()) : dtpServiceResult(statusText) {}

    // "dtpObjectTypeDetail(<user type id>, <icon name>)" and a line end, in wide output.
    void dump(FILE* stream) const override;
    // "dtpObjectTypeDetail(<user type id>, <icon name>)".
    std::wstring toString() const override;

    std::wstring objectUserTypeID;
    std::wstring iconName;
    // Empty when the server sent no icon.
    std::vector<unsigned char> icon;
};
