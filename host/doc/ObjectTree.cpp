/*
 * Deletes and copies trees of owned objects by recursion: DeleteContext and CopyContext handle one
 * object, then call its ObjectLifecycle implementations, which call back into the same context for
 * whatever the object owns. The set or map in the context is the state shared by the whole run, so
 * objects that refer to one another must go through one context.
 */
#include "host/doc/ObjectTree.h"

#include "host/core/HostObject.h"
#include "host/core/InterfaceCast.h"
#include "host/core/HostPersistent.h"
#include "host/db/Database.h"
#include "host/doc/ObjectLifecycle.h"

#include <vector>

namespace {
std::vector<ObjectLifecycle*> LifecyclesOf(const HostObject* object) {
    std::vector<ObjectLifecycle*> found;
    if (!object)
        return found;
    for (const HostObject::PersistentSlot& slot : object->GetPersistentSlots())
        if (auto* lifecycle = HostCast<ObjectLifecycle>(slot.data))
            found.push_back(lifecycle);
    return found;
}
}  // namespace

void DeleteContext::DeleteObject(UID uid) {
    if (!fDb || !uid.IsValid() || fDeleting.contains(uid) || !fDb->GetObject(uid))
        return;
    // Entered before the implementations run, so an object reached again through what it owns
    // returns at the test above instead of recursing without end.
    fDeleting.insert(uid);
    HostObject* object = fDb->GetObject(uid);
    // The object stays alive while its implementations let go of what it owns.
    object->AddRef();
    for (ObjectLifecycle* lifecycle : LifecyclesOf(object))
        lifecycle->WillDelete(*this);
    object->Release();
    fDb->DeleteUID(uid);
}

UID CopyContext::Copy(UID source) {
    if (auto found = fCopies.find(source); found != fCopies.end())
        return found->second;
    if (!fSource || !fTarget)
        return kInvalidUID;
    std::optional<ObjectImage> image = fSource->GetImage(source);
    if (!image)
        return kInvalidUID;
    const UID copy = fTarget->NewUID(image->cls);
    if (!copy.IsValid())
        return kInvalidUID;
    // Recorded before DidCopy runs: a reference that leads back to the source then finds this copy
    // instead of making another.
    fCopies.emplace(source, copy);
    fTarget->ReadCopy(copy, *image);
    HostObject* object = fTarget->GetObject(copy);
    object->AddRef();
    for (ObjectLifecycle* lifecycle : LifecyclesOf(object))
        lifecycle->DidCopy(*this);
    object->Release();
    return copy;
}

UID CopyContext::GetCopy(UID source) const {
    auto found = fCopies.find(source);
    return found == fCopies.end() ? kInvalidUID : found->second;
}

UID CopyContext::Remap(UID source) const {
    if (auto found = fCopies.find(source); found != fCopies.end())
        return found->second;
    // With 7 copied to 20, Remap(7) gives 20. An uncopied 8 stays 8 within one database; in
    // another database that number could name an unrelated object.
    return IsCrossDatabase() ? kInvalidUID : source;
}
