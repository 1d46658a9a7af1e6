#pragma once

// How code written without the host reaches the publication view. The view itself comes
// later; until then these answer for a view that was never opened, unless a stand-in view
// has been put in its place.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpKARNObjectRef.h"

#include <vector>

class dtpKARNPublicationViewUtils {
public:
    // The selected node's object when it is an object node; empty otherwise.
    static dtpKARNObjectRef getSelection();
    // Opens the view and expands and selects the node at the end of the object path (the path
    // without its top element).
    static void gotoObject(const std::vector<dtpObjectDetail>& path);

    // What the view answers; a stand-in takes the view's place while it is set.
    class View {
    public:
        virtual ~View() = default;
        virtual dtpKARNObjectRef selection() = 0;
        virtual void gotoObject(const std::vector<dtpObjectDetail>& path) = 0;
    };
    // The caller keeps the view alive while it is set; null (and a process reset) removes it.
    static void setView(View* view);
};
