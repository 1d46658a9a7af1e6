// The facade's automatic pagination below a server object: each publication section below a
// publication (per version object of the publication, or in the given version) is paginated
// with its sub-sections, pass after pass, until every section's mounts are done.

#include "indesign/logicCode/inKARNLogicCmd.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpVersionDetail.h"
#include "generic/dtpXMLElement.h"
#include "generic/placeHandling/dtpAutoPlaceHandler2.h"
#include "host/cmd/CmdUtils.h"
#include "host/session/WaitCursor.h"

#include <vector>

namespace {

using Params = dtpAutoPlaceHandler2::Params;

// One pass of the pagination, whose parameters, with the mount counters it moved, carry on
// to the next pass.
class AutopagePass : public dtpAutoPlaceHandler2 {
public:
    // Built afresh for every round of the loop in performAutopage, from the parameters as the
    // previous round left them.
    explicit AutopagePass(const Params& params) : dtpAutoPlaceHandler2(params, false, nullptr, 0) {}
    // Returns a reference into the pass, so the caller has to copy the parameters while the pass
    // still exists, as performAutopage does inside its inner block.
    const Params& params() const { return fParams; }
};

// Compares type IDs only; the object ID handed to the factory for the type side plays no part.
bool isOfType(const dtpKARNObjectRef& object, const dtpKARNObjectRef& type) {
    return object.objectTypeID == type.objectTypeID;
}

bool isSection(const dtpKARNObjectRef& object) {
    return isOfType(object, dtpKARNObjectRef::Factory::createPublicationSection(L""));
}

dtpObjectDetail fetch(const dtpVersionDetail& version, const dtpKARNObjectRef& object, bool children,
                      const dtpContextID& displayContext) {
    dtpObjectDetailRequest request(version.workspace, version.context, object, displayContext, L"", L"");
    if (children) request.setGetChildren();
    return dtpObjectRetrievalInterface::it()->getObjectDetail(request, true);
}

bool readFailed(const dtpObjectDetail& reply) {
    if (dtpDBInterface::it()->isOK(reply)) return false;
    dtpLogMessage::error(__FILE__, __LINE__, __func__, "Get Object Children result %ls\n", reply.status.c_str());
    return true;
}

// Queues the section first and its sub-sections after it, depth first: a section A with
// sub-section A1, followed by B, gives the order A, A1, B. Objects that are no sections are passed
// over, so callers may hand in mixed children.
void addToAutopage(Params& params, const dtpObjectDetail& detail, const dtpVersionDetail& version) {
    if (!isSection(detail.object)) return;
    Params::Mount mount;
    mount.fSectionID = detail.object.objectID;
    // The counter starts below 0 and the section counts as done once it reaches the number of its
    // auto-page objects: with 3 objects it runs from -1 to 3.
    mount.fMountNth = -1;
    mount.fUntilNth = static_cast<int>(detail.autoPageObjects.size());
    params.fMounts.push_back(mount);

    // The children are read here because the detail passed in may have been fetched without them.
    // If this read fails, the section itself stays queued and only its sub-sections are left out.
    const dtpObjectDetail reply = fetch(version, detail.object, true, dtpContextID());
    if (readFailed(reply)) return;
    for (const dtpObjectDetail& child : reply.getChildren()) {
        if (!isSection(child.object)) continue;
        addToAutopage(params, fetch(version, child.object, false, dtpContextID()), version);
    }
}

std::vector<int> mountCounters(const Params& params) {
    std::vector<int> counters;
    counters.reserve(params.fMounts.size());
    for (const Params::Mount& mount : params.fMounts) counters.push_back(mount.fMountNth);
    return counters;
}

void performAutopage(const dtpVersionDetail& version, const std::vector<dtpObjectDetail>& sections) {
    dtpXMLElement element;
    element.name = Params::getElementName();
    element.attributes[L"V"] = version.versionID;
    Params params(element.toString(dtpXMLElement::EmptyElement));
    params.fFirstPage = 1;
    for (const dtpObjectDetail& section : sections) addToAutopage(params, section, version);

    while (!params.fMounts.empty()) {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, "dtpAutopage", "%ls\n", params.getResult().c_str());
        // Taken before the pass, because params is overwritten with the pass's own copy below.
        const std::vector<int> before = mountCounters(params);
        {
            AutopagePass pass(params);
            pass.perform();
            params = pass.params();
        }
        // Runs only after the pass has been destroyed and its parameters copied out.
        CmdUtils::ProcessScheduledCmds(0);
        // A pass that moved no counter would be repeated the same way for ever.
        const bool advanced = mountCounters(params) != before;
        // Only finished mounts at the front go, so the order is kept: with counters 3 of 3, -1 of
        // 2 and 4 of 4, the first is dropped and the third waits behind the second.
        while (!params.fMounts.empty() && params.fMounts.front().fMountNth >= params.fMounts.front().fUntilNth)
            params.fMounts.pop_front();
        if (!advanced) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "Auto-pagination made no progress\n");
            return;
        }
    }
}

void autoPlaceBelow(const dtpKARNObjectRef& object, const dtpVersionDetail& version) {
    dtpObjectDetailRequest request(version.workspace, version.context, object, version.context, L"", L"");
    request.setGetChildren();
    request.setGetObjectDetails()->versionListRequest = 1;
    const dtpObjectDetail detail = dtpObjectRetrievalInterface::it()->getObjectDetail(request, true);
    if (readFailed(detail)) return;

    // A section ends the descent here, since addToAutopage collects its sub-sections itself.
    if (isSection(object)) {
        performAutopage(version, {detail});
        return;
    }
    if (!isOfType(object, dtpKARNObjectRef::Factory::createPublication(L""))) return;

    const dtpKARNObjectRef versionType = dtpKARNObjectRef::Factory::createVersionObjectRef(L"");
    std::vector<dtpKARNObjectRef> versions;
    std::vector<dtpKARNObjectRef> others;
    for (const dtpObjectDetail& child : detail.getChildren())
        (isOfType(child.object, versionType) ? versions : others).push_back(child.object);

    // Without version objects the children are handled one by one in the version given, so nested
    // publications are descended into and each section gets a pagination run of its own.
    if (versions.empty()) {
        for (const dtpKARNObjectRef& child : others) autoPlaceBelow(child, version);
        return;
    }
    for (const dtpKARNObjectRef& versionObject : versions) {
        // From here on the version object's own workspace and context apply, not the caller's. All
        // the other children are fetched again for each version and paginated together in one run.
        const dtpVersionDetail childVersion = dtpVersionInterface::it()->getVersionDetail(versionObject.objectID);
        std::vector<dtpObjectDetail> sections;
        sections.reserve(others.size());
        for (const dtpKARNObjectRef& child : others)
            sections.push_back(fetch(childVersion, child, true, childVersion.context));
        performAutopage(childVersion, sections);
    }
}

}  // namespace

// The leading :: on the call is needed: inside this member the plain name would find the member
// itself and recurse without end.
void inKARNLogicCmd::autoPlaceBelow(const dtpKARNObjectRef& object, const dtpVersionDetail& version) {
    WaitCursor cursor;
    ::autoPlaceBelow(object, version);
}
