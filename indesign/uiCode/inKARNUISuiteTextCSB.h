#pragma once

// The concrete suite of text selections (an insertion point or a range, also inside a table
// cell): the selected range or the whole table, whether a template tag may be made over the
// range, whether it lies in a server table, and page-item data bound to the frames of the
// story.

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

using inKARNUISuiteTextSelectionExt = SelectionExt<inKARNUISuiteTextCSB>;
