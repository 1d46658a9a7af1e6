// The split events of dtpKARNLogicEvent: the page item of the raise is a part of a split
// template frame.

#include "generic/dtpKARNLogicEvent.h"

void dtpKARNLogicEvent::splitMountedItem(dtpPageItem* item) {
    raiseTableEvent(SplitMountedItemEvent, item, nullptr, -1);
}

void dtpKARNLogicEvent::splitRemainderItem(dtpPageItem* item) {
    raiseTableEvent(SplitRemainderItemEvent, item, nullptr, -1);
}
