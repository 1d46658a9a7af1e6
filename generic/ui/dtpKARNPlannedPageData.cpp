/*
 * Merges a page plan with the plan mounted on the page into one list of cells, keyed by cell ID,
 * and answers questions about those cells by list index. The setters store their input, and those
 * for the plan, the mounted plans and the variant then run setupCells, which rebuilds the whole
 * list. A plan has to be set first, because without one nothing is rebuilt and mounted plans are
 * dropped. The cells hold positions in the area lists of the two plans rather than copies, so the
 * getters look the areas up again, mostly taking the planned area before the mounted one.
 */
#include "generic/ui/dtpKARNPlannedPageData.h"

#include "indesign/uiCode/inKARNPublicationViewUtils.h"

#include <algorithm>

namespace {
bool planHolds(const std::vector<std::wstring>& list, const std::wstring& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// In areas of these two modes the variant filters of the mounts decide whether the area counts;
// modes 1 and 2 are decided without looking at the mounts.
bool isPlanMountMode(int mode) { return mode == 0 || mode == 3; }

// The first mount alone decides the kind. The area must have at least one mount, which both calls
// in getCellType check beforehand.
int planMountKind(const dtpPagePlan::CellArea& area) {
    static const std::wstring asset = L"Asset";
    return area.mounts.front().object.objectTypeID == asset ? dtpKARNPlannedPageData::kAssetMount
                                                            : dtpKARNPlannedPageData::kOtherMount;
}

// Orders by object and then by place object, so that two mount lists with the same content line up
// after sorting, whatever order they came in.
bool planMountLess(const dtpPagePlan::MountObject& a, const dtpPagePlan::MountObject& b) {
    const int byObject = a.object.compare(b.object);
    if (byObject != 0) return byObject < 0;
    return a.placeObject.compare(b.placeObject) < 0;
}

dtpCell planCellOf(const dtpPagePlan::CellArea& area) {
    return dtpCell(area.left, area.top, area.right, area.bottom, area.cellID);
}
}  // namespace

// Nothing is rebuilt here: the document is read only when getCellIsDiff compares place objects, so
// a new one takes effect at the next call.
void dtpKARNPlannedPageData::setDocData(const dtpKARNDocDataHolder& docData) { fDocData = docData; }

// Resets both variants, so a new plan starts out showing all of its areas. Mounted plans from
// earlier stay, but count only if one is filed under the new plan's object ID.
void dtpKARNPlannedPageData::setPlan(const dtpObjectDetail& planDetail) {
    fPlan = planDetail;
    fHavePage = true;
    setVariant(std::wstring(), std::wstring());
}

void dtpKARNPlannedPageData::setMountedPlans(const std::map<std::wstring, dtpPagePlan>& mountedPlans) {
    if (!fHavePage) return;
    // The caller may pass the member itself to force a rebuild; the copy is then skipped.
    if (&mountedPlans != &fMountedPlans) fMountedPlans = mountedPlans;
    setupCells();
}

// An empty base means no comparison: the base becomes the shown variant, so setupCells highlights
// nothing and keeps the mode 2 areas.
void dtpKARNPlannedPageData::setVariant(const std::wstring& shown, const std::wstring& base) {
    fShownVariant = shown;
    fBaseVariant = base.empty() ? shown : base;
    setupCells();
}

// Only the flag drops. The cells stay and the getters go on answering from them, while setupCells
// does nothing until the next setPlan.
void dtpKARNPlannedPageData::clearPage() { fHavePage = false; }

bool dtpKARNPlannedPageData::havePage() const { return fHavePage; }

// The pointer leads into fMountedPlans and must not be kept across setMountedPlans. Null means
// that nothing is filed under the current plan's ID.
const dtpPagePlan* dtpKARNPlannedPageData::mountedPlan() const {
    const auto found = fMountedPlans.find(fPlan.object.objectID);
    return found != fMountedPlans.end() ? &found->second : nullptr;
}

// Rebuilds fCells from both plans: planned areas first, then mounted ones, then the names of their
// objects. Areas with the same cell ID share one cell. The list is made anew, so selections are
// lost and indices or cell pointers from before no longer hold.
void dtpKARNPlannedPageData::setupCells() {
    if (!fHavePage) return;
    fCells.clear();
    std::map<std::wstring, CellData> cells;
    std::set<dtpKARNObjectRef> toName;
    std::map<std::wstring, std::set<dtpKARNObjectRef>> cellObjects;
    const dtpPagePlan& plan = fPlan.pagePlan;
    std::set<std::wstring> planVariantIDs;
    for (const dtpPagePlan::Variant& variant : plan.variants) planVariantIDs.insert(variant.versionObjectID);
    const bool sameVariant = fShownVariant == fBaseVariant;

    for (std::size_t i = 0; i < plan.cellAreas.size(); ++i) {
        const dtpPagePlan::CellArea& area = plan.cellAreas[i];
        // With no variant shown every planned area counts, whatever its mode, except that mode 2
        // below still asks for equal variants.
        bool onPlan = fShownVariant.empty();
        bool highlight = false;
        std::wstring text;
        std::set<std::wstring> areaVariants;
        if (area.mode == 1) {
            text = area.text;
            onPlan = true;
        } else if (area.mode == 2) {
            onPlan = sameVariant;
            text = area.text;
        } else if (isPlanMountMode(area.mode)) {
            for (const dtpPagePlan::MountObject& mount : area.mounts) {
                const std::vector<std::wstring>& filter = mount.filterVersionObjectIDs;
                // The first mount that holds the shown variant settles both flags. With "B" shown
                // over base "A" and filters {A} and {B}, the first mount leaves the area off the
                // plan; the second puts it on and highlights it, as its filter lacks "A". Later
                // mounts no longer change either flag.
                if (!onPlan) {
                    onPlan = planHolds(filter, fShownVariant);
                    if (!sameVariant) highlight = !planHolds(filter, fBaseVariant);
                }
                // Versions the plan does not list among its variants are left out, unless it lists
                // none at all; then all of them are taken.
                for (const std::wstring& version : filter)
                    if (planVariantIDs.empty() || planVariantIDs.contains(version)) areaVariants.insert(version);
            }
        }
        if (!onPlan) continue;
        CellData& cell = cells[area.cellID];
        cell.planCellIndices.push_back(i);
        cell.highlighted = highlight;
        if (!text.empty()) cell.texts.insert(text);
        cell.planVariants.insert(areaVariants.begin(), areaVariants.end());
        std::set<dtpKARNObjectRef>& objects = cellObjects[area.cellID];
        for (const dtpPagePlan::MountObject& mount : area.mounts) {
            toName.insert(mount.object);
            objects.insert(mount.object);
        }
    }

    if (const dtpPagePlan* mounted = mountedPlan()) {
        for (std::size_t j = 0; j < mounted->cellAreas.size(); ++j) {
            const dtpPagePlan::CellArea& area = mounted->cellAreas[j];
            bool counts = false;
            if (area.mode == 1)
                counts = true;
            else if (area.mode == 2)
                counts = sameVariant;
            else if (isPlanMountMode(area.mode))
                counts = !area.mounts.empty() &&
                         (fShownVariant.empty() || planHolds(area.mounts.front().filterVersionObjectIDs, fShownVariant));
            // For mounted areas the first mount's filter alone decides, unlike planned areas,
            // where one matching mount anywhere is enough.
            if (!counts) continue;
            CellData& cell = cells[area.cellID];
            cell.pageCellIndices.push_back(j);
            std::set<dtpKARNObjectRef>& objects = cellObjects[area.cellID];
            // Mounted objects name a cell only if no object has done so yet, so planned names take
            // precedence. The flag is taken before the loop because the first insert would
            // otherwise shut out the area's remaining mounts.
            const bool nameHere = objects.empty();
            for (const dtpPagePlan::MountObject& mount : area.mounts) {
                toName.insert(mount.object);
                if (nameHere) objects.insert(mount.object);
                cell.pageVariants.insert(mount.filterVersionObjectIDs.begin(), mount.filterVersionObjectIDs.end());
            }
        }
    }

    // One request for every name before any is read.
    dtpKARNPublicationViewUtils::loadObjectNames(toName);
    fCells.reserve(cells.size());
    // The map runs in order of cell ID, and that order becomes the index the getters take.
    for (auto& [cellID, cell] : cells) {
        const auto objects = cellObjects.find(cellID);
        if (objects != cellObjects.end())
            for (const dtpKARNObjectRef& object : objects->second)
                cell.texts.insert(dtpKARNPublicationViewUtils::getObjectName(object));
        fCells.emplace_back(cellID, std::move(cell));
    }
}

// The range check for the methods that take an index: null stands for a negative index or one past
// the end, and each caller turns it into its own neutral answer.
const dtpKARNPlannedPageData::CellData* dtpKARNPlannedPageData::cellAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= fCells.size()) return nullptr;
    return &fCells[static_cast<std::size_t>(index)].second;
}

