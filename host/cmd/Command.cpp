/*
 * Fills in a missing target database, leaving one already set.
 */
#include "host/cmd/Command.h"

void Command::SetUpTarget() {
    if (!fTarget.GetDataBase() && fItemList.GetDataBase())
        fTarget = UIDRef(fItemList.GetDataBase(), kInvalidUID);
}
