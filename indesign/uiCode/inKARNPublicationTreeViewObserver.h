#pragma once

// The publication view's tree, shown: built from the server when connected; otherwise the
// tree controller is made, so that the next login builds it.

#include "host/core/HostImpl.h"
#include "host/ui/CDialogObserver.h"

class inKARNPublicationTreeViewObserver : public HostImpl<IAttachingObserver> {
public:
    explicit inKARNPublicationTreeViewObserver(HostObject& owner) : HostImpl<IAttachingObserver>(owner) {}

    void Update(ClassID, ISubject*, PMIID, void*) override {}
    void AutoAttach() override;
    void AutoDetach() override;
};
