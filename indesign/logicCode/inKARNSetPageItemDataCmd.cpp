/*
 * Binds the shared holder-storing command to page-item data by supplying its traits.
 */
#include "indesign/logicCode/inKARNSetPageItemDataCmd.h"

namespace {

// The base class keeps only a reference to these, so they must outlive the commands.
const inKARNSetPageItemDataCmd::Traits kTraits{IID_IINKARNPAGEITEMDATA, "cmdinKARNPageItemData", "inKARNPageItemData",
                                               kinKARNSetPageItemDataCmdBoss,
                                               "0xa7a00kinKARNLogicStringKeyPageItemPersistCmd"};

}  // namespace

inKARNSetPageItemDataCmd::inKARNSetPageItemDataCmd(HostObject& owner) : inKARNSetHolderDataCmd(owner, kTraits) {}
