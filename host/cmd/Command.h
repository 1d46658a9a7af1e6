#pragma once

#include "host/cmd/ICommand.h"
#include "host/core/HostImpl.h"

// The base of every command implementation. By default the target is the database of the
// item list, Do and DoNotify do nothing and the name is empty.
class Command : public HostImpl<ICommand> {
public:
    explicit Command(HostObject& owner) : HostImpl<ICommand>(owner) {}

    const UIDList& GetItemList() const override { return fItemList; }
    void SetItemList(const UIDList& items) override { fItemList = items; }
    UIDRef GetTarget() const override { return fTarget; }
    void SetTarget(const UIDRef& target) override { fTarget = target; }
    PMString GetName() const override { return fName; }
    void SetName(const PMString& name) override { fName = name; }
    uint32_t GetCreatorID() const override { return fCreator; }
    void SetCreatorID(uint32_t creator) override { fCreator = creator; }

    bool LowMemIsOK() const override { return true; }
    void SetUpTarget() override;
    void Do() override {}
    void DoNotify() override {}
    PMString CreateName() override { return PMString(); }

private:
    UIDList fItemList;
    UIDRef fTarget;
    PMString fName;
    uint32_t fCreator = 0;
};
