#pragma once

// The concrete suite of table selections (selected cells): page-item data bound to the table
// itself, and whether it is a server table.

#include "indesign/uiCode/inKARNUISuiteCSB.h"

class inKARNUISuiteTableCSB : public inKARNUISuiteCSB {
public:
    explicit inKARNUISuiteTableCSB(HostObject& owner) : inKARNUISuiteCSB(owner) {}

    void getinKARNPageItemData(dtpKARNPageItemDataHolder& holder) override;
    int32_t applyinKARNPageItemData(const dtpKARNPageItemDataHolder& holder) override;
    bool isGotoSelectionPossible() override;
    void getSelectionProperties(bool wholeTable, UIDRef& ref, int64_t& start, int64_t& end) override;
    bool canEdit() override;
    bool isVarelTable() const override;
    UIDList getTemplateTarget() const override;
};
