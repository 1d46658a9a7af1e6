#include "host/ui/UIClasses.h"

#include "host/core/ObjectModel.h"
#include "host/session/SessionIDs.h"
#include "host/ui/FontMgr.h"

void RegisterUIClasses(ObjectModel& model) {
    model.RegisterImplementation(kFontMgrImpl, "kFontMgrImpl", &MakeImplementation<FontMgr>);
    model.AddInterfaces(kSessionClass, {{IID_IFONTMGR, kFontMgrImpl}});
    model.AddInterfaces(kServerSessionClass, {{IID_IFONTMGR, kFontMgrImpl}});
}
