#pragma once

// The publication view panel as the rest of the plug-in reaches it: emptying and rebuilding
// its tree, its selection, revealing an object in it, the pages of the documents that show a
// plan, and the names of the objects its planned-page cells show. Every operation finds the
// panel's widgets afresh; when the panel was never made, those that need it do nothing.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpKARNObjectRef.h"

#include <set>
#include <string>
#include <vector>

class IinKARNLogicDocCmd;

class dtpKARNPublicationViewUtils {
public:
    static void emptyTree();
    // Rebuilds the tree from its root and shows the current publication and version; empties
    // the object-name cache.
    static void createView();

    // The selected node's object; empty when nothing or no object node is selected.
    static dtpKARNObjectRef getSelection();
    static dtpObjectDetail getSelectionPlan();
    static dtpObjectDetail getSelectionActual();
    static bool selectionIsPage();
    static dtpKARNObjectRef getSelectionParent();
    // Shows the panel, opens the nodes down the path (from the top of the publication structure
    // to the object) and selects the object; an alert names the object when it is not found.
    static void gotoObject(const std::vector<dtpObjectDetail>& path);

    // The page number a planned page's name begins with; 0 when it begins with none.
    static int getPageNumberForPlannedPage(const dtpObjectDetail& plannedPage);
    // The number of the front document's first page that shows the plan; -1 when none does.
    static int getPagePlanMountedOn(const dtpObjectDetail& plannedPage);
    // The same for the document of the facade, for a plan that the document still holds
    // something of. A page keeps its plan's mark after the plan is unmounted; the plan counts as
    // mounted only while the document holds something mounted from it, which is what an unmount
    // takes away.
    static int getPagePlanItemsMountedOn(IinKARNLogicDocCmd& document, const std::wstring& planID);
    static void frontDocumentChanged();
    // Scrolls every open document that shows the plan to its first page showing it.
    static void scrollDocumentsToPageForPlan(const dtpKARNObjectRef& plan);

    // The object-name cache of the planned-page cells: names fetched in one request for every
    // reference not yet cached; plan notes, cell texts and objects the server does not return
    // are named by their ID.
    static void loadObjectNames(const std::set<dtpKARNObjectRef>& objects);
    static std::wstring getObjectName(const dtpKARNObjectRef& object);
    static void clearObjectNames();

    // What a stand-in view answers in place of the panel, while it is set.
    class View {
    public:
        virtual ~View() = default;
        virtual dtpKARNObjectRef selection() = 0;
        virtual void gotoObject(const std::vector<dtpObjectDetail>& path) = 0;
    };
    // The caller keeps the view alive while it is set; null (and a process reset) removes it.
    static void setView(View* view);
};
