/*
 * Ties the scripting implementations to the object model: each gets an ID and a factory, then the
 * interfaces are added to classes that already exist.
 */
#include "host/script/ScriptClasses.h"

#include "host/core/ObjectModel.h"
#include "host/doc/DocumentIDs.h"
#include "host/script/CScriptProvider.h"
#include "host/script/ScriptEngineUtils.h"
#include "host/script/ScriptErrorUtils.h"
#include "host/script/ScriptObject.h"
#include "host/session/SessionIDs.h"

void RegisterScriptClasses(ObjectModel& model) {
    model.RegisterImplementation(kScriptObjectImpl, "kScriptObjectImpl", &MakeImplementation<ScriptObjectImpl>);
    model.RegisterImplementation(kScriptEngineUtilsImpl, "kScriptEngineUtilsImpl", &MakeImplementation<ScriptEngineUtils>);
    model.RegisterImplementation(kScriptErrorUtilsImpl, "kScriptErrorUtilsImpl", &MakeImplementation<ScriptErrorUtils>);
    model.RegisterImplementation(kHostScriptProviderImpl, "kHostScriptProviderImpl", &MakeImplementation<CScriptProvider>);
    // Has no interfaces: ScriptEngineUtils makes one object of it for its providers to live on.
    model.RegisterClass({kScriptProviderHomeClass, kInvalidClass, "kScriptProviderHomeClass", {}});
    model.AddInterfaces(kUtilsClass, {{IID_ISCRIPTUTILS, kScriptEngineUtilsImpl}, {IID_ISCRIPTERRORUTILS, kScriptErrorUtilsImpl}});
    model.AddInterfaces(kSessionWorkspaceClass, {{IID_ISCRIPT, kScriptObjectImpl}});
    // One implementation serves all these classes, since it reads its script class from its host
    // object. A class not yet registered is passed over without an error, and its objects then get
    // no scripting object here.
    for (ClassID cls : {kDocumentClass, kPageClass, kPageItemClass})
        if (model.IsClassRegistered(cls)) model.AddInterfaces(cls, {{IID_ISCRIPT, kScriptObjectImpl}});
}
