#pragma once

// The flat plan of one planned page as the publication view draws it: one cell per distinct
// cell ID of the plan's areas (and of the areas of the same plan as mounted on the front
// document), each with its kind, its texts (cell texts and the names of the mounted objects),
// whether it is on the plan for the shown variant, on the page, highlighted, selected, and
// whether the page's content differs from the plan. Cells are addressed by their position in
// cell-ID order; every getter answers its empty value past the end.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpPagePlan.h"
#include "generic/dtpCell.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpPlanMountRef.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class dtpKARNPlannedPageData {
public:
    enum CellType : int { kNone = 0, kText = 1, kAssetMount = 2, kOtherMount = 3, kPlanNote = 4 };

    class CellData {
    public:
        bool selected = false;
        bool highlighted = false;
        // Indices into the plan's cell areas, in plan order.
        std::vector<std::uint64_t> planCellIndices;
        // Indices into the cell areas of the same plan as mounted on the document.
        std::vector<std::uint64_t> pageCellIndices;
        // Versions the plan's mounts are filtered for, within the plan's own variants.
        std::set<std::wstring> planVariants;
        // Versions the mounted areas' mounts are filtered for.
        std::set<std::wstring> pageVariants;
        std::set<std::wstring> texts;
    };

    dtpKARNPlannedPageData() = default;
    dtpKARNPlannedPageData(const dtpKARNPlannedPageData&) = default;
    dtpKARNPlannedPageData& operator=(const dtpKARNPlannedPageData&) = default;
    virtual ~dtpKARNPlannedPageData() = default;

    virtual void setDocData(const dtpKARNDocDataHolder& docData);
    virtual void setPlan(const dtpObjectDetail& planDetail);
    virtual void setMountedPlans(const std::map<std::wstring, dtpPagePlan>& mountedPlans);
    // An empty base shows the variant as its own base.
    virtual void setVariant(const std::wstring& shown, const std::wstring& base);
    virtual void clearPage();
    virtual bool havePage() const;
    virtual int getCellCount() const;
    virtual dtpCell getCellInfo(int index) const;
    virtual std::set<int> getSelectedCells() const;
    virtual void setSelectedCell(int index);
    virtual void toggleCellSelected(int index);
    virtual std::vector<dtpPlanMountRef> getMounted(int index) const;
    // -1 out of range or for a cell that is only on the page.
    virtual int getPlanCell(int index) const;
    virtual bool cellOnPage(int index) const;
    virtual bool cellOnPlan(int index) const;
    virtual int getCellType(int index) const;
    virtual int getCellTextCount(int index) const;
    virtual std::wstring getCellText(int index, int n) const;
    virtual bool getCellIsDiff(int index) const;
    virtual bool getCellSelected(int index) const;
    virtual bool getCellHighlighted(int index) const;

    const dtpObjectDetail& getPlan() const { return fPlan; }
    const std::wstring& getShownVariant() const { return fShownVariant; }
    const std::wstring& getBaseVariant() const { return fBaseVariant; }

protected:
    void setupCells();

private:
    const CellData* cellAt(int index) const;
    const dtpPagePlan* mountedPlan() const;
    bool cellsMountsDiffer(const CellData& cell, const dtpPagePlan& mounted) const;

    dtpKARNDocDataHolder fDocData;
    // Sorted by cell ID (plain character order); kept as a vector so that an index reaches its
    // cell directly.
    std::vector<std::pair<std::wstring, CellData>> fCells;
    bool fHavePage = false;
    dtpObjectDetail fPlan;
    std::map<std::wstring, dtpPagePlan> fMountedPlans;
    std::wstring fShownVariant;
    std::wstring fBaseVariant;
};
