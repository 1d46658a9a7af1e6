#pragma once

// The task panel's tree shape, from the task model.

#include "indesign/uiCode/inKARNUIIntNodeHierarchyAdaptor.h"

class inKARNTaskTreeHierarchyAdaptor : public inKARNUIIntNodeHierarchyAdaptor {
public:
    using inKARNUIIntNodeHierarchyAdaptor::inKARNUIIntNodeHierarchyAdaptor;
    // The model's root is made first when connected.
    NodeID_rv GetRootNode() const override;
    std::size_t getNumChildren(const dtpIntPath& path) const override;
    int32_t getNodeType() const override;

    // True while the adaptor answers the tree view: the task list it may fetch then must not
    // rebuild the tree that is asking, which reads the new model as it goes on.
    static bool isAnswering() { return sAnswering > 0; }

private:
    static int sAnswering;
};
