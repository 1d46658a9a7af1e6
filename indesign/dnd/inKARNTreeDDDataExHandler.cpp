/*
 * Gives the handler the same flavour the layout drop accepts and internalizes.
 */
#include "indesign/dnd/inKARNTreeDDDataExHandler.h"

#include "indesign/uiCode/inKARNUIDragDropIDs.h"

PMFlavor inKARNTreeDDDataExHandler::GetFlavor() const { return kinKARNDragFlavor; }
