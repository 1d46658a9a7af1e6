#pragma once

// The host's own walk of the items a group or a page holds, for the place elements and
// notes: text frames and graphic frames, groups (multi-state objects and buttons among
// them) where asked for, never tables, in the host's child order.

#include "host/db/UIDRef.h"

#include <vector>

namespace inKARNPageItemMembers {

// The text and graphic members of the items, with the members of nested groups in their
// place.
std::vector<UIDRef> textAndGraphicItems(const std::vector<UIDRef>& items);
// The text and graphic members of a group, also those inside nested groups.
std::vector<UIDRef> textAndGraphicMembers(const UIDRef& group);
// The direct text, graphic and group members of a group.
std::vector<UIDRef> directMembers(const UIDRef& group);

}  // namespace inKARNPageItemMembers
