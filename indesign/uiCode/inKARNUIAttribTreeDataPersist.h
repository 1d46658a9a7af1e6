#pragma once

// The attribute tree options as persistent data of the tree-view widget: three booleans,
// streamed in the order canDrag, hasCheck, showTableGroup.

#include "host/core/HostImpl.h"
#include "indesign/uiCode/IinKARNUIAttribTreeData.h"

class inKARNUIAttribTreeDataPersist : public HostPersistImpl<IinKARNUIAttribTreeData> {
public:
    using HostPersistImpl<IinKARNUIAttribTreeData>::HostPersistImpl;

    void setCanDrag(bool canDrag) override { set(fCanDrag, canDrag); }
    bool getCanDrag() const override { return fCanDrag; }
    void setHasCheck(bool hasCheck) override { set(fHasCheck, hasCheck); }
    bool getHasCheck() const override { return fHasCheck; }
    void setShowTableGroup(bool showTableGroup) override { set(fShowTableGroup, showTableGroup); }
    bool getShowTableGroup() const override { return fShowTableGroup; }
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    void set(bool& field, bool value);

    bool fCanDrag = false;
    bool fHasCheck = false;
    bool fShowTableGroup = false;
};