int dtpKARNPlannedPageData::getCellCount() const { return static_cast<int>(fCells.size()); }

// The planned position wins over the mounted one; a cell found only on the page takes its first
// mounted area. A default dtpCell means no area was found.
dtpCell dtpKARNPlannedPageData::getCellInfo(int index) const {
    const CellData* cell = cellAt(index);
    if (!cell) return dtpCell();
    const std::vector<dtpPagePlan::CellArea>& planAreas = fPlan.pagePlan.cellAreas;
    if (!cell->planCellIndices.empty()) {
        const std::uint64_t at = cell->planCellIndices.front();
        return at < planAreas.size() ? planCellOf(planAreas[at]) : dtpCell();
    }
    const dtpPagePlan* mounted = mountedPlan();
    if (mounted && !cell->pageCellIndices.empty() && cell->pageCellIndices.front() < mounted->cellAreas.size())
        return planCellOf(mounted->cellAreas[cell->pageCellIndices.front()]);
    return dtpCell();
}

std::set<int> dtpKARNPlannedPageData::getSelectedCells() const {
    std::set<int> selected;
    for (std::size_t i = 0; i < fCells.size(); ++i)
        if (fCells[i].second.selected) selected.insert(static_cast<int>(i));
    return selected;
}

// Makes this the sole selected cell. An invalid index leaves the present selection as it was,
// whereas toggleCellSelected changes one cell and keeps the others.
void dtpKARNPlannedPageData::setSelectedCell(int index) {
    if (!cellAt(index)) return;
    for (std::size_t i = 0; i < fCells.size(); ++i) fCells[i].second.selected = static_cast<int>(i) == index;
}

