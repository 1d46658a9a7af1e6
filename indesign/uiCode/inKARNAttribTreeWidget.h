#pragma once

// The wrapper of an attribute tree view that dialogs and panels hold: it keeps the tree's
// place data while active, answers what the selected rows are in the model, and, through its
// view adaptor, lets the attribute tree controller empty and rebuild the tree when the user
// logs in again or changes context.

#include "generic/ui/dtpTreeView.h"
#include "host/core/InterfacePtr.h"
#include "indesign/logicCode/IinKARNPlaceData.h"
#include "indesign/uiCode/inKARNTreeViewWidget.h"

#include <memory>
#include <vector>

class inKARNAttribTreeWidget : public inKARNTreeViewWidget {
public:
    // The tree view the controller drives.
    class ViewAdaptor : public dtpTreeView {
    public:
        explicit ViewAdaptor(inKARNAttribTreeWidget& widget) : fWidget(widget) {}
        void emptyTree() override { fWidget.emptyTree(); }
        void buildTree() override { fWidget.changeRoot(true); }

    private:
        inKARNAttribTreeWidget& fWidget;
    };

    using inKARNTreeViewWidget::inKARNTreeViewWidget;
    using inKARNTreeViewWidget::getSelectedNodes;
    ~inKARNAttribTreeWidget() override;

    void activate(const inKARNPanelControlDataAdaptor& adaptor) override;
    void deactivate() override;

    // Made by the holder once, after the first activation; the wrapper owns it from then on.
    void setViewAdaptor(std::unique_ptr<ViewAdaptor> adaptor) { fViewAdaptor = std::move(adaptor); }
    ViewAdaptor* getViewAdaptor() const { return fViewAdaptor.get(); }
    // The place data of the tree-view widget; null while inactive.
    IinKARNPlaceData* getPlaceData() const { return fPlaceData.get(); }

    // The model paths of the selected rows, in the selection's order.
    std::vector<dtpIntPath> getSelectedNodes() const;
    bool isPriceNumberNeeded() const;
    bool isReferenceSourceAllowed() const;

private:
    InterfacePtr<IinKARNPlaceData> fPlaceData;
    std::unique_ptr<ViewAdaptor> fViewAdaptor;
};
