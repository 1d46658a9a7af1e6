/*
 * Wraps common layout tasks in single calls. Creating frames and opening a document follow one
 * path: create the command, fill its data interface, process it and take the result from its item
 * list. Saving and closing go through the document's file handler instead. Failures come back as a
 * null reference or kFailure, except in OpenLayoutWindow, which returns nothing.
 */
#include "host/doc/LayoutHelper.h"

#include "host/cmd/CmdUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IDocumentUtils.h"
#include "host/doc/IPresentationList.h"
#include "host/doc/ItemCmdData.h"
#include "host/doc/QueryUtils.h"
#include "host/session/Application.h"
#include "host/session/SessionIDs.h"

namespace {
// Shared by both frame functions. The column count and story options are filled in for either
// kind, which is why a rectangle passes 1 and the defaults.
UIDRef NewItem(const UIDRef& parent, NewPageItemCmdData::Kind kind, const PMRect& bounds, int32_t columns,
               const StoryOptions& storyOptions = {}) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
    InterfacePtr<INewPageItemCmdData> data = QueryOn<INewPageItemCmdData>(cmd);
    if (!data)
        return UIDRef();
    NewPageItemCmdData values;
    values.parent = parent;
    values.kind = kind;
    values.bounds = bounds;
    values.textOptions.columnCount = columns;
    values.storyOptions = storyOptions;
    // The values must be set before the command is processed, as Do reads them from this
    // interface.
    data->Set(values);
    // Success with an empty item list counts as failure too, because there is no entry 0 to
    // return.
    if (CmdUtils::ProcessCommand(cmd) != kSuccess || cmd->GetItemList().IsEmpty())
        return UIDRef();
    return cmd->GetItemList().GetRef(0);
}

// Null when the utilities or the handler cannot be had; the callers turn that into kFailure.
InterfacePtr<IDocFileHandler> FileHandler(const UIDRef& document) {
    InterfacePtr<IDocumentUtils> utils = QueryUtils<IDocumentUtils>();
    return InterfacePtr<IDocFileHandler>(utils ? utils->QueryDocFileHandler(document) : nullptr);
}
}  // namespace

UIDRef LayoutHelper::CreateTextFrame(const UIDRef& parent, const PMRect& bounds, int32_t columns,
                                     const StoryOptions& storyOptions) {
    return NewItem(parent, NewPageItemCmdData::kTextFrame, bounds, columns, storyOptions);
}

UIDRef LayoutHelper::CreateRectangleFrame(const UIDRef& parent, const PMRect& bounds) {
    return NewItem(parent, NewPageItemCmdData::kRectangle, bounds, 1);
}

UIDRef LayoutHelper::OpenDocument(const IDFile& file, OpenOption option) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kOpenDocCmdBoss));
    InterfacePtr<IOpenFileCmdData> data = QueryOn<IOpenFileCmdData>(cmd);
    if (!data)
        return UIDRef();
    data->Set(OpenFileCmdData{file, 0, option});
    // Exactly one document is expected, where NewItem accepts a list with more entries.
    if (CmdUtils::ProcessCommand(cmd) != kSuccess || cmd->GetItemList().Length() != 1)
        return UIDRef();
    return cmd->GetItemList().GetRef(0);
}

void LayoutHelper::OpenLayoutWindow(const UIDRef& document) {
    InterfacePtr<IPresentationList> windows = Query<IPresentationList>(document);
    if (!windows)
        return;
    windows->OpenPresentation();
    // Without a session the window is still opened, but no document is brought forward and no
    // responder is told.
    if (Session* session = Session::Current()) {
        // Its new window is the frontmost: a document opened without one comes forward now.
        session->GetApplication().SetFrontDocument(document.GetDataBase());
        // Comes last, so responders find the window open and the document already in front.
        session->SignalDocument(kAfterOpenLayoutWindowSignalResponderService, document);
    }
}

ErrorCode LayoutHelper::SaveDocumentAs(const UIDRef& document, const IDFile& file, int32_t uiFlags) {
    InterfacePtr<IDocFileHandler> handler = FileHandler(document);
    return handler ? handler->SaveAs(document, file, uiFlags) : kFailure;
}

ErrorCode LayoutHelper::CloseDocument(const UIDRef& document, IDocFileHandler::CloseCmdMode mode, int32_t uiFlags) {
    InterfacePtr<IDocFileHandler> handler = FileHandler(document);
    return handler ? handler->Close(document, mode, uiFlags) : kFailure;
}
