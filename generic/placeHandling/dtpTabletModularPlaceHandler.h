#pragma once

// Placement for tablet layouts, whose show-detail and hide-detail buttons switch the detail
// view of the handler placing meanwhile. Only the registry of active handlers is here: the
// button actions ask it for the detail view, and no placement registers a handler yet, so
// buttons keep their show state.

#include "generic/dtpPageItem.h"

#include <memory>
#include <vector>

class dtpTabletModularPlaceHandler {
public:
    // The detail view a handler placed.
    struct DetailViewRecord {
        std::unique_ptr<dtpPageItem> pageItem;
    };

    // The handlers placing meanwhile, the latest last; not owned.
    static std::vector<dtpTabletModularPlaceHandler*> sActiveTabletHandlers;

    // The detail view of the latest active handler; none when there is no handler or it
    // placed no detail view.
    static const dtpPageItem* getDetailView();

    std::unique_ptr<DetailViewRecord> fDetailView;
};
