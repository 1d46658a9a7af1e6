#pragma once

#include "host/db/UID.h"
#include "host/text/TextChars.h"

class Database;

// What the story needs of its tables, kept apart from the table model's headers.
namespace TableAccess {
// Tells a table (and its frames) the story and index of its anchor.
void SyncAnchor(Database* db, UID table, UID story, TextIndex index);
}  // namespace TableAccess

namespace TableAccess {
// The anchor address of the cell the element tags; false when no cell of the table has it.
bool FindCellOfElement(const Database* db, UID table, UID element, int32_t* row, int32_t* column);
// Forgets the element of the cell it tags.
void ClearCellElement(Database* db, UID table, UID element);
}  // namespace TableAccess

namespace TableAccess {
// The story of a table; invalid when it has none.
UID GetStory(const Database* db, UID table);
// A cell's text in its story: from its first character to its end character (included).
bool GetCellTextRange(const Database* db, UID table, int32_t row, int32_t column, TextIndex* start, TextIndex* end);
}  // namespace TableAccess
