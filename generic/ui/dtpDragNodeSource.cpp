/*
 * Keeps the two process-wide drag source pointers, which the accessors hand out and replace
 * without taking ownership.
 */
#include "generic/ui/dtpDragNodeSource.h"

#include "generic/dtpProcessReset.h"

namespace {
dtpDragNodeSource* gStructureTree = nullptr;
dtpDragNodeSource* gAttributeTree = nullptr;

// Only drops the pointers and deletes nothing, since whoever set a source keeps it alive.
void forgetSources() {
    gStructureTree = nullptr;
    gAttributeTree = nullptr;
}
const dtpProcessReset::Registration kResetSources(&forgetSources);
}  // namespace

dtpDragNodeSource* dtpDragNodeSource::structureTree() { return gStructureTree; }
void dtpDragNodeSource::setStructureTree(dtpDragNodeSource* source) { gStructureTree = source; }
dtpDragNodeSource* dtpDragNodeSource::attributeTree() { return gAttributeTree; }
void dtpDragNodeSource::setAttributeTree(dtpDragNodeSource* source) { gAttributeTree = source; }
