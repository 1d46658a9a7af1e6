#pragma once

// The depth limit of the publication tree whose widget object carries `on`: its
// IinKARNUIPublicationTreeData, full depth without one.

#include "generic/ui/dtpPublicationTreeModel.h"
#include "host/core/InterfacePtr.h"
#include "indesign/uiCode/IinKARNUIPublicationTreeData.h"

inline dtpPublicationTreeModel::DepthLimit publicationTreeDepthOf(const IPMUnknown* on) {
    InterfacePtr<IinKARNUIPublicationTreeData> data(on, IID_IINKARNUIPUBLICATIONTREEDATA);
    return data ? data->getDepthLimit() : dtpPublicationTreeModel::FullDepth;
}
