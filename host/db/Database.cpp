/*
 * Keeps a database's objects by UID and sees that a change is told before the data moves. The two
 * maps hold the same objects and change together in PlaceObject and RemoveObject. A change of an
 * object first moves the change count, then goes into the ChangeJournal under the new count, then
 * to the recorder, and only then is the object touched. While images are read or written a
 * QuietScope keeps the recorder out, though counting and journal go on. Undo, loading and copying
 * all bring objects to their stored state through ReadImage.
 */
#include "host/db/Database.h"

#include "host/core/HostObject.h"
#include "host/core/HostPersistent.h"
#include "host/core/InterfacePtr.h"
#include "host/core/IPMStream.h"
#include "host/core/ObjectModel.h"
#include "host/core/SlotChange.h"
#include "host/db/ChangeJournal.h"
#include "host/db/ChangeRecorder.h"
#include "host/db/MemoryXferBytes.h"
#include "host/db/StreamUtil.h"

#include <algorithm>
#include <atomic>

// Silences the recorder only: fQuiet is a depth, so scopes may nest and the recorder hears again
// when the outermost one ends. The count is mutable, which lets the const MakeImage open a scope
// too.
class Database::QuietScope {
public:
    explicit QuietScope(const Database& db) : fDb(db) { ++fDb.fQuiet; }
    ~QuietScope() { --fDb.fQuiet; }
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;

private:
    const Database& fDb;
};

namespace {
// The increment comes before the value is returned, so the first database gets 1 and none gets 0
// short of a wrap of 64 bits. Being atomic, it gives databases made on several threads different
// numbers.
uint64_t NextSerial() {
    static std::atomic<uint64_t> next{0};
    return ++next;
}
}  // namespace

Database::Database(const ObjectModel& model, std::string name)
    : fModel(model), fSerial(NextSerial()), fName(std::move(name)) {}

Database::~Database() {
    // The journal is keyed by address, so entries left behind would answer for a later database
    // made at the same place.
    ChangeJournal::Forget(*this);
    if (fRecorder)
        fRecorder->DatabaseGone(*this);
    // Each turn looks up the highest UID afresh, because RemoveObject erases the entry and an
    // iterator kept across it would dangle.
    while (!fObjects.empty())
        RemoveObject(fObjects.rbegin()->first);
}

void Database::Announce(UID uid, ClassID cls) {
    // The count must move before the note, which stores the current count. A change made at count
    // 7 is noted under 8, so a question since 7 finds it and one since 8 does not.
    CountChange(cls);
    ChangeJournal::Note(*this, uid);
    if (fQuiet == 0 && fRecorder)
        fRecorder->WillChangeObject(*this, uid);
    fModified = true;
}

// A root change belongs to no class, so it moves the count of every class, and the journal starts
// over from the new count.
void Database::AnnounceRoot() {
    CountChange(kInvalidClass);
    ChangeJournal::Break(*this);
    if (fQuiet == 0 && fRecorder)
        fRecorder->WillChangeRoot(*this);
    fModified = true;
}

UID Database::NewUID(ClassID cls) {
    // The counter wraps to 0 once 4294967295 is handed out, and the call then refuses rather than
    // start again at low numbers.
    if (!fModel.IsClassRegistered(cls) || fNextUID == 0)
        return kInvalidUID;
    const UID uid(fNextUID);
    // No object is under the UID yet, so a recorder that asks for its image now gets none, which
    // is what undoing the creation needs.
    Announce(uid, cls);
    ++fNextUID;
    PlaceObject(uid, cls);
    return uid;
}

bool Database::DeleteUID(UID uid) {
    if (!fIndex.contains(uid.Get()))
        return false;
    // The class is read while the index still holds the object; after RemoveObject it would be
    // invalid and the change would count against all classes.
    Announce(uid, GetClass(uid));
    RemoveObject(uid);
    return true;
}

ClassID Database::GetClass(UID uid) const {
    auto found = fIndex.find(uid.Get());
    return found == fIndex.end() ? kInvalidClass : found->second->GetClass();
}

IPMUnknown* Database::Instantiate(UID uid, PMIID iid) const {
    // The watcher hears of the UID even when no object has it, so a value that rests on an object
    // being absent can be tied to that UID as well.
    if (fReadWatcher)
        fReadWatcher->ObjectRead(uid);
    auto found = fIndex.find(uid.Get());
    return found == fIndex.end() ? nullptr : found->second->QueryInterface(iid);
}

HostObject* Database::GetObject(UID uid) const {
    if (fReadWatcher)
        fReadWatcher->ObjectRead(uid);
    auto found = fIndex.find(uid.Get());
    return found == fIndex.end() ? nullptr : found->second;
}

std::vector<UID> Database::GetUIDs() const {
    std::vector<UID> uids;
    uids.reserve(fObjects.size());
    for (const auto& [uid, object] : fObjects)
        uids.push_back(uid);
    return uids;
}

