/*
 * Holds the values a signal carries, a service ID, a document reference and a command, each in its
 * own class until its setter replaces it.
 */
#pragma once

#include "host/cmd/ICommand.h"
#include "host/core/HostImpl.h"
#include "host/core/InterfacePtr.h"
#include "host/session/IDocumentSignalData.h"
#include "host/session/ILinkCmdSignalData.h"
#include "host/session/ISignalMgr.h"

// The host's signal object and its data (kSignalMgrImpl, kDocumentSignalDataImpl,
// kLinkCmdSignalDataImpl).
class SignalMgr : public HostImpl<ISignalMgr> {
public:
    explicit SignalMgr(HostObject& owner) : HostImpl<ISignalMgr>(owner) {}
    ServiceID GetServiceID() const override { return fService; }
    void SetServiceID(ServiceID service) { fService = service; }

private:
    ServiceID fService;
};

class DocumentSignalData : public HostImpl<IDocumentSignalData> {
public:
    explicit DocumentSignalData(HostObject& owner) : HostImpl<IDocumentSignalData>(owner) {}
    UIDRef GetDocument() const override { return fDocument; }
    void SetDocument(const UIDRef& document) override { fDocument = document; }

private:
    UIDRef fDocument;
};

class LinkCmdSignalData : public HostImpl<ILinkCmdSignalData> {
public:
    explicit LinkCmdSignalData(HostObject& owner) : HostImpl<ILinkCmdSignalData>(owner) {}
    // The pointer comes without an AddRef, so a caller keeping it past the next SetCommand needs
    // its own reference.
    ICommand* GetCommand() const override { return fCommand.get(); }
    void SetCommand(ICommand* cmd) override {
        // Taking the reference before reset drops the old one keeps the command alive when the
        // same one is set again.
        if (cmd)
            cmd->AddRef();
        fCommand.reset(cmd);
    }

private:
    InterfacePtr<ICommand> fCommand;
};
