/*
 * Builds, copies and compares retrieval requests and hands out the selector tree that says what to
 * deliver. Both constructors leave that tree null, and the non-const accessors make its root on
 * first use, so merely calling one of them changes a request that had no selector. Child selectors
 * are reached through the root, so asking for one makes the root as well. Copies duplicate the
 * tree at every level, so changing the selectors of a copy leaves its source alone.
 */
#include "generic/dbInterface/dtpObjectDetailRequest.h"

#include <utility>

namespace {

// A null tree stays null. Otherwise the selector's own copy constructor copies its map of children
// by value, and with it the levels below.
std::unique_ptr<dtpObjectDetailSelector> copyTree(const std::unique_ptr<dtpObjectDetailSelector>& tree) {
    return tree ? std::make_unique<dtpObjectDetailSelector>(*tree) : nullptr;
}

}  // namespace

dtpObjectDetailRequest::dtpObjectDetailRequest(const dtpWorkspaceID& workspaceID, const dtpContextID& contextID,
                                               const dtpKARNObjectRef& object, const dtpContextID& displayContextID,
                                               const std::wstring& versionObject, const std::wstring& plan)
    : workspace(workspaceID), context(contextID), objectRef(object), versionObjectID(versionObject), planID(plan),
      displayContext(displayContextID) {}

dtpObjectDetailRequest::dtpObjectDetailRequest(const dtpVersionDetail& version, const dtpKARNObjectRef& object)
    : workspace(version.workspace), context(version.context), objectRef(object), versionObjectID(version.versionID) {}

dtpObjectDetailRequest::dtpObjectDetailRequest(const dtpObjectDetailRequest& other)
    : workspace(other.workspace), context(other.context), objectRef(other.objectRef),
      versionObjectID(other.versionObjectID), planID(other.planID), selector(copyTree(other.selector)),
      displayContext(other.displayContext), attribIDs(other.attribIDs) {}

dtpObjectDetailRequest& dtpObjectDetailRequest::operator=(const dtpObjectDetailRequest& other) {
    if (this == &other) return *this;
    // Copied before any field changes, so if this allocation throws, the request still has its old
    // tree and its old identity.
    std::unique_ptr<dtpObjectDetailSelector> tree = copyTree(other.selector);
    workspace = other.workspace;
    context = other.context;
    objectRef = other.objectRef;
    versionObjectID = other.versionObjectID;
    planID = other.planID;
    selector = std::move(tree);
    displayContext = other.displayContext;
    attribIDs = other.attribIDs;
    return *this;
}

bool dtpObjectDetailRequest::equalIgnoreSel(const dtpObjectDetailRequest& other) const {
    return workspace.compare(other.workspace) == 0 && context.compare(other.context) == 0 &&
           objectRef == other.objectRef && versionObjectID == other.versionObjectID && planID == other.planID;
}

dtpObjectDetailSelector* dtpObjectDetailRequest::setGetObjectDetails() {
    if (!selector) selector = std::make_unique<dtpObjectDetailSelector>();
    return selector.get();
}

// Chosen only through a const request. Reading through a non-const one picks the creating overload
// and leaves an empty root behind.
const dtpObjectDetailSelector* dtpObjectDetailRequest::setGetObjectDetails() const {
    return selector.get();
}

dtpObjectDetailSelector* dtpObjectDetailRequest::setGetChildren() {
    // The std::wstring argument picks the node filter overload, which turns the empty filter into
    // the children source.
    return setGetObjectDetails()->getSelector(std::wstring());
}

dtpObjectDetailSelector* dtpObjectDetailRequest::getSelector(const dtpAttribID::SourceRefID& source) {
    return setGetObjectDetails()->getSelector(source);
}
