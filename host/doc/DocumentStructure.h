#pragma once

#include "host/core/PMString.h"
#include "host/db/UID.h"
#include "host/doc/ISection.h"
#include "host/doc/ISwatch.h"
#include "host/doc/PMRect.h"

#include <cstdint>
#include <vector>

class Database;

// Makes the parts of a document. Each change is announced like any other, so inside a
// command it is undone with the command; on a database of its own (a document being
// made) nothing is recorded.
namespace DocumentStructure {
// How a new page is set up.
struct PageSettings {
    bool ownSize = false;  // otherwise the page follows the document setup
    PMReal width = 0;
    PMReal height = 0;
    PMReal margins[4] = {36, 36, 36, 36};  // left, top, right, bottom
    std::vector<PMReal> columns;
    bool horizontalColumns = false;
    UID master;
};

// The document setup's margins and columns.
PageSettings DefaultPageSettings(const Database* db);
// Size, margins, columns and master of an existing page.
PageSettings PageSettingsLike(const Database* db, UID page);

// A spread (or master spread) with its pages layer and a spread layer for every user
// layer, inserted into its list at the index (-1: at the end). It has no pages yet.
UID NewSpread(Database* db, bool master, int32_t index);
UID NewPage(Database* db, UID spread, int32_t position, const PageSettings& pageSettings);
// A document layer at the index of the layer list (-1: on top), with a spread layer on
// every spread and master spread.
UID NewLayer(Database* db, const PMString& name, bool userLayer, bool visible, bool locked, int32_t index);
UID NewSection(Database* db, const SectionSettings& settings);
UID NewMasterSpread(Database* db, const PMString& prefix, const PMString& name, int32_t pageCount);
UID NewSwatch(Database* db, const PMString& name, const SwatchColor& color);
}  // namespace DocumentStructure
