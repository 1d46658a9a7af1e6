#include "host/export/ExportClasses.h"

#include "host/core/ObjectModel.h"
#include "host/export/SnapshotFaults.h"
#include "host/session/SessionIDs.h"

void RegisterExportClasses(ObjectModel& model) {
    model.AddImplementedInterfaces(
        kUtilsClass,
        {{IID_ISNAPSHOTFAULTS, kSnapshotFaultsImpl, "kSnapshotFaultsImpl", &MakeImplementation<SnapshotFaultsImpl>}});
}
