#pragma once

// The concrete suites of selections inside stories: text (an insertion point or a range, also
// inside a table cell) and table (selected cells). Both bind page-item data to what holds the
// selection (the frames of the story, the table) and tell whether the table is a server
// table, marked by an element whose tag names "KARNTABLE".

#include "indesign/uiCode/inKARNUISuiteCSB.h"

class inKARNUISuiteTextCSB : public inKARNUISuiteCSB {
public:
    explicit inKARNUISuiteTextCSB(HostObject& owner) : inKARNUISuiteCSB(owner) {}

    bool canApplyinKARNTemplateTextFrameData() override;
    void getinKARNPageItemData(dtpKARNPageItemDataHolder& holder) override;
    int32_t applyinKARNPageItemData(const dtpKARNPageItemDataHolder& holder) override;
    bool canGetTextSelection() override;
    // With the whole-table flag inside a table: the table, -1 and -1. Otherwise the graphic
    // frame of the frame that shows the range start, and the range.
    void getTextSelection(bool wholeTable, UIDRef& ref, int64_t& start, int64_t& end) override;
    bool canCreateTextTag() override;
    void getCreateTextTag(UIDRef& ref, int64_t& start, int64_t& end) override;
    bool canSetSelectedText() override;
    void setSelectedText(int64_t start, int64_t end) override;
    bool isGotoSelectionPossible() override;
    void getSelectionProperties(bool wholeTable, UIDRef& ref, int64_t& start, int64_t& end) override;
    bool canEdit() override;
    bool isVarelTable() const override;
    UIDList getTemplateTarget() const override;
};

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

using inKARNUISuiteTextSelectionExt = SelectionExt<inKARNUISuiteTextCSB>;