void dtpKARNPlannedPageData::toggleCellSelected(int index) {
    if (!cellAt(index)) return;
    CellData& cell = fCells[static_cast<std::size_t>(index)].second;
    cell.selected = !cell.selected;
}

// Gives at most two references, both from the cell's first mounted area: one holding all of its
// mounts together, and one for its offer. The offer shares the template and type taken from the
// first mount, if there is one.
std::vector<dtpPlanMountRef> dtpKARNPlannedPageData::getMounted(int index) const {
    std::vector<dtpPlanMountRef> refs;
    const CellData* cell = cellAt(index);
    const dtpPagePlan* mounted = mountedPlan();
    if (!cell || !mounted || cell->pageCellIndices.empty() || cell->pageCellIndices.front() >= mounted->cellAreas.size())
        return refs;
    const dtpPagePlan::CellArea& area = mounted->cellAreas[cell->pageCellIndices.front()];
    const dtpCell where = planCellOf(area);
    // An area with an offer and nothing mounted is laid out as a layout pickup with no
    // template of its own.
    std::wstring templateText;
    dtpPlaceData::MountType type = dtpPlaceData::SERVER_LAYOUT;
    if (!area.mounts.empty()) {
        templateText = area.mounts.front().placeObject.objectID;
        type = area.mounts.front().isTemplate ? dtpPlaceData::SERVER_DOCUMENT : dtpPlaceData::SERVER_LAYOUT;
        std::vector<dtpKARNObjectRef> objects;
        objects.reserve(area.mounts.size());
        for (const dtpPagePlan::MountObject& mount : area.mounts) objects.push_back(mount.object);
        refs.emplace_back(objects, fPlan.object.objectID, where, templateText, type);
    }
    if (!area.offer.empty())
        refs.emplace_back(std::vector<dtpKARNObjectRef>{dtpKARNObjectRef::Factory::createCellOfferObjectRef(area.offer)},
                          fPlan.object.objectID, where, templateText, type);
    return refs;
}

// The result is a position in the plan's own area list, not a cell index; -1 means the cell is not
// on the plan.
int dtpKARNPlannedPageData::getPlanCell(int index) const {
    const CellData* cell = cellAt(index);
    if (!cell || cell->planCellIndices.empty()) return -1;
    return static_cast<int>(cell->planCellIndices.front());
}

bool dtpKARNPlannedPageData::cellOnPage(int index) const {
    const CellData* cell = cellAt(index);
    return cell && !cell->pageCellIndices.empty();
}

bool dtpKARNPlannedPageData::cellOnPlan(int index) const {
    const CellData* cell = cellAt(index);
    return cell && !cell->planCellIndices.empty();
}