void Database::SetRootUID(UID root) {
    if (root == fRoot)
        return;
    AnnounceRoot();
    fRoot = root;
}

void Database::WillModify(HostObject& object, ImplementationID impl) {
    // An object that has left the database may still be changed by those who hold it; that is no
    // change of this database.
    if (object.GetHome() != this)
        return;
    // Announced as any change, with the implementation that changes in the journal.
    const UID uid(object.GetHomeKey());
    CountChange(object.GetClass());
    ChangeJournal::Note(*this, uid, impl);
    if (fQuiet == 0 && fRecorder)
        fRecorder->WillChangeObject(*this, uid);
    fModified = true;
}

// Differs from WillModify in handing the recorder the change itself, so that it can be taken back
// or made again without an image of the whole object.
void Database::WillApply(HostObject& object, ImplementationID impl, const std::shared_ptr<const SlotChange>& change) {
    if (object.GetHome() != this)
        return;
    const UID uid(object.GetHomeKey());
    CountChange(object.GetClass());
    ChangeJournal::Note(*this, uid, impl);
    if (fQuiet == 0 && fRecorder)
        fRecorder->WillApplyChange(*this, uid, impl, change, true);
    fModified = true;
}

bool Database::ApplyChange(UID uid, ImplementationID impl, const std::shared_ptr<const SlotChange>& change,
                           bool forward) {
    HostObject* object = GetObject(uid);
    if (!object || !change)
        return false;
    // The slot is looked for before anything is counted or noted, so a call that fails leaves no
    // trace of a change.
    const std::vector<HostObject::PersistentSlot> slots = object->GetPersistentSlots();
    auto slot = std::find_if(slots.begin(), slots.end(), [impl](const HostObject::PersistentSlot& s) { return s.impl == impl; });
    if (slot == slots.end())
        return false;
    CountChange(object->GetClass());
    ChangeJournal::Note(*this, uid, impl);
    if (fQuiet == 0 && fRecorder)
        fRecorder->WillApplyChange(*this, uid, impl, change, forward);
    fModified = true;
    // Opened only after the recorder was told: what the implementation announces while the change
    // is applied would otherwise be recorded a second time.
    QuietScope quiet(*this);
    change->Apply(*slot->data, forward);
    return true;
}

void Database::CountChange(ClassID cls) {
    ++fChangeCount;
    if (cls.IsValid())
        ++fClassChanges[cls.Get()];
    else
        ++fUnclassedChanges;
}

// With 3 changes of the class and 2 unclassed ones the answer is 5. One more unclassed change
// makes it 6 and raises the answer for every other class by one too.
uint64_t Database::GetChangeCount(ClassID cls) const {
    auto found = fClassChanges.find(cls.Get());
    return fUnclassedChanges + (found == fClassChanges.end() ? 0 : found->second);
}

void Database::InterfacesChanged(HostObject& object) {
    // What an object answers changed, not what it stores: nothing to record or save.
    if (object.GetHome() == this) {
        // Counted before the break, since Break takes the current count as the first one the
        // journal can answer from.
        CountChange(object.GetClass());
        // What else answers differently through the object is not known.
        ChangeJournal::Break(*this);
    }
}

// The UID must be free: an object already under it would be overwritten in both maps without being
// detached.
HostObject* Database::PlaceObject(UID uid, ClassID cls) {
    auto* object = new HostObject(fModel, cls);
    object->SetHome(this, uid.Get());
    fObjects[uid] = object;
    fIndex[uid.Get()] = object;
    // Loading UID 12 while the next one is 5 moves the next to 13, so new objects never take a
    // loaded number.
    fNextUID = std::max<uint32_t>(fNextUID, uid.Get() + 1);
    return object;
}

void Database::RemoveObject(UID uid) {
    auto found = fObjects.find(uid);
    if (found == fObjects.end())
        return;
    HostObject* object = found->second;
    // Both maps let go before Detach, so a look-up made while the object is detached no longer
    // finds it.
    fObjects.erase(found);
    fIndex.erase(uid.Get());
    object->Detach();
}

ObjectImage Database::MakeImage(const HostObject& object) const {
    // Writing must not change anything; an implementation that says otherwise is not heard.
    QuietScope quiet(*this);
    ObjectImage image{object.GetClass(), {}};
    for (const HostObject::PersistentSlot& slot : object.GetPersistentSlots()) {
        MemoryXferBytes bytes;
        InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamWrite(&bytes));
        slot.data->ReadWrite(stream, slot.impl);
        // The stream is let go before the buffer's bytes are taken from under it.
        stream.reset();
        image.slots.push_back(StoredSlot{slot.impl, bytes.TakeBytes()});
    }
    for (const auto& [impl, bytes] : object.GetForeignSlots())
        image.slots.push_back(StoredSlot{impl, bytes});
    // Ordered by implementation, so the image does not depend on the order in which the object
    // lists its slots or on which of them are foreign.
    std::sort(image.slots.begin(), image.slots.end(),
              [](const StoredSlot& a, const StoredSlot& b) { return a.impl < b.impl; });
    return image;
}

