#pragma once

// The base of a panel's observer that follows the selection of the active context as well as
// its own widgets: both reach one handler, HandleSelectionUpdate. A change of the selection
// arrives there with the selection's subject, which is no widget, so a panel tells the two
// apart by whether the subject has a control view. The selection-changed handlers are called
// first and do nothing here.

#include "host/core/HostImpl.h"
#include "host/ui/CDialogObserver.h"

class ISelectionManager;

class ActiveSelectionObserver : public HostImpl<IAttachingObserver> {
public:
    explicit ActiveSelectionObserver(HostObject& owner) : HostImpl<IAttachingObserver>(owner) {}
    ~ActiveSelectionObserver() override;

    // Attaches to (detaches from) the active selection's subject; a subclass that attaches to
    // its widgets too calls these.
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;

protected:
    virtual void HandleSelectionChanged() {}
    // Widget changes and selection changes alike; nothing here.
    virtual void HandleSelectionUpdate(ClassID, ISubject*, PMIID, void*) {}

private:
    // The subject attached to, referenced while attached.
    IPMUnknown* fSelectionSubject = nullptr;
};
