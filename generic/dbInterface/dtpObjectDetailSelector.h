#pragma once

// What the server is to deliver about an object (the root selector of a retrieval request) or
// about the objects reached through one source reference (a child selector): attributes,
// assets, tables, attribute groups, templates, and further child selectors. A tree only grows;
// the child selectors live in a node-based map, so a selector handed out never moves while
// children are added.

#include "generic/dtpAttribID.h"
#include "generic/dtpKARNObjectRef.h"

#include <map>
#include <set>
#include <string>

// One asset reference to deliver. Ordered by reference type, object, then version.
class dtpAssetSelector {
public:
    dtpAssetSelector(const dtpAttribID& type, const dtpKARNObjectRef& object, const std::wstring& version)
        : referenceType(type), refObject(object), refObjectVersion(version) {}

    bool operator<(const dtpAssetSelector& other) const;

    // The asset pseudo attribute or the attribute being read.
    dtpAttribID referenceType;
    // May be empty.
    dtpKARNObjectRef refObject;
    // May be empty.
    std::wstring refObjectVersion;
};

// One attribute group to deliver, with the attributes of it to deliver (possibly none).
// Ordered by group id, then by the attribute sets element by element, a prefix first.
class dtpAttribGroupSelector {
public:
    bool operator<(const dtpAttribGroupSelector& other) const;

    std::wstring attributeGroupID;
    std::set<dtpAttribID> attribIDs;
};

class dtpObjectDetailSelector {
public:
    using Children = std::map<dtpAttribID::SourceRefID, dtpObjectDetailSelector>;

    // The child selector for the source reference, made (default) when absent.
    dtpObjectDetailSelector* getSelector(const dtpAttribID::SourceRefID& source);
    // The child selector for the children pseudo source with this node filter.
    dtpObjectDetailSelector* getSelector(const std::wstring& nodeFilter);

    bool getAllAttr = false;
    bool getAllAsset = false;
    // The auto-placement below an object asks for 1 on the root.
    int versionListRequest = 0;
    std::set<dtpAttribID> attribSelectors;
    // The image type the assets are delivered in (3, 4 or 5).
    int assetForm = 0;
    std::set<dtpAssetSelector> assetSelectors;
    // 2 whenever a table is selected.
    int tableForm = 0;
    std::set<dtpAttribID> tableIDs;
    bool getDefaultTemplate = false;
    std::set<dtpAttribGroupSelector> attribGroupSelectors;
    bool getPriceTemplate = false;
    // By source reference id, then node filter.
    Children children;
};
