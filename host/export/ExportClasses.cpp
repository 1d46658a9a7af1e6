/*
 * Fills a session's object model with the export module: a fault queue added to the utilities
 * class, the PDF export command with its data interfaces, and preferences and presets added to the
 * session workspace. The command's implementations are registered by ID first and bound to
 * interfaces in its class afterwards, while the additions to existing classes bring their
 * factories along.
 */
#include "host/export/ExportClasses.h"

#include "host/cmd/CommandIDs.h"
#include "host/core/ObjectModel.h"
#include "host/export/PDFExportCmd.h"
#include "host/export/PDFExportDataImpls.h"
#include "host/export/SnapshotFaults.h"
#include "host/session/SessionIDs.h"

void RegisterExportClasses(ObjectModel& model) {
    model.AddImplementedInterfaces(
        kUtilsClass,
        {{IID_ISNAPSHOTFAULTS, kSnapshotFaultsImpl, "kSnapshotFaultsImpl", &MakeImplementation<SnapshotFaultsImpl>}});
    // The two preference classes are registered here for the command and again below under session
    // IDs, so one C++ class serves both objects.
    model.RegisterImplementation(kPDFExportCmdImpl, "kPDFExportCmdImpl", &MakeImplementation<PDFExportCmd>);
    model.RegisterImplementation(kPDFExportPrefsImpl, "kPDFExportPrefsImpl", &MakeImplementation<PDFExportPrefsImpl>);
    model.RegisterImplementation(kPDFSecurityPrefsImpl, "kPDFSecurityPrefsImpl",
                                 &MakeImplementation<PDFSecurityPrefsImpl>);
    model.RegisterImplementation(kSysFileDataImpl, "kSysFileDataImpl", &MakeImplementation<SysFileDataImpl>);
    model.RegisterImplementation(kUIFlagDataImpl, "kUIFlagDataImpl", &MakeImplementation<UIFlagDataImpl>);
    model.RegisterImplementation(kOutputPagesImpl, "kOutputPagesImpl", &MakeImplementation<OutputPagesImpl>);
    // Each implementation ID listed here is one registered above. PDFExportCmd::Do finds its
    // target, pages and preferences by querying these interfaces on itself.
    model.RegisterClass({kPDFExportCmdBoss,
                         kInvalidClass,
                         "kPDFExportCmdBoss",
                         {{IID_ICOMMAND, kPDFExportCmdImpl},
                          {IID_IPDFEXPORTPREFS, kPDFExportPrefsImpl},
                          {IID_ISYSFILEDATA, kSysFileDataImpl},
                          {IID_IPDFSECURITYPREFS, kPDFSecurityPrefsImpl},
                          {IID_IUIFLAGDATA, kUIFlagDataImpl},
                          {IID_IOUTPUTPAGES, kOutputPagesImpl}}});
    // The session's own PDF preferences and the presets, on the session workspace.
    model.AddImplementedInterfaces(
        kSessionWorkspaceClass,
        {{IID_IPDFEXPORTPREFS, kSessionPDFExportPrefsImpl, "kSessionPDFExportPrefsImpl",
          &MakeImplementation<PDFExportPrefsImpl>},
         {IID_IPDFSECURITYPREFS, kSessionPDFSecurityPrefsImpl, "kSessionPDFSecurityPrefsImpl",
          &MakeImplementation<PDFSecurityPrefsImpl>},
         {IID_IPDFPRESETLIST, kPDFPresetListImpl, "kPDFPresetListImpl", &MakeImplementation<PDFPresetListImpl>}});
}
