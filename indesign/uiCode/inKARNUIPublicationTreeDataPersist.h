#pragma once

// The depth limit of a publication tree as persistent data of its tree-view widget: one signed
// 16-bit value, which the widget's resource gives and its saved state keeps.

#include "host/core/HostImpl.h"
#include "indesign/uiCode/IinKARNUIPublicationTreeData.h"

class inKARNUIPublicationTreeDataPersist : public HostPersistImpl<IinKARNUIPublicationTreeData> {
public:
    using HostPersistImpl<IinKARNUIPublicationTreeData>::HostPersistImpl;

    void setDepthLimit(dtpPublicationTreeModel::DepthLimit limit) override;
    dtpPublicationTreeModel::DepthLimit getDepthLimit() const override { return fLimit; }
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    dtpPublicationTreeModel::DepthLimit fLimit = dtpPublicationTreeModel::FullDepth;
};
