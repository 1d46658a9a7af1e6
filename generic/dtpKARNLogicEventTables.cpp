// The table events of dtpKARNLogicEvent: what they publish is host-independent.

#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNLogicEventPublished.h"

#include "generic/dbInterface/dtpFilteredTable.h"

void dtpKARNLogicEvent::beforeTableMount(dtpTable& table) {
    // The observers see the table through this view for the length of the raise only.
    dtpFilteredTable view(table);
    raiseTableEvent(BeforeTableMountEvent, nullptr, &view, -1);
    // A set mount flag is carried back to the caller's table; a zero leaves a flag set earlier as
    // it was.
    if (view.unfilteredTable.scriptMountPlugin != 0) table.scriptMountPlugin = 1;
}

void dtpKARNLogicEvent::performTableMountPlugin(dtpPageItem* item, dtpFilteredTable& table) {
    raiseTableEvent(PerformTableMountPluginEvent, item, &table, -1);
}

void dtpKARNLogicEvent::afterSetRowData(dtpPageItem* item, unsigned long row) {
    raiseTableEvent(AfterSetRowDataEvent, item, nullptr, static_cast<long>(row));
}

// Starts from a copy of the published state, so everything but the page item, table and row stays
// as it is for the observers.
void dtpKARNLogicEvent::raiseTableEvent(Event event, dtpPageItem* item, dtpFilteredTable* table, long row) {
    Published state = published();
    state.pageItem = item;
    state.table = table;
    state.row = row;
    raise(event, state);
}
