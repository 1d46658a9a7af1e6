#pragma once

// The concrete suite of layout selections (page items selected with the selection tool):
// which template data the selected frames take, their page-item data and its status tint,
// and whether they may be edited. A text frame stands for every frame of its story.

#include "indesign/uiCode/inKARNUISuiteCSB.h"

class inKARNUISuiteLayoutCSB : public inKARNUISuiteCSB {
public:
    explicit inKARNUISuiteLayoutCSB(HostObject& owner) : inKARNUISuiteCSB(owner) {}

    bool canApplyinKARNTemplateTextFrameData() override;
    bool canApplyinKARNTemplateAssetFrameData() override;
    bool canApplyinKARNTemplateGroupFrameData() override;
    bool canApplyinKARNTemplateActiveItemData() override;
    void getinKARNPageItemData(dtpKARNPageItemDataHolder& holder) override;
    int32_t applyinKARNPageItemData(const dtpKARNPageItemDataHolder& holder) override;
    bool canGetTextSelection() override { return false; }
    void getTextSelection(bool, UIDRef&, int64_t&, int64_t&) override {}
    bool isGotoSelectionPossible() override;
    void getSelectionProperties(bool wholeTable, UIDRef& ref, int64_t& start, int64_t& end) override;
    bool canEdit() override;
    UIDList getTemplateTarget() const override;

    // Editable when its own lock allows it, else when it has locked descendants and all of
    // them are editable.
    bool getCanEdit(const UIDRef& item) const;

protected:
    // The data, then the fill tint of its status record.
    int32_t applyTo(const UIDList& target, const dtpKARNPageItemDataHolder& holder) override;
};

using inKARNUISuiteLayoutSelectionExt = SelectionExt<inKARNUISuiteLayoutCSB>;
