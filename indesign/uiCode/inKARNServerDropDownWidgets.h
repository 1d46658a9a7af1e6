#pragma once

// Drop-down lists that fill themselves: the server's contexts and workspaces, which select
// the current version's and rebuild after every login or reload (DbConnectionChange), and
// the paragraph styles of the front document.

#include "generic/dtpContextID.h"
#include "generic/dtpSubjectObserver.h"
#include "generic/dtpWorkspaceID.h"
#include "indesign/uiCode/inKARNControlWidgets.h"

#include <string>

class inKARNContextDropDownWidget : public inKARNDropDownListWidget, public Observer {
public:
    // The first entry, when not empty, stands before the contexts (such as "none").
    inKARNContextDropDownWidget(WidgetID widgetID, std::wstring firstEntry);
    ~inKARNContextDropDownWidget() override;

    void activate(const inKARNPanelControlDataAdaptor& adaptor) override;
    void buildList();
    void selectContextID(const dtpContextID& context, bool notify);
    dtpContextID getSelectedContextID() const;
    void update(Subject* subject) override;

private:
    std::wstring fFirstEntry;
};

class inKARNWorkspaceDropDownWidget : public inKARNDropDownListWidget, public Observer {
public:
    inKARNWorkspaceDropDownWidget(WidgetID widgetID, std::wstring firstEntry);
    ~inKARNWorkspaceDropDownWidget() override;

    // Takes effect at the next buildList.
    void setHideTerminatedWorkspaces(bool hide) { fHideTerminated = hide; }
    void activate(const inKARNPanelControlDataAdaptor& adaptor) override;
    void buildList();
    dtpWorkspaceID getSelectedWorkspaceID() const;
    void update(Subject* subject) override;

private:
    std::wstring fFirstEntry;
    bool fHideTerminated = false;
};

class inKARNParaStyleDropDownWidget : public inKARNDropDownListWidget {
public:
    using inKARNDropDownListWidget::inKARNDropDownListWidget;
    // The styles in the order the front document (or, without one, the application) keeps
    // them; nothing is selected afterwards.
    void buildList();
};
