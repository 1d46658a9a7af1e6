/*
 * Makes composition reachable through the object model by registering its implementations and the
 * fit command, then adding the composition interfaces to the story, multi-column item, table
 * model, table frame and document classes.
 */
#include "host/layout/LayoutClasses.h"

#include "host/core/ObjectModel.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/DocumentImplIDs.h"
#include "host/layout/LayoutIDs.h"
#include "host/layout/LayoutImpls.h"
#include "host/text/TextIDs.h"

// Declared here because FitFrameToContent.h offers only the function that runs the command; the
// signature must match the definition in FitFrameToContent.cpp, or linking fails.
void RegisterFitFrameToContent(ObjectModel& model);

void RegisterLayoutClasses(ObjectModel& model) {
    RegisterLayoutImplementations(model);
    RegisterFitFrameToContent(model);
    model.AddInterfaces(kTextStoryBoss, {{IID_IFRAMELIST, kFrameListImpl},
                                         {IID_IFRAMELISTCOMPOSER, kFrameListComposerImpl},
                                         {IID_IWAXSTRAND, kWaxStrandImpl},
                                         {IID_ITEXTPARCELLIST, kTextParcelListImpl},
                                         {IID_ISTORYOPTIONS, kStoryOptionsImpl}});
    model.AddInterfaces(kMultiColumnItemClass, {{IID_ITEXTFRAMECOLUMN, kTextFrameColumnImpl}});
    model.AddInterfaces(kTableModelBoss,
                        {{IID_ITABLELAYOUT, kTableLayoutImpl}, {IID_ITABLEGEOMETRY, kTableGeometryImpl}});
    model.AddInterfaces(kTableFrameBoss, {{IID_ITABLEFRAME, kTableFrameImpl}});
    model.AddInterfaces(kDocumentClass, {{IID_IGLOBALRECOMPOSE, kGlobalRecomposeImpl}});
}
