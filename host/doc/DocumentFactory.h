#pragma once

#include "host/core/PMString.h"
#include "host/db/UIDRef.h"
#include "host/doc/IPageSetupPrefs.h"

#include <cstdint>
#include <memory>
#include <string>

class Database;
class ObjectModel;

// New documents of the current session.
//
// A new document has the setup given; the layers "Pages" (the pages layer) and "Layer 1";
// the master "A-Master" (two pages when facing, else one) applied to every page; one
// section numbering from 1; the swatches "None", "Paper", "Black" and "Registration"; its
// pages one per spread, or in a facing document the first alone and then two per spread.
class DocumentFactory {
public:
    // The new document's root, added to the application and in front, with the after-new
    // responders told; the null reference for a setup out of range or without session.
    static UIDRef NewDocument(const PageSetup& setup, int32_t pageCount);
    // The same document, made in a database of its own that no application holds.
    static std::unique_ptr<Database> MakeDocument(const ObjectModel& model, const PageSetup& setup, int32_t pageCount,
                                                  std::string name);
    // "Untitled-N", with the smallest N no open document uses.
    static std::string UntitledName();
};
