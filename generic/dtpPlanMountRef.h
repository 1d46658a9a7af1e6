#pragma once

// What one cell of a page plan mounted: the mounted objects, the plan (the planned page's
// object id), the cell, the template the cell was mounted with and how that template was
// opened.

#include "generic/dtpCell.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpPlaceData.h"

#include <string>
#include <vector>

class dtpPlanMountRef {
public:
    dtpPlanMountRef(const std::vector<dtpKARNObjectRef>& mountedObjects, const std::wstring& plan,
                    const dtpCell& planCell, const std::wstring& templateName, dtpPlaceData::MountType type)
        : objects(mountedObjects), planID(plan), cell(planCell), templateText(templateName), mountType(type) {}

    std::vector<dtpKARNObjectRef> objects;
    std::wstring planID;
    dtpCell cell;
    std::wstring templateText;
    dtpPlaceData::MountType mountType;
};
