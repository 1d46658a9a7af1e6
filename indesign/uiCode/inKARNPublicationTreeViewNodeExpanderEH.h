#pragma once

// A click on the expander of a closed publication tree row loads the node's children from the
// server (through the tree's hierarchy adaptor, under its depth limit) before the host opens
// it, and has the row made anew when they changed; closing fetches nothing. The structure
// tree's expander does exactly this through any int-path adaptor.

#include "indesign/uiCode/inKARNTreeViewNodeExpanderEH.h"

class inKARNPublicationTreeViewNodeExpanderEH : public inKARNTreeViewNodeExpanderEH {
public:
    using inKARNTreeViewNodeExpanderEH::inKARNTreeViewNodeExpanderEH;
};
