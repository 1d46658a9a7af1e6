// The document's managed frames handed to the application facade, which adds or removes the
// logic plug-in's adornment on each in one command.

#include "generic/dtpDocument.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemHelper.h"
#include "generic/dtpPageItemIterator.h"
#include "host/core/InterfacePtr.h"
#include "host/db/HostObjectUtils.h"
#include "host/session/Session.h"
#include "indesign/logicCode/IinKARNLogicCmd.h"
#include "indesign/logicCode/inKARNLogicDocCmd.h"

#include <memory>

void inKARNLogicDocCmd::adornPageItems(bool add) {
    const std::unique_ptr<dtpDocument> document = createDocument();
    if (!document) return;
    // Text and graphic frames, also inside groups, as the host lays them out; not the groups,
    // not what tables hold, not the master spreads.
    const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, false, false, true, true, false, false, false, false);
    const std::unique_ptr<dtpPageItemIterator> iterator =
        dtpPageFactory::createPageItemIterator(filter, document.get());
    UIDList items(::GetUIDRef(this).GetDataBase());
    while (iterator && iterator->hasNext()) {
        const std::unique_ptr<dtpPageItem> item = iterator->get();
        dtpPageItemHelper* helper = item ? item->getPageItemHelper() : nullptr;
        if (helper != nullptr) items.Append(helper->getFrameUIDRef().GetUID());
    }
    const Session* session = Session::Current();
    InterfacePtr<IPMUnknown> utilities(session != nullptr ? session->QueryUtils(IID_IINKARNLOGICCMD) : nullptr);
    InterfacePtr<IinKARNLogicCmd> logicCmd(utilities, IID_IINKARNLOGICCMD);
    if (!logicCmd) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicCmd");
        return;
    }
    logicCmd->adornPageItems(items, add);
}
