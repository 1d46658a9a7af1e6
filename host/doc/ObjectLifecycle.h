#pragma once

class CopyContext;
class DeleteContext;

// Taken on by a persistent implementation whose data refers to other objects: it deletes
// what its object owns when the object goes, and copies or remaps those objects when the
// object is copied (within a document or into another). The model's copy and delete
// commands call every implementation of an object that takes it on; an implementation a
// plug-in adds needs nothing of this when its data names no objects.
class ObjectLifecycle {
public:
    // Before the object is deleted: delete what it owns (DeleteContext::DeleteObject) and
    // leave the objects that refer to it.
    virtual void WillDelete(DeleteContext& context) {}
    // After the object was made as a copy with the source's data: replace every UID of the
    // data by its copy (CopyContext::Copy for what the object owns, Remap for what it only
    // names).
    virtual void DidCopy(CopyContext& context) {}

protected:
    ~ObjectLifecycle() = default;
};
