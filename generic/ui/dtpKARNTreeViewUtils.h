#pragma once

// How code written without the host reaches the structure panel: static functions that the
// host layer defines, each finding the panel itself and doing nothing when there is none (it
// was never opened).

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/ui/dtpNodeValue.h"

#include <string>
#include <vector>

class dtpKARNTreeViewUtils {
public:
    // Empties the panel's tree view.
    static void emptyTree();
    // Shows the tree anew from the model (a new root is fetched when the model is empty) and
    // the current version in the caption.
    static void createView();
    // Copies of the selected nodes' values, in the tree's selection order.
    static std::vector<dtpNodeValue> getSelected();
    // When a node is selected: the holder's template context and workspace become the current
    // version's, its object the first selected node's. With no selection it is left alone.
    static void getFirstSelection(dtpKARNPageItemDataHolder& holder);
    // As above, and the first selected node's user type (empty for values, assets and tables).
    static void getFirstSelection(dtpKARNPageItemDataHolder& holder, std::wstring& userType);
    // The objects from the root down to the first selected node; empty with no selection.
    static void getFirstObjectSelectionPath(std::vector<dtpKARNObjectRef>& refs);
    // Reveals the object a page item is bound to, when the server finds exactly one.
    static void search(const dtpKARNPageItemDataHolder& holder);
    // Opens the panel and reveals the object at the end of the path.
    static void gotoObject(const std::vector<dtpObjectDetail>& path);
    static void showObject(const std::vector<dtpKARNObjectRef>& path);
    // Lists the template documents of the template folder in the panel's drop-down.
    static void buildTemplateDropDown();

    // What a stand-in for the panel's tree answers; while one is set, the selected nodes and
    // gotoObject are its, so that code using the panel can be tried without the host.
    class Panel {
    public:
        virtual ~Panel() = default;
        // The selected nodes' values, in the tree's selection order.
        virtual std::vector<dtpNodeValue> selected() = 0;
        virtual void gotoObject(const std::vector<dtpObjectDetail>& path) = 0;
    };
    // The caller keeps the stand-in alive while it is set; null (and a process reset)
    // removes it.
    static void setPanel(Panel* panel);
};
