#pragma once

#include "host/core/ObjectHome.h"
#include "host/core/TypedID.h"
#include "host/db/DatabaseSnapshot.h"
#include "host/db/DerivedCache.h"
#include "host/db/UID.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class ChangeRecorder;
class HostObject;
class IPMUnknown;
class ObjectModel;

// Objects by UID with a root object: a document or the session workspace. UIDs are handed
// out in increasing order and never reused while the database lives, so an identity kept
// by a plug-in never names a later object. Every change (a new or deleted object, a new
// root, a persistent implementation's PreDirty) is announced to the change recorder
// first, naming the object, and marks the database as modified.
class Database : public ObjectHome {
public:
    explicit Database(const ObjectModel& model, std::string name = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const ObjectModel& GetObjectModel() const { return fModel; }
    // A number no other database of the process has had, so that a plug-in that keeps
    // something of a database can tell a later database at the same address from it.
    uint64_t GetSerial() const { return fSerial; }
    const std::string& GetName() const { return fName; }
    void SetName(std::string name) { fName = std::move(name); }
    // What a file read into this database held that no loaded plug-in knows: objects of
    // classes and data slots of implementations nobody registered. They are kept and written
    // back as they were, and whoever opens the file can say so.
    struct ForeignContent {
        std::set<uint32_t> classes;
        std::set<uint32_t> slots;
        bool empty() const { return classes.empty() && slots.empty(); }
    };
    const ForeignContent& GetForeignContent() const { return fForeign; }
    ForeignContent& GetForeignContent() { return fForeign; }
    void SetChangeRecorder(ChangeRecorder* recorder) { fRecorder = recorder; }
    ChangeRecorder* GetChangeRecorder() const { return fRecorder; }

    // A new object of a registered class; the invalid UID for an unknown class.
    UID NewUID(ClassID cls);
    // Deletes the object; false when there is none. Holders of its interfaces keep a
    // detached object that no longer belongs to the database.
    bool DeleteUID(UID uid);
    // The class of the object; the invalid class when the UID names none (also once the
    // object is deleted).
    ClassID GetClass(UID uid) const;
    IPMUnknown* Instantiate(UID uid, PMIID iid) const;
    HostObject* GetObject(UID uid) const;
    // Told of every object looked up (Instantiate, GetObject) while it watches: what a value
    // computed from the objects read. Returns the watcher it replaces (none: nobody watches).
    class ReadWatcher {
    public:
        virtual ~ReadWatcher() = default;
        virtual void ObjectRead(UID uid) = 0;
    };
    ReadWatcher* WatchReads(ReadWatcher* watcher) const {
        ReadWatcher* previous = fReadWatcher;
        fReadWatcher = watcher;
        return previous;
    }
    std::vector<UID> GetUIDs() const;
    size_t GetObjectCount() const { return fObjects.size(); }

    UID GetRootUID() const { return fRoot; }
    void SetRootUID(UID root);

    // Moves on with every change announced (also while quiet, and with every object read
    // into the database) and with every interface hidden or shown on one of its objects:
    // what was computed from the objects at one count holds while the count stays.
    uint64_t GetChangeCount() const { return fChangeCount; }
    // The changes of objects of the class (made, changed, deleted, read in, an interface
    // hidden or shown), and every change whose class is not known (a new root, what
    // objects did while they were read back by undo or redo).
    uint64_t GetChangeCount(ClassID cls) const;
    // A value computed from the objects by make(), kept until the count moves: the one made
    // before at this count under the kind (the address of a constant of the caller) and id,
    // else make()'s, which is kept when nothing changed while it was made.
    template <class T, class Make>
    std::shared_ptr<const T> Derive(const void* kind, uint32_t id, Make make) const {
        if (std::shared_ptr<const void> kept = fDerived.Find(fChangeCount, kind, id))
            return std::static_pointer_cast<const T>(kept);
        const uint64_t before = fChangeCount;
        std::shared_ptr<const T> made = std::make_shared<const T>(make());
        if (fChangeCount == before)
            fDerived.Keep(before, kind, id, made);
        return made;
    }
    // The same for a value that depends on a part of the database only: it is kept while
    // stamp() (made from the change counts of the classes it reads, which never go down)
    // answers what it did when the value was made.
    template <class T, class Stamp, class Make>
    std::shared_ptr<const T> Derive(const void* kind, uint32_t id, Stamp stamp, Make make) const {
        const uint64_t before = stamp();
        if (std::shared_ptr<const void> kept = fDerived.FindStamped(kind, id, before))
            return std::static_pointer_cast<const T>(kept);
        std::shared_ptr<const T> made = std::make_shared<const T>(make());
        if (stamp() == before)
            fDerived.KeepStamped(kind, id, before, made);
        return made;
    }

    bool IsModified() const { return fModified; }
    void SetModified(bool modified) { fModified = modified; }

    // The stored state of one object; none when the UID names no object.
    std::optional<ObjectImage> GetImage(UID uid) const;
    // The whole persistent state, and a return to one. Restoring keeps the objects that
    // exist on both sides (interfaces held on them stay valid) and only rereads those whose
    // state differs.
    DatabaseSnapshot TakeSnapshot() const;
    void Restore(const DatabaseSnapshot& snapshot);
    // Brings the listed objects to the given images (none: the object goes) and sets the
    // root; the other objects stay as they are. Each listed object is announced as changed
    // before it is touched; what the implementations do while they read is not.
    void ApplyImages(const std::map<UID, std::optional<ObjectImage>>& images, UID root);
    // Fills an object just made in this database (with NewUID, of the image's class) from an
    // image, as a copy does: announced as a change of that object and counted under its class,
    // as an object read in is, so that what the database keeps of its other objects stays.
    // An object of another class or none is brought to the image as ApplyImages does.
    void ReadCopy(UID uid, const ObjectImage& image);
    // Makes a change of the object's implementation again (forward) or takes it back, as
    // undo, redo and rollback do; announced first as a change in that direction. False when
    // the object or the implementation is gone.
    bool ApplyChange(UID uid, ImplementationID impl, const std::shared_ptr<const SlotChange>& change, bool forward);
    // True while objects are read or written: their changes are then not announced.
    bool IsQuiet() const { return fQuiet > 0; }

    // Loading: places an object of any class under a chosen UID (an object of an unknown
    // class keeps its stored slots) and fills it from its image. False when the UID is
    // taken or invalid, or when a slot did not read back exactly (its implementation ran
    // past its end or left bytes over: the slot is damaged), which names that slot.
    bool LoadObject(UID uid, const ObjectImage& image, ImplementationID* misreadSlot = nullptr);

    void WillModify(HostObject& object, ImplementationID impl) override;
    void WillApply(HostObject& object, ImplementationID impl, const std::shared_ptr<const SlotChange>& change) override;
    void InterfacesChanged(HostObject& object) override;

private:
    class QuietScope;

    void Announce(UID uid, ClassID cls);
    void CountChange(ClassID cls);
    void AnnounceRoot();
    HostObject* PlaceObject(UID uid, ClassID cls);
    void RemoveObject(UID uid);
    ObjectImage MakeImage(const HostObject& object) const;
    // The first slot that did not read back exactly, if any.
    std::optional<ImplementationID> ReadImage(HostObject& object, const ObjectImage& image);

    const ObjectModel& fModel;
    const uint64_t fSerial;
    std::string fName;
    ForeignContent fForeign;
    ChangeRecorder* fRecorder = nullptr;
    std::map<UID, HostObject*> fObjects;  // in UID order, for walks
    std::unordered_map<uint32_t, HostObject*> fIndex;  // the same, for look-ups that do not grow with the database
    UID fRoot;
    uint32_t fNextUID = 1;
    bool fModified = false;
    mutable int fQuiet = 0;
    uint64_t fChangeCount = 0;
    std::unordered_map<uint32_t, uint64_t> fClassChanges;
    uint64_t fUnclassedChanges = 0;
    mutable DerivedCache fDerived;
    mutable ReadWatcher* fReadWatcher = nullptr;
};
