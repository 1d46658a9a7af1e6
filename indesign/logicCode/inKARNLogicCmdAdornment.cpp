// The facade's adornment of managed page items: the logic plug-in's adornment class added to
// or removed from the items that carry it or lack it, in one host command.

#include "indesign/logicCode/inKARNLogicCmd.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ICommand.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IPageItemAdornmentList.h"
#include "indesign/logicCode/inKARNLogicAdornment.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

namespace {

bool hasOurAdornment(const IPageItemAdornmentList& adornments) {
    for (int32_t i = 0; i < adornments.GetAdornmentCount(); ++i)
        if (adornments.GetNthAdornmentClass(i) == kinKARNLogicAdornmentBoss) return true;
    return false;
}

}  // namespace

void inKARNLogicCmd::adornPageItems(const UIDList& items, bool add) {
    UIDList changing(items.GetDataBase());
    for (int32_t i = 0; i < items.Length(); ++i) {
        const UIDRef item = items.GetRef(i);
        if (!inKARNLogicAdornment::adornmentApplies(item, true)) continue;
        InterfacePtr<IPageItemAdornmentList> adornments(item, IID_IPAGEITEMADORNMENTLIST);
        if (!adornments) {
            // Nothing changes unless every applicable item can be judged.
            dtpAssert::method(__FILE__, __LINE__, __func__, "pageItemAdornmentList");
            return;
        }
        if (hasOurAdornment(*adornments) != add) changing.Append(item.GetUID());
    }
    if (changing.Length() == 0) return;

    InterfacePtr<ICommand> command(
        CmdUtils::CreateCommand(add ? kAddPageItemAdornmentCmdBoss : kRemovePageItemAdornmentCmdBoss));
    if (!command) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "cmd");
        return;
    }
    command->SetItemList(changing);
    InterfacePtr<IClassIDData> classData = QueryOn<IClassIDData>(command);
    if (!classData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "classIDData");
        return;
    }
    classData->Set(kinKARNLogicAdornmentBoss);
    inKARNLogicUtils::processCommand(command);
}
