/*
 * Tells the host's object model how to build the plug-in's drag and drop objects. One function
 * registers a factory for each implementation under its identifier and name, then the classes that
 * combine interfaces with those implementations. The other refers to the same factories without
 * registering anything, so that the linker keeps their code. An implementation added to the first
 * function therefore belongs in the second one's list too.
 */
#include "indesign/dnd/inKARNDragDropRegistration.h"

#include "host/cmd/CommandIDs.h"
#include "host/core/ObjectModel.h"
#include "host/session/SessionIDs.h"
#include "host/ui/DragDrop.h"
#include "indesign/dnd/inKARNTreeDDDataExHandler.h"
#include "indesign/dnd/inKARNTreeDDLayoutFlavHlpr.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/uiCode/inKARNAssetOptionsObserver.h"
#include "indesign/uiCode/inKARNAssetOptionsPersist.h"
#include "indesign/uiCode/inKARNDragDropSources.h"
#include "indesign/uiCode/inKARNUIDragDropIDs.h"
#include "indesign/uiCode/inKARNUIToggleXMLViewCmd.h"

// The calls form one && chain, so the first registration that fails ends it: the later ones are
// not attempted, the earlier ones are not taken back here, and the result is false.
// Implementations come before the classes that name them, an order to keep when adding one. The
// two service provider implementations and the place data are named by classes below but not
// registered in this function.
bool registerDragAndDrop(ObjectModel& model) {
    return model.RegisterImplementation(kinKARNTreeDDDataExHandlerImpl, "kinKARNTreeDDDataExHandlerImpl",
                                        &MakeImplementation<inKARNTreeDDDataExHandler>) &&
           model.RegisterImplementation(kinKARNTreeDDLayoutFlavHlprImpl, "kinKARNTreeDDLayoutFlavHlprImpl",
                                        &MakeImplementation<inKARNTreeDDLayoutFlavHlpr>) &&
           model.RegisterImplementation(kinKARNTreeViewDragDropSourceImpl, "kinKARNTreeViewDragDropSourceImpl",
                                        &MakeImplementation<inKARNTreeViewDragDropSource>) &&
           model.RegisterImplementation(kinKARNAttribTreeViewDragDropSourceImpl,
                                        "kinKARNAttribTreeViewDragDropSourceImpl",
                                        &MakeImplementation<inKARNAttribTreeViewDragDropSource>) &&
           model.RegisterImplementation(kinKARNImageSearchWidgetDragDropSourceImpl,
                                        "kinKARNImageSearchWidgetDragDropSourceImpl",
                                        &MakeImplementation<inKARNImageSearchWidgetDragDropSource>) &&
           model.RegisterImplementation(kinKARNAssetOptionsDataImpl, "kinKARNAssetOptionsDataImpl",
                                        &MakeImplementation<inKARNAssetOptionsPersist>) &&
           model.RegisterImplementation(kinKARNAssetOptionsObserverImpl, "kinKARNAssetOptionsObserverImpl",
                                        &MakeImplementation<inKARNAssetOptionsObserver>) &&
           model.RegisterImplementation(kinKARNUIToggleXMLViewCmdImpl, "kinKARNUIToggleXMLViewCmdImpl",
                                        &MakeImplementation<inKARNUIToggleXMLViewCmd>) &&
           model.RegisterClass({kinKARNUIToggleXMLViewCmdBoss,
                                kInvalidClass,
                                "inKARNUIToggleXMLViewCmd",
                                {{IID_ICOMMAND, kinKARNUIToggleXMLViewCmdImpl}}}) &&
           // The handler's object carries the place request a drag fills.
           model.RegisterClass({kinKARNTreeDDDataExHandlerBoss,
                                kInvalidClass,
                                "inKARNTreeDDDataExHandler",
                                {{IID_ISERVICEPROVIDER, kDataExchangeHandlerProviderImpl},
                                 {IID_IDATAEXCHANGEHANDLER, kinKARNTreeDDDataExHandlerImpl},
                                 {IID_IINKARNPLACEDATA, kinKARNPlaceDataImpl}}}) &&
           model.RegisterClass({kinKARNTreeDDLayoutFlavHlprBoss,
                                kInvalidClass,
                                "inKARNTreeDDLayoutFlavHlpr",
                                {{IID_ISERVICEPROVIDER, kDragDropTargetFlavorHelperProviderImpl},
                                 {IID_IDRAGDROPTARGETFLAVORHELPER, kinKARNTreeDDLayoutFlavHlprImpl}}});
}

void dontDeadStripDragAndDrop() {
    // Being volatile, the flag must be read at run time, so the compiler cannot assume it is false
    // and drop the code after the return. It starts false and is written only past that return, so
    // a call does nothing more than read it.
    static volatile bool never = false;
    if (!never) return;
    const ImplementationFactory factories[] = {
        &MakeImplementation<inKARNTreeDDDataExHandler>,         &MakeImplementation<inKARNTreeDDLayoutFlavHlpr>,
        &MakeImplementation<inKARNTreeViewDragDropSource>,      &MakeImplementation<inKARNAttribTreeViewDragDropSource>,
        &MakeImplementation<inKARNImageSearchWidgetDragDropSource>, &MakeImplementation<inKARNAssetOptionsPersist>,
        &MakeImplementation<inKARNAssetOptionsObserver>,        &MakeImplementation<inKARNUIToggleXMLViewCmd>,
    };
    // Writing each comparison to the volatile flag gives the array a use; without it the compiler
    // could discard the list and the references to the factories with it.
    for (ImplementationFactory factory : factories) never = factory != nullptr;
}
