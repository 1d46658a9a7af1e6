#pragma once

#include "host/cmd/Command.h"

// The PDF export command (class kPDFExportCmdBoss): writes its output pages into its target
// file (ISysFileData) with its export preferences, as PDFDocumentWriter describes. Its
// security preferences must not ask for security, which this host cannot give; its
// user-interface flags are kept and change nothing here. A failure leaves its code as the
// global error code, so the command is not processed. Nothing in a document changes, so
// there is nothing to undo.
class PDFExportCmd : public Command {
public:
    using Command::Command;

    void Do() override;
    PMString CreateName() override { return PMString("Export PDF"); }
};