// Slots the object has but the image lacks are left as they are. A misread slot does not stop the
// reading: the others are still filled, and the first bad one is returned.
std::optional<ImplementationID> Database::ReadImage(HostObject& object, const ObjectImage& image) {
    const std::vector<HostObject::PersistentSlot> slots = object.GetPersistentSlots();
    object.GetForeignSlots().clear();
    std::optional<ImplementationID> misread;
    for (const StoredSlot& stored : image.slots) {
        auto slot = std::find_if(slots.begin(), slots.end(),
                                 [&](const HostObject::PersistentSlot& s) { return s.impl == stored.impl; });
        if (slot == slots.end()) {
            object.GetForeignSlots()[stored.impl] = stored.bytes;
            continue;
        }
        // The read buffer takes a pointer to bytes it could change, so it gets a copy and the
        // image stays untouched.
        std::vector<uint8_t> copy = stored.bytes;
        MemoryXferBytes bytes(&copy);
        InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamRead(&bytes));
        slot->data->ReadWrite(stream, slot->impl);
        // An implementation reads back exactly what it wrote: one that ran past the end or
        // left bytes over read a damaged slot, whatever it made of it.
        const bool ranOut = stream->GetStreamState() != kStreamStateGood;
        if (!misread && (ranOut || static_cast<size_t>(stream->Seek(0, kSeekFromCurrent)) != copy.size()))
            misread = stored.impl;
    }
    return misread;
}

std::optional<ObjectImage> Database::GetImage(UID uid) const {
    const HostObject* object = GetObject(uid);
    return object ? std::optional<ObjectImage>(MakeImage(*object)) : std::nullopt;
}

DatabaseSnapshot Database::TakeSnapshot() const {
    DatabaseSnapshot snapshot;
    snapshot.root = fRoot;
    for (const auto& [uid, object] : fObjects)
        snapshot.objects.emplace(uid, MakeImage(*object));
    return snapshot;
}

void Database::Restore(const DatabaseSnapshot& snapshot) {
    DatabaseChanges changes = DiffSnapshots(TakeSnapshot(), snapshot);
    ApplyImages(changes.after, snapshot.root);
}

void Database::ApplyImages(const std::map<UID, std::optional<ObjectImage>>& images, UID root) {
    // All objects are announced in a pass of their own, so the recorder can still see each in its
    // old state before the first is changed.
    for (const auto& [uid, image] : images) {
        // The object as it is and as it will be may be of two classes: both change.
        const ClassID before = GetClass(uid);
        Announce(uid, before.IsValid() ? before : image ? image->cls : kInvalidClass);
        if (before.IsValid() && image && image->cls != before) {
            CountChange(image->cls);
            ChangeJournal::Note(*this, uid);
        }
    }
    if (root != fRoot)
        AnnounceRoot();
    QuietScope quiet(*this);
    for (const auto& [uid, image] : images) {
        if (!image) {
            RemoveObject(uid);
            continue;
        }
        HostObject* object = GetObject(uid);
        // An object cannot change class in place, so it is replaced by a new one under the same
        // UID; interfaces held on the old one stay with the detached object.
        if (object && object->GetClass() != image->cls) {
            RemoveObject(uid);
            object = nullptr;
        }
        if (!object)
            object = PlaceObject(uid, image->cls);
        ReadImage(*object, *image);
    }
    fRoot = root;
    // Set even when no image is given and the root stays, so a caller for whom this is no change,
    // as in loading a file, must put the flag back.
    fModified = true;
    // What the implementations did while they read is not announced: anything may differ.
    CountChange(kInvalidClass);
    ChangeJournal::Break(*this);
}

void Database::ReadCopy(UID uid, const ObjectImage& image) {
    HostObject* object = GetObject(uid);
    if (!object || object->GetClass() != image.cls) {
        ApplyImages({{uid, image}}, fRoot);
        return;
    }
    // Counted here before the read and once more after it, so a value computed in between does not
    // pass for current.
    Announce(uid, image.cls);
    {
        QuietScope quiet(*this);
        ReadImage(*object, image);
    }
    // A new object read in, as loading counts one: its class moved, nothing else did.
    CountChange(image.cls);
    ChangeJournal::Note(*this, uid);
}

// On a misread slot the object stays in the database, filled as far as it could be, and the caller
// decides whether to drop the whole. When the UID is refused, misreadSlot is not written.
bool Database::LoadObject(UID uid, const ObjectImage& image, ImplementationID* misreadSlot) {
    if (!uid.IsValid() || fIndex.contains(uid.Get()))
        return false;
    QuietScope quiet(*this);
    const std::optional<ImplementationID> misread = ReadImage(*PlaceObject(uid, image.cls), image);
    CountChange(image.cls);
    ChangeJournal::Note(*this, uid);
    if (misread && misreadSlot)
        *misreadSlot = *misread;
    return !misread;
}
