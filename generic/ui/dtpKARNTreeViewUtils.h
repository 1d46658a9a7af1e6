#pragma once

// How code written without the host reaches the structure panel: static functions that the
// host layer defines, each finding the panel itself and doing nothing when there is none.
// The panel's own views come later; until then these answer for a panel that was never
// opened, unless a stand-in panel has been put in its place.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpKARNPageItemDataHolder.h"

#include <string>
#include <vector>

class dtpKARNTreeViewUtils {
public:
    // When a node is selected: the holder's template context and workspace become the current
    // version's, its object the first selected node's. With no selection it is left alone.
    static void getFirstSelection(dtpKARNPageItemDataHolder& holder);
    // As above, and the first selected node's user type (empty for values, assets and tables).
    static void getFirstSelection(dtpKARNPageItemDataHolder& holder, std::wstring& userType);
    // Opens the panel and reveals the object at the end of the path.
    static void gotoObject(const std::vector<dtpObjectDetail>& path);

    // What the panel's tree answers; a stand-in takes the panel's place while it is set.
    class Panel {
    public:
        virtual ~Panel() = default;
        // The first selected node's object and user type; false with no selection.
        virtual bool firstSelection(dtpKARNObjectRef& object, std::wstring& userType) = 0;
        virtual void gotoObject(const std::vector<dtpObjectDetail>& path) = 0;
    };
    // The caller keeps the panel alive while it is set; null (and a process reset) removes it.
    static void setPanel(Panel* panel);
};
