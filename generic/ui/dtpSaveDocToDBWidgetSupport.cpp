/*
 * Works out what the save dialog offers and preselects for the open document, and holds the
 * confirmed choice in statics for the save. setDataChoiceSelection rebuilds the list of save kinds
 * and picks one from what the document contains, while setStructureSelection looks for the object
 * to save below and shows it. samePublication compares the versions on the layers with those of
 * the publication above a chosen path. setSaveData then records the choice, and resetSaveData
 * empties all the statics together.
 */
#include "generic/ui/dtpSaveDocToDBWidgetSupport.h"
#include "generic/dtpProcessReset.h"

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpTreeModel.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "indesign/uiCode/dtpUIDBInterface.h"

// Shared by all instances of this class, so the values outlast the dialog that set them. A static
// added here also needs a line in resetSaveData, or its value carries over into the next case.
dtpSaveDocToDBWidgetSupport::DataChoice dtpSaveDocToDBWidgetSupport::sDataChoice = dtpKARNDocDataHolder::NO_DATA;
dtpKARNObjectRef dtpSaveDocToDBWidgetSupport::sParentRef;
bool dtpSaveDocToDBWidgetSupport::sCloseAndDelete = false;
dtpKARNDocDataHolder dtpSaveDocToDBWidgetSupport::sDocDataHolder;
std::vector<dtpPagePlanState> dtpSaveDocToDBWidgetSupport::sPagePlanStates;
dtpKARNObjectRef dtpSaveDocToDBWidgetSupport::sPlanStateSection;
unsigned long dtpSaveDocToDBWidgetSupport::sPlanStateReader = 0;
bool dtpSaveDocToDBWidgetSupport::sPlanStatesUnread = false;
bool dtpSaveDocToDBWidgetSupport::sDoSave = false;

namespace {
// What the save dialog chose lives until the save that takes it; no case sees another's.
const dtpProcessReset::Registration kResetSaveData(&dtpSaveDocToDBWidgetSupport::resetSaveData);
}  // namespace

namespace {

using SaveHolder = dtpKARNDocDataHolder;

// The children of a publication with its versions among them.
constexpr int kChildVersionList = 2;

// The order the kinds of save are offered in.
constexpr SaveHolder::DataChoice kSaveChoiceOrder[] = {SaveHolder::PRODUCT_TEMPLATE,     SaveHolder::PAGE_DATA,
                                               SaveHolder::DOCUMENT_AND_PAGE_DATA, SaveHolder::PUBLICATION_TEMPLATE,
                                               SaveHolder::PAGE_TEMPLATE,        SaveHolder::PRICE_TEMPLATE};

// Only the status of the path's first detail is tested. The separate test for an empty path
// protects that access when minimum is 0.
bool firstPathIsOK(const std::vector<std::vector<dtpObjectDetail>>& paths, std::size_t minimum) {
    return !paths.empty() && paths.front().size() >= minimum && !paths.front().empty() &&
           dtpUIDBInterface::isOK(paths.front().front());
}

}  // namespace

bool dtpSaveDocToDBWidgetSupport::isValidChoiceOption(DataChoice choice) const {
    for (const DataChoice offered : kSaveChoiceOrder)
        if (offered == choice) return true;
    return false;
}

// The widget's entries and fChoices are emptied together, because fChoices is keyed by the index
// addDataChoice returns; a leftover on either side would make getDataChoice(index) answer the
// wrong kind.
void dtpSaveDocToDBWidgetSupport::buildChoiceList() {
    fChoices.clear();
    clearDataChoice();
    for (const DataChoice choice : kSaveChoiceOrder) {
        if (isValidChoiceOption(choice)) fChoices[addDataChoice(choice)] = choice;
    }
}

dtpSaveDocToDBWidgetSupport::DataChoice dtpSaveDocToDBWidgetSupport::getDataChoice(int index) const {
    const auto found = fChoices.find(index);
    return found == fChoices.end() ? SaveHolder::NO_DATA : found->second;
}

// Searches the map backwards, from kind to index. A kind that is not offered is logged and index 0
// is selected instead, so the caller gets no sign that its choice was replaced.
void dtpSaveDocToDBWidgetSupport::selectChoice(DataChoice choice) {
    for (const auto& [index, offered] : fChoices) {
        if (offered == choice) {
            selectDataChoice(index);
            return;
        }
    }
    dtpLogMessage::info(__FILE__, __LINE__, __func__, "DataChoice not found %d\n", static_cast<int>(choice));
    selectDataChoice(0);
}

