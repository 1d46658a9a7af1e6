/*
 * Supplies only what sets this command apart from other holder commands, its traits, and leaves
 * the work to the base class.
 */
#include "indesign/logicCode/inKARNLogicSetPlaceDataHolderCmd.h"

namespace {

// Lives at namespace scope and so outlasts each command built with it. The last member is a key of
// inKARNLogicStrings.cpp, where it stands for "Change Place Data"; the two must be spelled alike.
const inKARNLogicSetPlaceDataHolderCmd::Traits kTraits{IID_IINKARNLOGICPLACEDATAHOLDER, "cmdData", "persistData",
                                                       kinKARNLogicSetPlaceDataHolderCmdBoss,
                                                       "0xa7a00kKARNLogicPlaceDataHolderCmdKey"};

}  // namespace

inKARNLogicSetPlaceDataHolderCmd::inKARNLogicSetPlaceDataHolderCmd(HostObject& owner)
    : inKARNSetHolderDataCmd(owner, kTraits) {}