// A planned area in a mount mode but without mounts does not settle the type; the mounted area is
// asked next. A cell planned empty that has an asset mounted on the page thus gives kAssetMount.
int dtpKARNPlannedPageData::getCellType(int index) const {
    const CellData* cell = cellAt(index);
    if (!cell) return kNone;
    const std::vector<dtpPagePlan::CellArea>& planAreas = fPlan.pagePlan.cellAreas;
    if (!cell->planCellIndices.empty() && cell->planCellIndices.front() < planAreas.size()) {
        const dtpPagePlan::CellArea& area = planAreas[cell->planCellIndices.front()];
        if (area.mode == 1) return kText;
        if (area.mode == 2) return kPlanNote;
        if (isPlanMountMode(area.mode) && !area.mounts.empty()) return planMountKind(area);
    }
    const dtpPagePlan* mounted = mountedPlan();
    if (!mounted || cell->pageCellIndices.empty() || cell->pageCellIndices.front() >= mounted->cellAreas.size())
        return kNone;
    const dtpPagePlan::CellArea& area = mounted->cellAreas[cell->pageCellIndices.front()];
    if (isPlanMountMode(area.mode) && !area.mounts.empty()) return planMountKind(area);
    if (area.mode == 1) return kText;
    if (area.mode == 2) return kPlanNote;
    return kNone;
}

int dtpKARNPlannedPageData::getCellTextCount(int index) const {
    const CellData* cell = cellAt(index);
    return cell ? static_cast<int>(cell->texts.size()) : 0;
}

std::wstring dtpKARNPlannedPageData::getCellText(int index, int n) const {
    const CellData* cell = cellAt(index);
    if (!cell || n < 0 || static_cast<std::size_t>(n) >= cell->texts.size()) return std::wstring();
    return *std::next(cell->texts.begin(), n);
}

// Pairs the k-th planned area with the k-th mounted one, so both index lists must be equally long;
// getCellIsDiff checks that before calling. Mounts are sorted as copies, so their order within an
// area makes no difference.
bool dtpKARNPlannedPageData::cellsMountsDiffer(const CellData& cell, const dtpPagePlan& mounted) const {
    const std::vector<dtpPagePlan::CellArea>& planAreas = fPlan.pagePlan.cellAreas;
    for (std::size_t k = 0; k < cell.planCellIndices.size(); ++k) {
        const std::uint64_t p = cell.planCellIndices[k];
        const std::uint64_t m = cell.pageCellIndices[k];
        if (p >= planAreas.size() || m >= mounted.cellAreas.size()) return true;
        std::vector<dtpPagePlan::MountObject> planMounts = planAreas[p].mounts;
        std::vector<dtpPagePlan::MountObject> pageMounts = mounted.cellAreas[m].mounts;
        if (planMounts.size() != pageMounts.size()) return true;
        std::sort(planMounts.begin(), planMounts.end(), planMountLess);
        std::sort(pageMounts.begin(), pageMounts.end(), planMountLess);
        for (std::size_t n = 0; n < planMounts.size(); ++n) {
            if (planMounts[n].object != pageMounts[n].object) return true;
            // A plan that places into the document it is mounted on names that document.
            if (planMounts[n].placeObject != pageMounts[n].placeObject && planMounts[n].placeObject != fDocData.object)
                return true;
        }
    }
    return false;
}

// Without a mounted plan nothing differs. Unequal area counts, such as two planned and one
// mounted, always do. With useMarkets the variants are compared instead of the mounts: for planned
// {A, B} and mounted {A}, the cell is the same while A is shown, but differs with B shown or with
// no variant shown.
bool dtpKARNPlannedPageData::getCellIsDiff(int index) const {
    const CellData* cell = cellAt(index);
    const dtpPagePlan* mounted = mountedPlan();
    if (!cell || !mounted) return false;
    if (cell->planCellIndices.size() != cell->pageCellIndices.size()) return true;
    if (!fPlan.pagePlan.useMarkets) return cellsMountsDiffer(*cell, *mounted);
    if (cell->planVariants == cell->pageVariants) return false;
    if (fShownVariant.empty() || !cell->pageVariants.contains(fShownVariant)) return true;
    return !cell->planVariants.contains(fShownVariant);
}

bool dtpKARNPlannedPageData::getCellSelected(int index) const {
    const CellData* cell = cellAt(index);
    return cell && cell->selected;
}

bool dtpKARNPlannedPageData::getCellHighlighted(int index) const {
    const CellData* cell = cellAt(index);
    return cell && cell->highlighted;
}
