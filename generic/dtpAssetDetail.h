#pragma once

// One asset of a server object as the server reports it (a picture, a document file kept as
// an asset, a link): its name, the reference type through which it is reached, the referenced
// object and version, its content, edit date, path, size and transformation link. Assets
// order and compare by reference type, object, name and relative path only: two reports of
// the same asset with other content, version, date or size are the same asset.

#include "generic/dtpAttribID.h"
#include "generic/dtpKARNObjectRef.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class dtpAssetDetail {
public:
    dtpAssetDetail() = default;

    // Negative, 0 or positive: reference types, then objects, then names, then relative
    // paths (texts by character code, a prefix before the longer text).
    int compare(const dtpAssetDetail& other) const;

    bool operator<(const dtpAssetDetail& other) const { return compare(other) < 0; }
    bool operator==(const dtpAssetDetail& other) const { return compare(other) == 0; }
    bool operator!=(const dtpAssetDetail& other) const { return compare(other) != 0; }

    // Name, reference type id, object id, object type id, version, relative path, flag ("true"
    // or "false"), text, width, height and transformation, each followed by ", "; sizes with
    // six significant digits. The cell text of an asset and part of attribute value texts.
    std::wstring toString() const;

    std::wstring name;
    dtpAttribID referenceType;
    std::vector<std::uint8_t> content;
    dtpKARNObjectRef object;
    std::wstring objectVersion;
    std::tm editDate{};
    std::wstring relativePath;
    bool flag = true;
    std::wstring text;
    double width = 0;
    double height = 0;
    std::wstring transformation;
};
