#pragma once

// The structure tree options kept with the widget: four 16-bit values, 1 for true; older data
// holds only the first two, and the others then read as false.

#include "host/core/HostImpl.h"
#include "indesign/uiCode/IinKARNUIStructureTreeOptions.h"

class IPMStream;

class inKARNUIStructureTreeOptionsPersist : public HostPersistImpl<IinKARNUIStructureTreeOptions> {
public:
    using HostPersistImpl<IinKARNUIStructureTreeOptions>::HostPersistImpl;

    void setCanDrag(bool value) override { change(fCanDrag, value); }
    bool getCanDrag() const override { return fCanDrag; }
    void setExternallyCreated(bool value) override { change(fExternallyCreated, value); }
    bool getExternallyCreated() const override { return fExternallyCreated; }
    void setFilterPlannedPage(bool value) override { change(fFilterPlannedPage, value); }
    bool getFilterPlannedPage() const override { return fFilterPlannedPage; }
    void setUsePreferences(bool value) override { change(fUsePreferences, value); }
    bool getUsePreferences() const override { return fUsePreferences; }

    void ReadWrite(IPMStream* stream, ImplementationID implementation) override;

private:
    void change(bool& field, bool value);

    // A panel's tree drags and follows the preferences until its stored options say otherwise.
    bool fCanDrag = true;
    bool fExternallyCreated = false;
    bool fFilterPlannedPage = false;
    bool fUsePreferences = true;
};
