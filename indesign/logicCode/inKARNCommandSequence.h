#pragma once

// The command sequence of the logic plug-in: the host sequence, timed as a "function
// state" record named by the sequence's translated name. The record closes before the host
// sequence ends.

#include "indesign/common/inKARNBaseCommandSequence.h"

#include <memory>

class inKARNCommandSequence : public inKARNBaseCommandSequence {
public:
    inKARNCommandSequence(const PMString& name, bool abortable);
    ~inKARNCommandSequence() override;

private:
    struct Timing;
    std::unique_ptr<Timing> fTiming;
};
