#pragma once

// The designer's main action, shown on the sample price list: a copy of the document is opened
// through the document adapter and updated from the server in a command sequence; then a new
// short description of one product is written to the server and the document updated again,
// with that product's frame before and after. Every update prints the frames, its counts and the
// getObjectList calls it made.

#include "generic/dtpContextID.h"
#include "generic/dtpWorkspaceID.h"

#include <filesystem>
#include <string>

struct DocumentUpdateDemo {
    // The document file to copy and open.
    std::filesystem::path document;
    // Where the copy goes.
    std::filesystem::path workFolder;
    // Where the product is written.
    dtpContextID context;
    dtpWorkspaceID workspace;
    // The product whose short description the demo rewrites, and the text it writes.
    std::wstring product = L"P-1002";
    std::wstring shortDescription = L"Light and nimble on fast, rocky trails";

    // 0 when both updates succeeded with one getObjectList each and the product's frame
    // changed; else 1, with the reason on standard error.
    int run() const;
};
