#pragma once

#include "host/core/IPMUnknown.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/PMPoint.h"

#include <cstdint>
#include <vector>

// The columns of a page: a flat list of edges in which each pair is one column's start
// and end, measured from the left margin (vertical columns) or from the top margin
// (horizontal bands).
class IColumns : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ICOLUMNS;

    virtual std::vector<PMReal> GetColumns() const = 0;
    virtual bool IsHorizontal() const = 0;
    virtual int32_t GetColumnCount() const = 0;
    virtual void SetColumns(const std::vector<PMReal>& edges, bool horizontal) = 0;
};
