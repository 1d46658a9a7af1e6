#pragma once

// The options of one structure tree widget: whether its nodes may be dragged, whether it lives
// in a dialog that builds its own view, the planned-page filter flag, and whether the
// application's show preferences apply (without them the tree shows child objects only).

#include "host/core/IPMUnknown.h"
#include "indesign/uiCode/inKARNUIIDs.h"

class IinKARNUIStructureTreeOptions : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IINKARNUISTRUCTURETREEOPTIONS;
    virtual void setCanDrag(bool canDrag) = 0;
    virtual bool getCanDrag() const = 0;
    virtual void setExternallyCreated(bool externallyCreated) = 0;
    virtual bool getExternallyCreated() const = 0;
    virtual void setFilterPlannedPage(bool filter) = 0;
    virtual bool getFilterPlannedPage() const = 0;
    virtual void setUsePreferences(bool usePreferences) = 0;
    virtual bool getUsePreferences() const = 0;
};
