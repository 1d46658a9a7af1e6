#pragma once

// The depth limit of one publication tree view, kept with the tree-view widget: how deep the
// tree shows the publication structure (dtpPublicationTreeModel::DepthLimit).

#include "generic/ui/dtpPublicationTreeModel.h"
#include "host/core/IPMUnknown.h"
#include "host/core/TypedID.h"

inline constexpr PMIID IID_IINKARNUIPUBLICATIONTREEDATA{0xa7b0c};

class IinKARNUIPublicationTreeData : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IINKARNUIPUBLICATIONTREEDATA;

    virtual void setDepthLimit(dtpPublicationTreeModel::DepthLimit limit) = 0;
    virtual dtpPublicationTreeModel::DepthLimit getDepthLimit() const = 0;
};