// The first match wins: the level stored with the document, then a version on any layer (page
// data), then any frame with a type (page template). Document and page data is the fallback, used
// only when the widget has no choice of its own. The list must be built first, since selectChoice
// can find only what fChoices holds.
void dtpSaveDocToDBWidgetSupport::setDataChoiceSelection() {
    if (!isDocumentOpen()) return;
    buildChoiceList();
    const SaveHolder data = getKARNDocDataHolder();
    if (data.dataLevel != SaveHolder::NO_DATA) {
        selectChoice(data.dataLevel);
        return;
    }
    for (const auto& [layer, versions] : getLayerVersionUsage()) {
        for (const std::wstring& version : versions) {
            if (!version.empty()) {
                selectChoice(SaveHolder::PAGE_DATA);
                return;
            }
        }
    }
    for (const auto& [item, holder] : getPageItemDataHolders()) {
        if (holder.frameType != dtpKARNPageItemDataHolder::NO_FRAME_TYPE) {
            selectChoice(SaveHolder::PAGE_TEMPLATE);
            return;
        }
    }
    if (getDataChoice() == SaveHolder::NO_DATA) selectChoice(SaveHolder::DOCUMENT_AND_PAGE_DATA);
}

// Asks in the workspace and context stored with the document, whereas getPublicationForVersion
// leaves the building of the request to the facade.
std::vector<std::vector<dtpObjectDetail>> dtpSaveDocToDBWidgetSupport::pathsTo(const SaveHolder& data,
                                                                               const dtpKARNObjectRef& object) {
    return dtpUIDBInterface::getPathsToObject(
        dtpObjectDetailRequest(data.workspace, data.context, object, data.context, std::wstring(), std::wstring()));
}

// Tries three sources in order: the stored parent object, the pages' plans, and the publication of
// the layers' versions. The first source that is present decides, even when no usable path comes
// back for it; the later ones are then not tried and nothing is shown.
void dtpSaveDocToDBWidgetSupport::setStructureSelection() {
    if (!isDocumentOpen()) return;
    const SaveHolder data = getKARNDocDataHolder();
    if (!data.parentObject.empty()) {
        const auto paths = pathsTo(data, data.parentObject);
        if (firstPathIsOK(paths, 1)) showStructureObject(paths.front());
        return;
    }
    const std::map<int, std::wstring> plans = getPageToPlanMap();
    bool anyPlan = false;
    for (const auto& [page, plan] : plans) anyPlan = anyPlan || !plan.empty();
    if (anyPlan) {
        for (const auto& [page, plan] : plans) {
            if (plan.empty()) continue;
            const auto paths =
                pathsTo(data, dtpKARNObjectRef::Factory::createAssetObjectRef(plan, dtpKARNObjectRef::Factory::PlannedPage));
            // At least two levels are needed, because the last one is removed below and something
            // must remain to show. A path of group, publication, section and planned page becomes
            // group, publication and section.
            if (!firstPathIsOK(paths, 2)) continue;
            // The planned page's parent is what the pages are saved below.
            std::vector<dtpObjectDetail> parent = paths.front();
            parent.pop_back();
            showStructureObject(parent);
            return;
        }
        return;
    }
    // A set, so several versions of one publication count once. Versions whose publication cannot
    // be determined are left out and do not prevent a selection.
    std::set<dtpKARNObjectRef> publications;
    for (const auto& [layer, versions] : getLayerVersionUsage()) {
        for (const std::wstring& version : versions) {
            if (version.empty()) continue;
            const dtpKARNObjectRef publication = getPublicationForVersion(version);
            if (!publication.empty()) publications.insert(publication);
        }
    }
    // Two different publications give no single place to save below, so nothing is selected.
    if (publications.size() != 1) return;
    const auto paths = pathsTo(data, *publications.begin());
    if (firstPathIsOK(paths, 1)) showStructureObject(paths.front());
}

// Answers an empty reference unless exactly one path leads to the version and the level directly
// above it is a publication. In a path of group, publication and version, size 3, that level is
// index 1. A version reached by several paths is treated as having no definite publication.
dtpKARNObjectRef dtpSaveDocToDBWidgetSupport::getPublicationForVersion(const std::wstring& versionID) const {
    const auto paths = dtpUIDBInterface::getPathsToObject(dtpUIDBFacade::it()->createPublicationObjectDetailRequest(
        dtpKARNObjectRef::Factory::createVersionObjectRef(versionID)));
    if (paths.size() != 1 || paths.front().size() < 2) return dtpKARNObjectRef();
    const dtpObjectDetail& above = paths.front()[paths.front().size() - 2];
    return above.userTypeID == L"Publication" ? above.object : dtpKARNObjectRef();
}

