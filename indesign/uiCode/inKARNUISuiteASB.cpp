/*
 * Answers for the whole selection by passing each call to the concrete suites behind it and
 * combining what they return. A call collects the suites through the integrator target, then goes
 * through one of four helpers: any, all, each or applyAll. The helper chosen fixes the meaning for
 * an empty selection, where any gives false, all gives true, each does nothing and applyAll
 * succeeds. No suite is kept between calls, so a changed selection is picked up by the next one.
 */
#include "indesign/uiCode/inKARNUISuiteASB.h"

#include "generic/dtpLogFrontEnds.h"

#include "host/cmd/CmdUtils.h"
#include "host/cmd/ErrorUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/ISelectionTargets.h"
#include "indesign/uiCode/inKARNUISuiteCSB.h"

#include <vector>

namespace {

// The concrete suites of the current selection, last first: the order in which they are
// asked.
std::vector<IinKARNUISuite*> concreteSuites(const IPMUnknown& abstract, std::vector<InterfacePtr<IPMUnknown>>& keep) {
    // The returned pointers hold no reference of their own. The caller's keep vector does, and it
    // must outlive their use. With targets A, B, C the result is C, B, A; without an integrator
    // target it is empty.
    InterfacePtr<IIntegratorTarget> target(
        static_cast<IIntegratorTarget*>(abstract.QueryInterface(IID_IINTEGRATORTARGET)));
    if (target) keep = target->GetTarget(IID_IINKARNUISUITE);
    std::vector<IinKARNUISuite*> suites;
    for (auto it = keep.rbegin(); it != keep.rend(); ++it) suites.push_back(static_cast<IinKARNUISuite*>(it->get()));
    return suites;
}

// Stops at the first yes, so the suites after it are not asked.
template <class Ask>
bool any(const IPMUnknown& abstract, Ask ask) {
    std::vector<InterfacePtr<IPMUnknown>> keep;
    for (IinKARNUISuite* suite : concreteSuites(abstract, keep))
        if (ask(*suite)) return true;
    return false;
}

// Stops at the first no. With no suites it returns true, so a caller that needs a selection has to
// test for one separately.
template <class Ask>
bool all(const IPMUnknown& abstract, Ask ask) {
    std::vector<InterfacePtr<IPMUnknown>> keep;
    for (IinKARNUISuite* suite : concreteSuites(abstract, keep))
        if (!ask(*suite)) return false;
    return true;
}

// Calls every suite without stopping, since there is no result to judge by.
template <class Call>
void each(const IPMUnknown& abstract, Call call) {
    std::vector<InterfacePtr<IPMUnknown>> keep;
    for (IinKARNUISuite* suite : concreteSuites(abstract, keep)) call(*suite);
}

}  // namespace

bool inKARNUISuiteASB::canApplyinKARNTemplateTextFrameData() {
    return any(*this, [](IinKARNUISuite& s) { return s.canApplyinKARNTemplateTextFrameData(); });
}
bool inKARNUISuiteASB::canApplyinKARNTemplateAssetFrameData() {
    return any(*this, [](IinKARNUISuite& s) { return s.canApplyinKARNTemplateAssetFrameData(); });
}
bool inKARNUISuiteASB::canApplyinKARNTemplateGroupFrameData() {
    return any(*this, [](IinKARNUISuite& s) { return s.canApplyinKARNTemplateGroupFrameData(); });
}
bool inKARNUISuiteASB::canApplyinKARNTemplateActiveItemData() {
    return any(*this, [](IinKARNUISuite& s) { return s.canApplyinKARNTemplateActiveItemData(); });
}
bool inKARNUISuiteASB::canGetTextSelection() {
    return any(*this, [](IinKARNUISuite& s) { return s.canGetTextSelection(); });
}
bool inKARNUISuiteASB::canCreateTextTag() {
    return any(*this, [](IinKARNUISuite& s) { return s.canCreateTextTag(); });
}
bool inKARNUISuiteASB::canSetSelectedText() {
    return any(*this, [](IinKARNUISuite& s) { return s.canSetSelectedText(); });
}
bool inKARNUISuiteASB::isGotoSelectionPossible() {
    return any(*this, [](IinKARNUISuite& s) { return s.isGotoSelectionPossible(); });
}
bool inKARNUISuiteASB::isVarelTable() const {
    return any(*this, [](IinKARNUISuite& s) { return s.isVarelTable(); });
}

