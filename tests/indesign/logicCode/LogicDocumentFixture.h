#pragma once

// The logic plug-in over a stand-in host with the document, text and composition models
// registered before the plug-in, as the host loads them, and a document builder for the
// front document.

#include "host/cmd/CmdUtils.h"
#include "host/cmd/CommandProcessor.h"
#include "host/cmd/ErrorUtils.h"
#include "host/db/Database.h"
#include "host/doc/DocumentClasses.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IPathUtils.h"
#include "host/doc/QueryUtils.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/PageDump.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/layout/LayoutClasses.h"
#include "host/text/TextClasses.h"
#include "host/text/TextCmdData.h"
#include "host/text/TextIDs.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"

namespace logictest {

class LogicDocumentFixture : public LogicHostFixture {
protected:
    // The plug-in is loaded here, after the models, whatever the options say.
    explicit LogicDocumentFixture(HostOptions options = {})
        : LogicHostFixture(HostOptions{.serverMode = options.serverMode,
                                       .instanceNumber = options.instanceNumber,
                                       .registerPlugIn = false}),
          text(builder) {
        RegisterDocumentClasses(session->GetObjectModel());
        RegisterTextClasses(session->GetObjectModel());
        RegisterLayoutClasses(session->GetObjectModel());
        EXPECT_TRUE(session->LoadPlugIn("inKARNLogic", &registerInKARNLogic));
    }

    CommandProcessor& processor() { return session->GetCommandProcessor(); }
    Database* db() const { return builder.GetDataBase(); }
    std::string dump() const { return docfixture::DumpDocument(db(), docfixture::WithFrameText()); }

    // Processes a command of the class on the items; the host's error code.
    static ErrorCode run(ClassID cls, const UIDList& items) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
        if (!cmd) return kFailure;
        cmd->SetItemList(items);
        const ErrorCode code = CmdUtils::ProcessCommand(cmd);
        ErrorUtils::ResetGlobalErrorCode();
        return code;
    }

    // A rectangle without parent at the bounds, made the inline of the story's anchor
    // character at the index.
    UIDRef inlineAt(const UIDRef& story, TextIndex at, const PMRect& rect) {
        InterfacePtr<IPathUtils> paths = QueryUtils<IPathUtils>();
        const UIDRef box = paths->CreateRectangleSpline(UIDRef(db(), kInvalidUID), rect);
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeILGCmdBoss));
        cmd->SetItemList(UIDList(story));
        QueryOn<IRangeData>(cmd)->Set(RangeData{at, at});
        QueryOn<IUIDData>(cmd)->Set(box);
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
        ErrorUtils::ResetGlobalErrorCode();
        return box;
    }

    docfixture::DocumentBuilder builder;
    docfixture::TextBuilder text;
};

}  // namespace logictest
