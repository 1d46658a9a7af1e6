#pragma once

// The save support bound to the host: the document of the dialog's context, its logic
// plug-in facade, the drop-down listing the kinds of save and the structure tree the parent
// is chosen in; and the save itself, run once the modal dialog has returned.

#include "generic/ui/dtpSaveDocToDBWidgetSupport.h"

class IActiveContext;
class IDocument;
class IinKARNLogicDocCmd;
class dtpKARNObjectRef;
class inKARNDropDownListWidget;
class inKARNStructureTreeWidget;

class inKARNSaveDocToDBWidgetSupport : public dtpSaveDocToDBWidgetSupport {
public:
    inKARNSaveDocToDBWidgetSupport(inKARNDropDownListWidget& choices, inKARNStructureTreeWidget& tree);
    inKARNSaveDocToDBWidgetSupport(const inKARNSaveDocToDBWidgetSupport&) = delete;
    inKARNSaveDocToDBWidgetSupport& operator=(const inKARNSaveDocToDBWidgetSupport&) = delete;

    dtpKARNDocDataHolder getKARNDocDataHolder() const override;
    std::map<dtpPageItemIDData, dtpKARNPageItemDataHolder> getPageItemDataHolders() const override;
    std::map<int, std::wstring> getPageToPlanMap() const override;
    void clearDataChoice() override;
    int addDataChoice(DataChoice choice) override;
    void selectDataChoice(int index) override;
    void showStructureObject(const std::vector<dtpObjectDetail>& path) override;
    bool isValidChoiceOption(DataChoice choice) const override;
    bool isDocumentOpen() const override { return fDocument != nullptr; }
    DataChoice getDataChoice() const override;
    using dtpSaveDocToDBWidgetSupport::getDataChoice;
    std::map<std::wstring, std::set<std::wstring>> getLayerVersionUsage() const override;
    void getTemplateSizes(dtpKARNDocDataHolder& holder) const override;
    std::vector<dtpPagePlanState> refreshPagePlanState() override;
    dtpIntPath getTreeFirstSelection() const override;
    virtual ~inKARNSaveDocToDBWidgetSupport();

    void setContext(IActiveContext* context);
    // Saves as the last confirmed dialog chose, once: true when nothing was to be saved.
    static bool performDTPSave(IDocument* document);

    // The first live support; the save dialog's observer reaches the support through it.
    static inKARNSaveDocToDBWidgetSupport* sInstance;

    // Reads the section's plan states, as the dialog does for the section chosen in its tree, as
    // the dialog's one reader of them.
    static void readPagePlanState(IinKARNLogicDocCmd& facade, const dtpKARNObjectRef& section);

private:
    // Whether the save has the plan states it links pages by: a read of them that failed is
    // asked again once.
    static bool planStatesRead(IinKARNLogicDocCmd& facade);
    // The facade of the document, referenced; null after an assertion.
    IinKARNLogicDocCmd* queryDocCmd(const char* function) const;

    IDocument* fDocument = nullptr;
    inKARNDropDownListWidget& fChoices;
    inKARNStructureTreeWidget& fTree;
};