// From here on one refusal decides: if two suites say yes and one says no, the answer is no.
bool inKARNUISuiteASB::canEdit() {
    return all(*this, [](IinKARNUISuite& s) { return s.canEdit(); });
}
bool inKARNUISuiteASB::canSetFrameIDTo(const std::wstring& frameID) {
    return all(*this, [&frameID](IinKARNUISuite& s) { return s.canSetFrameIDTo(frameID); });
}
bool inKARNUISuiteASB::isMarkedPlaceOf(const dtpKARNObjectRef& object) {
    return all(*this, [&object](IinKARNUISuite& s) { return s.isMarkedPlaceOf(object); });
}
bool inKARNUISuiteASB::canMarkAsPlaceOf() {
    return all(*this, [](IinKARNUISuite& s) { return s.canMarkAsPlaceOf(); });
}
bool inKARNUISuiteASB::isDeleteNoContentEnabled() {
    return all(*this, [](IinKARNUISuite& s) { return s.isDeleteNoContentEnabled(); });
}
bool inKARNUISuiteASB::isRectangularBox() {
    return all(*this, [](IinKARNUISuite& s) { return s.isRectangularBox(); });
}
bool inKARNUISuiteASB::isInsideGroup() {
    return all(*this, [](IinKARNUISuite& s) { return s.isInsideGroup(); });
}

void inKARNUISuiteASB::getinKARNPageItemData(dtpKARNPageItemDataHolder& holder) {
    each(*this, [&holder](IinKARNUISuite& s) { s.getinKARNPageItemData(holder); });
}
// All suites get the same ref, start and end, so a later suite can overwrite what an earlier one
// wrote. The first target in the integrator's list is called last.
void inKARNUISuiteASB::getTextSelection(bool wholeTable, UIDRef& ref, int64_t& start, int64_t& end) {
    each(*this, [&](IinKARNUISuite& s) { s.getTextSelection(wholeTable, ref, start, end); });
}
void inKARNUISuiteASB::getCreateTextTag(UIDRef& ref, int64_t& start, int64_t& end) {
    each(*this, [&](IinKARNUISuite& s) { s.getCreateTextTag(ref, start, end); });
}
void inKARNUISuiteASB::setSelectedText(int64_t start, int64_t end) {
    each(*this, [&](IinKARNUISuite& s) { s.setSelectedText(start, end); });
}
void inKARNUISuiteASB::getSelectionProperties(bool wholeTable, UIDRef& ref, int64_t& start, int64_t& end) {
    each(*this, [&](IinKARNUISuite& s) { s.getSelectionProperties(wholeTable, ref, start, end); });
}
void inKARNUISuiteASB::markAsPlaceOf(const dtpKARNObjectRef& object) {
    each(*this, [&object](IinKARNUISuite& s) { s.markAsPlaceOf(object); });
}

namespace {

// Page-item data is stored under the name of the command that stores it.
const PMString kApplyStepName("0xa7a00kinKARNLogicStringKeyPageItemPersistCmd");

// Runs the apply over the concrete suites inside one abortable sequence, stopping at the
// first failure. A failure takes back what the suites before it stored, clears the host's
// error (which would otherwise fail every later edit of the user's) and is told once.
template <class Apply>
int32_t applyAll(const IPMUnknown& abstract, Apply apply) {
    IAbortableCmdSeq* sequence = CmdUtils::BeginAbortableCmdSeq();
    if (sequence) sequence->SetName(kApplyStepName);
    std::vector<InterfacePtr<IPMUnknown>> keep;
    int32_t result = 0;
    // For suites C, B, A where B returns 5, C has stored its data, A is never called, the sequence
    // is aborted with C's changes and 5 is returned.
    for (IinKARNUISuite* suite : concreteSuites(abstract, keep)) {
        result = apply(*suite);
        if (result != 0) break;
    }
    if (result == 0) {
        CmdUtils::EndCommandSequence(sequence);
        return 0;
    }
    CmdUtils::AbortCommandSequence(sequence);
    // Reset after the abort, and the failure still reaches the caller through result.
    ErrorUtils::ResetGlobalErrorCode();
    dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7b00kinKARNUIApplyFailedKey", dtpLog::Error);
    return result;
}

}  // namespace

// Gives the same holder to every suite, unlike applyToEach, where the change works on each item's
// own data.
int32_t inKARNUISuiteASB::applyinKARNPageItemData(const dtpKARNPageItemDataHolder& holder) {
    return applyAll(*this, [&holder](IinKARNUISuite& suite) { return suite.applyinKARNPageItemData(holder); });
}

int32_t inKARNUISuiteASB::applyToEach(const std::function<void(dtpKARNPageItemDataHolder&)>& change) {
    return applyAll(*this, [&change](IinKARNUISuite& suite) {
        // applyToEach is reached through the concrete class, so a suite of another class is
        // skipped and counts as success. It does not stop the sequence.
        auto* concrete = dynamic_cast<inKARNUISuiteCSB*>(&suite);
        return concrete ? concrete->applyToEach(change) : 0;
    });
}
