#pragma once

// The abstract selection suite: what callers query from the selection manager. Each question
// goes to the concrete suites of the current selection, from the last to the first, and their
// answers are combined: "can" questions hold when one suite says so, "may" questions when none
// says no (also with no suite), reads and changes go to every suite, and page-item data is
// applied inside one command sequence, stopping at the first failure, which takes back the whole
// sequence and is told to the user.

#include "host/core/HostImpl.h"
#include "indesign/uiCode/IinKARNUISuite.h"

#include <functional>

class inKARNUISuiteASB : public HostImpl<IinKARNUISuite> {
public:
    explicit inKARNUISuiteASB(HostObject& owner) : HostImpl<IinKARNUISuite>(owner) {}
    ~inKARNUISuiteASB() override = default;

    bool canApplyinKARNTemplateTextFrameData() override;
    bool canApplyinKARNTemplateAssetFrameData() override;
    bool canApplyinKARNTemplateGroupFrameData() override;
    bool canApplyinKARNTemplateActiveItemData() override;
    void getinKARNPageItemData(dtpKARNPageItemDataHolder& holder) override;
    int32_t applyinKARNPageItemData(const dtpKARNPageItemDataHolder& holder) override;
    bool canGetTextSelection() override;
    void getTextSelection(bool wholeTable, UIDRef& ref, int64_t& start, int64_t& end) override;
    bool canCreateTextTag() override;
    void getCreateTextTag(UIDRef& ref, int64_t& start, int64_t& end) override;
    bool canSetSelectedText() override;
    void setSelectedText(int64_t start, int64_t end) override;
    bool isGotoSelectionPossible() override;
    void getSelectionProperties(bool wholeTable, UIDRef& ref, int64_t& start, int64_t& end) override;
    bool canEdit() override;
    bool isVarelTable() const override;
    bool canSetFrameIDTo(const std::wstring& frameID) override;
    bool isMarkedPlaceOf(const dtpKARNObjectRef& object) override;
    bool canMarkAsPlaceOf() override;
    void markAsPlaceOf(const dtpKARNObjectRef& object) override;
    bool isDeleteNoContentEnabled() override;
    bool isRectangularBox() override;
    bool isInsideGroup() override;

    // Changes each selected item's own page-item data by the change and stores it on every
    // item it changed, as one step; an item's other settings stay its own. The host's error
    // code, 0 on success.
    int32_t applyToEach(const std::function<void(dtpKARNPageItemDataHolder&)>& change);
};
