#pragma once

// One retrieval request: which object to read (workspace, context, object, version object,
// page plan, display context) and, in the selector tree it owns alone, what to deliver. Copies
// own copies of the tree. The attribute identifiers of the page items whose reads went into the
// request travel with it but are never sent.

#include "generic/dtpAttribID.h"
#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpVersionDetail.h"
#include "generic/dtpWorkspaceID.h"
#include "generic/dbInterface/dtpObjectDetailSelector.h"

#include <memory>
#include <set>
#include <string>

class dtpObjectDetailRequest {
public:
    // No selector.
    dtpObjectDetailRequest(const dtpWorkspaceID& workspaceID, const dtpContextID& contextID,
                           const dtpKARNObjectRef& object, const dtpContextID& displayContextID,
                           const std::wstring& versionObject, const std::wstring& plan);
    // The object in the version's workspace, context and version; no plan, no display context,
    // no selector.
    dtpObjectDetailRequest(const dtpVersionDetail& version, const dtpKARNObjectRef& object);
    dtpObjectDetailRequest(const dtpObjectDetailRequest& other);
    // Nothing for the request itself; otherwise the old tree is dropped only once the copy
    // of the new one is made.
    dtpObjectDetailRequest& operator=(const dtpObjectDetailRequest& other);
    dtpObjectDetailRequest(dtpObjectDetailRequest&&) noexcept = default;
    dtpObjectDetailRequest& operator=(dtpObjectDetailRequest&&) noexcept = default;
    ~dtpObjectDetailRequest() = default;

    // Same workspace, context, object, version object and plan; selectors, display context
    // and attribute identifiers do not count.
    bool equalIgnoreSel(const dtpObjectDetailRequest& other) const;

    // The root selector, made when absent.
    dtpObjectDetailSelector* setGetObjectDetails();
    // The root selector, or null.
    const dtpObjectDetailSelector* setGetObjectDetails() const;
    // The root's child selector for the plain children (empty node filter), made when absent.
    dtpObjectDetailSelector* setGetChildren();
    // The root's child selector for the source reference, made when absent.
    dtpObjectDetailSelector* getSelector(const dtpAttribID::SourceRefID& source);

    dtpWorkspaceID workspace;
    dtpContextID context;
    dtpKARNObjectRef objectRef;
    // Sent only when not empty.
    std::wstring versionObjectID;
    // Sent only when not empty.
    std::wstring planID;
    std::unique_ptr<dtpObjectDetailSelector> selector;
    dtpContextID displayContext;
    std::set<dtpAttribID> attribIDs;
};
