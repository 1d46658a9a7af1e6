/*
 * Creates a text frame on a master page by resolving index, position and layer name to the UIDs
 * the host's new-item command needs. These are checked before the command runs, so a wrong index
 * or name adds nothing to the document.
 */
#include "tools/karn-sample-doc/MasterPageItems.h"

#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/ISpread.h"
#include "host/doc/ItemCmdData.h"
#include "host/doc/SpreadLayout.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "tools/karn-sample-doc/HostCommands.h"

#include <vector>

namespace karnsample {

UIDRef MasterPageItems::TextFrame(int32_t masterIndex, int32_t pagePosition, const PMRect& rect,
                                  const std::string& layer, std::string& error)
{
    Database* db = fDocument.GetDataBase();
    const std::vector<UID> masters = DocAccess::GetMasterSpreads(db);
    if (masterIndex < 0 || static_cast<size_t>(masterIndex) >= masters.size()) {
        error = "no master spread " + std::to_string(masterIndex);
        return UIDRef();
    }
    InterfacePtr<ISpread> master = Query<ISpread>(db, masters[static_cast<size_t>(masterIndex)]);
    // An absent master or a position outside 0 to page count minus one yields kInvalidUID, which
    // the test below turns into the error.
    const UID page = master && pagePosition >= 0 && pagePosition < master->GetNumPages()
                         ? master->GetNthPageUID(pagePosition)
                         : kInvalidUID;
    const UID spreadLayer = master ? master->GetSpreadLayerUID(fDocument.GetLayer(layer)) : kInvalidUID;
    if (!page.IsValid() || !spreadLayer.IsValid()) {
        error = "no page " + std::to_string(pagePosition) + " or layer \"" + layer + "\" on master spread " +
                std::to_string(masterIndex);
        return UIDRef();
    }
    const PMRect pageBounds = SpreadLayout::GetPageBoundsInSpread(db, page);
    NewPageItemCmdData data;
    data.parent = UIDRef(db, spreadLayer);
    data.kind = NewPageItemCmdData::kTextFrame;
    // The command takes spread coordinates: on a page whose left edge lies at 500 and top at 0, a
    // rectangle starting at 36, 40 starts at 536, 40.
    data.bounds = rect.Offset(pageBounds.Left(), pageBounds.Top());
    UIDList made;
    // The item list starts empty because the command makes the item; `made` receives it
    // afterwards.
    if (!processCommand(
            kNewPageItemCmdBoss, UIDList(),
            [&data](ICommand& command) {
                if (InterfacePtr<INewPageItemCmdData> slot = QueryOn<INewPageItemCmdData>(&command); slot)
                    slot->Set(data);
            },
            error, &made)) {
        return UIDRef();
    }
    return made.GetRef(0);
}

}  // namespace karnsample
