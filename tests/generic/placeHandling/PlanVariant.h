/*
 * Builds a planned page's variant in a single expression, so that a fixture can write a whole plan
 * as a nested list: price variants come from the same function and are moved in, as are the mount
 * layers.
 */
#pragma once

// A variant of a planned page as the plan lists it.

#include "generic/dbInterface/dtpPagePlan.h"
#include "generic/dtpContextID.h"

#include <string>
#include <utility>
#include <vector>

namespace varianttest {

inline dtpPagePlan::Variant variant(const std::wstring& id, const std::wstring& name, const std::wstring& context,
                                    bool isDefault, std::vector<dtpPagePlan::Variant> prices = {},
                                    std::vector<std::wstring> mountLayers = {}) {
    dtpPagePlan::Variant v;
    v.versionObjectID = id;
    v.name = name;
    v.context = dtpContextID(context);
    v.isDefault = isDefault;
    v.priceVariants = std::move(prices);
    v.mountLayers = std::move(mountLayers);
    return v;
}

}  // namespace varianttest
