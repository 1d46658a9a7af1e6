#pragma once

// The shared work of the set-page-item-data and set-place-data-holder commands: the
// command's holder goes into every target of the item list, or into none when one target
// cannot take it. The targets' holders as they were are kept with the command.

#include "host/cmd/Command.h"

#include <vector>

template <class Interface, class Holder>
class inKARNSetHolderDataCmd : public Command {
public:
    // What a failure names, and what the notification announces.
    struct Traits {
        PMIID iid;
        const char* commandDataName;
        const char* targetDataName;
        ClassID change;
        const char* nameKey;
    };

    inKARNSetHolderDataCmd(HostObject& owner, const Traits& traits) : Command(owner), fTraits(traits) {}

    bool LowMemIsOK() const override { return false; }
    void Do() override;
    void DoNotify() override;
    PMString CreateName() override { return PMString(fTraits.nameKey); }

private:
    bool setHolders();

    const Traits& fTraits;
    std::vector<Holder> fSavedHolders;
};
