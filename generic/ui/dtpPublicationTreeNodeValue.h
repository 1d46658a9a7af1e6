#pragma once

// One node of the publication tree: a server object (the root, a publication group, a
// publication, a version, a section or any other object) or a planned page, with the children
// count the tree holds for it and, for a planned page, its page plan and actual page, which are
// fetched from the server the first time they are asked for.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpKARNObjectRef.h"

#include <cstdint>
#include <string>

class dtpPublicationTreeNodeValue {
public:
    enum Type : std::int32_t { ObjectNode = 0, PlannedPage = 1, NoNode = 2 };

    dtpPublicationTreeNodeValue() = default;
    // A planned page given a detail of the planned-page user type carries that detail as its
    // plan from the start.
    dtpPublicationTreeNodeValue(const dtpKARNObjectRef& ref, const std::wstring& name, const std::wstring& userType,
                                Type type, const dtpObjectDetail& detail, int childCount);
    dtpPublicationTreeNodeValue(const dtpPublicationTreeNodeValue&) = default;
    dtpPublicationTreeNodeValue& operator=(const dtpPublicationTreeNodeValue&) = default;
    ~dtpPublicationTreeNodeValue() = default;

    // The node's own detail, fetched on first use; empty when the fetch failed (the next call
    // tries again).
    const dtpObjectDetail& getPagePlan() const;
    // The detail of the actual page the plan names, with all its assets as previews; fetched
    // on first use, empty when the plan names none or the fetch failed.
    const dtpObjectDetail& getActualPage() const;

    Type type = NoNode;
    dtpKARNObjectRef objectRef;
    std::wstring name;
    std::wstring userType;
    std::int32_t childCount = 0;
    bool childrenLoaded = false;
    // The fetch-on-first-use members change behind a const node.
    mutable bool planLoaded = false;
    mutable bool actualPageLoaded = false;
    mutable dtpObjectDetail planDetail;
    mutable dtpObjectDetail actualPageDetail;
};
