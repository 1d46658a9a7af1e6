#pragma once

// The expander of a structure tree row: opening a node has its children fetched first, so
// that the tree view shows what the server holds now; closing it fetches nothing.

#include "indesign/uiCode/inKARNUIDelegateEH.h"

class inKARNTreeViewNodeExpanderEH : public inKARNUIDelegateEH {
public:
    using inKARNUIDelegateEH::inKARNUIDelegateEH;
    bool LButtonDn(IControlView* widget) override;
};
