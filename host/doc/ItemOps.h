#pragma once

#include "host/db/UID.h"
#include "host/doc/PMMatrix.h"

#include <cstdint>

class CopyContext;
class Database;

// Moving and copying page items between parents.
namespace ItemOps {
// Makes the item a child of the new parent at the index (-1: in front), keeping its
// position relative to its spread's origin (for an item outside spreads, to its root).
void Reparent(Database* db, UID item, UID parent, int32_t index);
// Makes the item an item without parent, keeping its place on the pasteboard.
void Detach(Database* db, UID item);
// Moves the item by an offset in pasteboard points.
void Translate(Database* db, UID item, PMReal dx, PMReal dy);
// Copies the item (with what it owns) under the target parent of the context's target
// database: the copy keeps its position relative to its spread's origin and is then moved
// by the offset. With the invalid parent the copy has none and keeps its pasteboard place.
UID CopyItem(CopyContext& context, UID item, UID targetParent, PMPoint offset, int32_t index = -1);
}  // namespace ItemOps
