#pragma once

// Watches a structure tree's selection: one selected object or asset shows its picture in the
// panel's preview, one attribute value its text; the preview frame comes and goes with the
// preview.

#include "host/core/HostImpl.h"
#include "host/ui/NodeID.h"
#include "host/ui/CDialogObserver.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"

#include <vector>

class inKARNWidget;
class PMString;

class inKARNTreeViewObserver : public HostImpl<IAttachingObserver> {
public:
    explicit inKARNTreeViewObserver(HostObject& owner) : HostImpl<IAttachingObserver>(owner) {}

    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;
    void AutoAttach() override;
    void AutoDetach() override;

    // The user's choice of rows: shown whole, or taken back and told.
    void choose();
    void handleSelectionChanged();
    void doPreview(inKARNWidget& preview, const PMString& path);

private:
    // The rows whose choice the panes show.
    std::vector<NodeID> fShownSelection;
};

// The panel that holds the observed tree: its outermost view's.
class MyPanelControlDataAdaptor : public ObserverIPanelControlDataAdaptor {
public:
    explicit MyPanelControlDataAdaptor(inKARNTreeViewObserver* observer);
};
