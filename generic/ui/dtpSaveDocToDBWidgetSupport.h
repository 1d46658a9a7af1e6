#pragma once

// What a save of the front document to the server may be, which kind and parent are offered
// first, and the save data a confirmed dialog leaves for the save that follows it. The host
// half (inKARNSaveDocToDBWidgetSupport) binds it to the document, the choice drop-down and
// the structure tree; the data live in statics because the save runs after the modal dialog
// that chose them has gone.

#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/ui/dtpIntPath.h"
#include "generic/dtpPageItemIDData.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class dtpObjectDetail;

class dtpSaveDocToDBWidgetSupport {
public:
    using DataChoice = dtpKARNDocDataHolder::DataChoice;

    virtual dtpKARNDocDataHolder getKARNDocDataHolder() const = 0;
    virtual std::map<dtpPageItemIDData, dtpKARNPageItemDataHolder> getPageItemDataHolders() const = 0;
    // Page index to the planned page's object ID; empty for a page without one.
    virtual std::map<int, std::wstring> getPageToPlanMap() const = 0;
    virtual void clearDataChoice() = 0;
    // The new entry's index.
    virtual int addDataChoice(DataChoice choice) = 0;
    virtual void selectDataChoice(int index) = 0;
    // Expands the structure tree along the path, the last object becoming its selection.
    virtual void showStructureObject(const std::vector<dtpObjectDetail>& path) = 0;
    virtual bool isValidChoiceOption(DataChoice choice) const;
    virtual bool isDocumentOpen() const = 0;
    // The choice of the drop-down's selected entry.
    virtual DataChoice getDataChoice() const = 0;
    // Layer name to the version IDs of the items placed on it.
    virtual std::map<std::wstring, std::set<std::wstring>> getLayerVersionUsage() const = 0;
    virtual void getTemplateSizes(dtpKARNDocDataHolder& holder) const = 0;
    virtual std::vector<dtpPagePlanState> refreshPagePlanState() = 0;
    // The one selected node's path in the structure tree; empty unless exactly one is selected.
    virtual dtpIntPath getTreeFirstSelection() const = 0;

    void buildChoiceList();
    void setDataChoiceSelection();
    void setStructureSelection();
    dtpKARNObjectRef getPublicationForVersion(const std::wstring& versionID) const;
    DataChoice getDataChoice(int index) const;
    // Every version used on the layers belongs to the publication above the node.
    bool samePublication(const dtpIntPath& path) const;
    void getEntryStateFromDataChoice(bool& templateSizes, bool& closeAndDelete, bool& planStates) const;

    static void resetSaveData();
    static void setSaveData(DataChoice choice, const dtpKARNObjectRef& parent, bool closeAndDelete);

    static DataChoice sDataChoice;
    static dtpKARNObjectRef sParentRef;
    static bool sCloseAndDelete;
    static dtpKARNDocDataHolder sDocDataHolder;
    static std::vector<dtpPagePlanState> sPagePlanStates;
    // The section whose plan states were read last, the reader that read them, and whether that
    // read failed: the save asks again through the same reader rather than link every page.
    static dtpKARNObjectRef sPlanStateSection;
    static unsigned long sPlanStateReader;
    static bool sPlanStatesUnread;
    // Set by a confirmed dialog alone: without it nothing is saved.
    static bool sDoSave;

protected:
    ~dtpSaveDocToDBWidgetSupport() = default;

private:
    void selectChoice(DataChoice choice);
    // The first path to the object when the server answers one whose first element is OK.
    static std::vector<std::vector<dtpObjectDetail>> pathsTo(const dtpKARNDocDataHolder& data,
                                                             const dtpKARNObjectRef& object);

    std::map<int, DataChoice> fChoices;
};