// Climbs from the path to the nearest publication and checks that each version used on the layers
// is among its children. It answers true when there is nothing to compare: no layer usage, a path
// the model does not hold, or no publication on the way up.
bool dtpSaveDocToDBWidgetSupport::samePublication(const dtpIntPath& path) const {
    const std::map<std::wstring, std::set<std::wstring>> usage = getLayerVersionUsage();
    if (usage.empty()) return true;
    const dtpTreeModel* model = dtpTreeModel::it();
    // The reference is made only for its type ID, which the walk compares with each node's.
    const std::wstring publicationType = dtpKARNObjectRef::Factory::createPublication(std::wstring()).objectTypeID;
    dtpIntPath walk = path;
    dtpKARNObjectRef publication;
    while (model->isValid(walk)) {
        // No publication above the parent (a classification, say): there is no publication
        // whose versions could differ from the layers', so nothing to ask about.
        if (walk.empty()) return true;
        const dtpKARNObjectRef& object = model->getNodeData(walk).objectRef;
        if (object.objectTypeID == publicationType) {
            publication = object;
            break;
        }
        walk = walk.getParent();
    }
    if (publication.objectID.empty()) return true;
    dtpObjectDetailRequest request = dtpUIDBFacade::it()->createPublicationObjectDetailRequest(publication);
    // The server lists a publication's versions among its children only when the request asks
    // for version lists; without them no version would be the publication's.
    request.setGetChildren()->versionListRequest = kChildVersionList;
    request.setGetObjectDetails()->versionListRequest = kChildVersionList;
    const dtpObjectDetail detail = dtpUIDBFacade::it()->getObjectDetail(request);
    const std::wstring versionType = dtpKARNObjectRef::Factory::createVersionObjectRef(std::wstring()).objectTypeID;
    // With owned versions v1 and v2 and layers using v1 and v3, v3 is not found and the answer is
    // false. A detail that comes back without children owns nothing, so any version in use gives
    // false as well.
    std::set<std::wstring> owned;
    for (const dtpObjectDetail& child : detail.getChildren())
        if (child.object.objectTypeID == versionType) owned.insert(child.object.objectID);
    for (const auto& [layer, versions] : usage)
        for (const std::wstring& version : versions)
            if (!owned.count(version)) return false;
    return true;
}

// All three outputs are written on every call, so the caller need not set them beforehand. Page
// data and price template leave both templateSizes and closeAndDelete false.
void dtpSaveDocToDBWidgetSupport::getEntryStateFromDataChoice(bool& templateSizes, bool& closeAndDelete,
                                                              bool& planStates) const {
    const DataChoice choice = getDataChoice();
    templateSizes = choice == SaveHolder::PRODUCT_TEMPLATE;
    closeAndDelete = choice == SaveHolder::PRODUCT_TEMPLATE || choice == SaveHolder::DOCUMENT_AND_PAGE_DATA ||
                     choice == SaveHolder::PAGE_TEMPLATE || choice == SaveHolder::PUBLICATION_TEMPLATE;
    planStates = false;
    if (choice == SaveHolder::PAGE_DATA || choice == SaveHolder::DOCUMENT_AND_PAGE_DATA) {
        // The two conditions are gathered over all pages and may come from different ones: a page
        // whose plan is OK together with an unplanned page whose state is not PlanOK still gives
        // true. With no page states the result is false.
        bool planned = false;
        bool notOK = false;
        for (const dtpPagePlanState& state : sPagePlanStates) {
            planned = planned || !state.planID.empty();
            notOK = notOK || state.state != dtpPagePlanState::PlanOK;
        }
        planStates = planned && notOK;
    }
}

void dtpSaveDocToDBWidgetSupport::resetSaveData() {
    sDataChoice = SaveHolder::NO_DATA;
    sParentRef = dtpKARNObjectRef();
    sCloseAndDelete = false;
    sDocDataHolder = SaveHolder();
    sPagePlanStates.clear();
    sPlanStateSection = dtpKARNObjectRef();
    sPlanStateReader = 0;
    sPlanStatesUnread = false;
    sDoSave = false;
}

// Leaves the document data holder and the page plan states as they are; only resetSaveData clears
// those here. sDoSave is set whatever the choice, even for NO_DATA.
void dtpSaveDocToDBWidgetSupport::setSaveData(DataChoice choice, const dtpKARNObjectRef& parent, bool closeAndDelete) {
    sDataChoice = choice;
    sParentRef = parent;
    sCloseAndDelete = closeAndDelete;
    sDoSave = true;
}
