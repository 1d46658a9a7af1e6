/*
 * Keeps the task tree as a map from path to node value; a parent's childCount decides the path of
 * its next child, so a group has to be stored before its tasks are added.
 */
#include "generic/ui/dtpTaskTreeModel.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpProcessSingleton.h"

dtpTaskTreeModel& dtpTaskTreeModel::it() { return dtpProcessSingleton<dtpTaskTreeModel>::get(); }

dtpTaskTreeNodeValue dtpTaskTreeModel::getNodeData(const dtpIntPath& path) const {
    const auto found = find(path);
    return found == end() ? dtpTaskTreeNodeValue() : found->second;
}

bool dtpTaskTreeModel::isRoot(const dtpIntPath& path) const {
    return contains(path) && contains(fRootPath) && path == fRootPath;
}

void dtpTaskTreeModel::setRootNode() {
    // The model's own consistency, nothing a user did or can mend: the log's, never an alert.
    if (contains(fRootPath))
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "root node not null when setRootNode called\n");
    (*this)[fRootPath] = dtpTaskTreeNodeValue();
}

dtpIntPath dtpTaskTreeModel::addChild(const dtpIntPath& parent, const dtpTaskTreeNodeValue& value) {
    const auto found = find(parent);
    if (found == end()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "dtpTaskTreeModel::addChild - parent not found\n");
        return dtpIntPath();
    }
    // The count before the increment is the child's index: with a childCount of 2 the new child
    // gets index 2 and the parent then counts 3.
    const dtpIntPath child = parent.getChild(found->second.childCount++);
    (*this)[child] = value;
    return child;
}
