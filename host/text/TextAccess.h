#pragma once

#include "host/core/InterfacePtr.h"
#include "host/db/UID.h"
#include "host/db/UIDRef.h"

class Database;
class StoryImpl;

// Lookups the text model's implementations and commands share.
namespace TextAccess {
// The story's implementation; null for anything else.
StoryImpl* GetStory(const Database* db, UID story);
// The story a multi-column item shows; invalid when none.
UID GetFrameStory(const Database* db, UID frame);
// The multi-column item of a text frame (the spline or the item itself); invalid when none.
UID GetColumnItem(const Database* db, UID frame);
// The spline of a multi-column item; invalid when none.
UID GetSpline(const Database* db, UID columnItem);
// The document's root element (the document object); the null reference without one.
UIDRef GetRootElement(const Database* db);
// Adds the story to its document's story list (nothing when it is there).
void ListStory(Database* db, UID story);
void UnlistStory(Database* db, UID story);
}  // namespace TextAccess
