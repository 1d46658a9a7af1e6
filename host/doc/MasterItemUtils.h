/*
 * Declares the implementation of IMasterItemUtils: a single const method that reads a spread of
 * the database and hands its results back through pointers the caller supplies.
 */
#pragma once

#include "host/core/HostImpl.h"
#include "host/doc/IMasterItemUtils.h"

class MasterItemUtilsImpl : public HostImpl<IMasterItemUtils> {
public:
    using HostImpl<IMasterItemUtils>::HostImpl;
    void AppendMasterPageItems(const Database* db, UID spread, const UIDList& pages, const std::vector<PMRect>& areas,
                               UIDList* items, UIDList* shownOnPages, std::vector<PMMatrix>* matrices,
                               bool includeHiddenLayers, int32_t options) const override;
};
