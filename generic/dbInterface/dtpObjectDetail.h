#pragma once

// One server object with everything a retrieval request asked for: its identity, names, default
// template, attribute values, attribute-group values, assets, tables, page plan, auto-page
// objects, and the objects related to it: its children (under the children pseudo source of
// their node filter) and the objects reached through references (under the reference type
// and node filter), each list in reply order.

#include "generic/dtpAssetDetail.h"
#include "generic/dtpAttribID.h"
#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpServiceResult.h"
#include "generic/dtpTable.h"
#include "generic/dtpWorkspaceID.h"
#include "generic/dbInterface/dtpAttributeValue.h"
#include "generic/dbInterface/dtpPagePlan.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class dtpObjectDetail : public dtpServiceResult {
public:
    using RelatedObjects = std::map<dtpAttribID::SourceRefID, std::vector<dtpObjectDetail>>;

    // Successful, everything empty, a default asset as template and a default page plan.
    dtpObjectDetail() : dtpServiceResult(L"OK") {}

    // The plain children (the children source of the empty node filter); never referenced
    // objects or filtered children. The detail's own list, not a copy: valid while the detail is.
    const std::vector<dtpObjectDetail>& getChildren() const;
    // The plain children moved out of the detail, which keeps an empty list in their place.
    std::vector<dtpObjectDetail> takeChildren();

    // Identity, related objects (nested dumps), attribute values, assets, type and name.
    void dump(FILE* stream) const override;

    dtpWorkspaceID workspace;
    dtpContextID context;
    dtpKARNObjectRef object;
    dtpKARNObjectRef baseObject;
    std::wstring documentPrefix;
    std::wstring name;
    std::wstring nameParaStyleName;
    dtpAssetDetail defaultTemplate;
    RelatedObjects relatedObjects;
    std::vector<dtpAttributeGroupValue> attributeGroupValues;
    std::vector<dtpAttributeValue> attributeValues;
    std::vector<dtpAssetDetail> assets;
    std::vector<dtpTable> tables;
    std::wstring userTypeID;
    dtpPagePlan pagePlan;
    std::wstring versionObjectID;
    std::vector<dtpKARNObjectRef> autoPageObjects;
    bool isMarketPublication = false;
    bool isModule = false;
};
