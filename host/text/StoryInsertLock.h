#pragma once

#include "host/db/UID.h"

#include <vector>

class Database;

namespace StoryInsertLock {
// Whether one of the story's frames is locked in position or lies on a locked layer. The
// answer is kept with the objects it was read from (the frames, their items, the items and
// layers above them) and read again only when one of these or the frames themselves
// changed, so that asking before every edit of a story threaded through many frames costs
// what changed since, not a walk of every frame.
bool IsLocked(const Database* db, UID story, const std::vector<UID>& frames);
}  // namespace StoryInsertLock
