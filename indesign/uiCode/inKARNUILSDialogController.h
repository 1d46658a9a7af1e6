#pragma once

// The line styles dialog: the front document's table line styles, one row each, with the four
// table-wide insets; buttons add a style, delete the selected ones and load the styles of
// another document. Everything is edited on a process-wide working copy, which goes back into
// the document only when the dialog is confirmed, so that Cancel leaves the document as it was.

#include "generic/dtpLineStyleMap.h"
#include "host/core/HostImpl.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/ITreeView.h"
#include "indesign/uiCode/inKARNUIListTreeDialogController.h"

#include <cstdint>
#include <string>
#include <vector>

class inKARNUILSDialogController : public inKARNUIListTreeDialogController {
public:
    using inKARNUIListTreeDialogController::inKARNUIListTreeDialogController;

    void InitializeDialogFields(IActiveContext* context) override;
    WidgetID ValidateDialogFields(IActiveContext*) override { return kDefaultWidgetId; }
    void ApplyDialogFields(IActiveContext* context, WidgetID widget) override;
    void UserCancelled() override {}

    int32_t getNodeType() const override;
    std::size_t getNumChildren() const override;
    // Each row's own observer fills it.
    bool applyNodeIDToWidget(const NodeID&, IControlView*, int32_t) override { return true; }

    void buildColourList();
    void initTree();
    void importLineStyles(const dtpLineStyleMap& styles);

    // The working copy and the colour names every colour drop-down offers; both are loaded
    // anew by each opening.
    static dtpLineStyleMap fLineStyleMap;
    static std::vector<std::wstring> fColourList;
};

class inKARNUILSDialogObserver : public CDialogObserver {
public:
    explicit inKARNUILSDialogObserver(HostObject& owner) : CDialogObserver(owner) {}

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;

private:
    void newStyle();
    void deleteSelected();
    void loadStyles();
    void rebuildList();
    // Enables the delete button exactly while rows are selected.
    void enableDelete();
};

// One style's row: fills its widgets from the style of its index and writes each change back
// into the style whose name the row shows.
class inKARNUILSTreeViewNodeObserver : public HostImpl<IAttachingObserver> {
public:
    explicit inKARNUILSTreeViewNodeObserver(HostObject& owner) : HostImpl<IAttachingObserver>(owner) {}

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;

private:
    void fill();
};
