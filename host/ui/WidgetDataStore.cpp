/*
 * Keeps the data of widgets' persistent implementations in one binary file, as bytes found by
 * widget ID and implementation ID. Restore feeds kept bytes to a widget through ReadWrite, and
 * Keep runs ReadWrite the other way over a whole view tree to collect them. Both work on the map
 * in memory, which Load fills from the file on first use. Changes reach the file only when Write
 * is called after Keep.
 */
#include "host/ui/WidgetDataStore.h"

#include "host/core/HostObject.h"
#include "host/core/HostPersistent.h"
#include "host/core/IDFile.h"
#include "host/db/FileXferBytes.h"
#include "host/db/MemoryXferBytes.h"
#include "host/db/XferStream.h"
#include "host/ui/IControlView.h"

#include <memory>

namespace {
// "KWDS" and the layout's version, before the entries.
constexpr uint32_t kMagic = 0x4B574453;
constexpr uint32_t kVersion = 1;
// More than any widget's data: a larger count is a damaged file, not an allocation to try.
constexpr uint32_t kMostBytes = 1u << 20;
constexpr uint32_t kMostEntries = 1u << 16;
}  // namespace

void WidgetDataStore::Load() {
    if (fLoaded) return;
    // Set before anything can fail, so a missing or refused file is tried once and the store then
    // starts out empty.
    fLoaded = true;
    if (fFile.empty()) return;
    std::unique_ptr<FileXferBytes> file = FileXferBytes::Open(IDFile(fFile), FileXferBytes::Mode::Read);
    if (!file) return;
    XferStream stream(file.get(), XferStream::Direction::Read);
    uint32_t magic = 0, version = 0, count = 0;
    stream.XferUInt32(magic);
    stream.XferUInt32(version);
    stream.XferUInt32(count);
    if (magic != kMagic || version != kVersion || count > kMostEntries) return;
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint8_t>> read;
    for (uint32_t n = 0; n < count; ++n) {
        uint32_t id = 0, impl = 0, size = 0;
        stream.XferUInt32(id);
        stream.XferUInt32(impl);
        stream.XferUInt32(size);
        // The size is tested before the buffer is made, and the state along with it, as a size
        // from a failed read means nothing.
        if (stream.GetStreamState() != kStreamStateGood || size > kMostBytes) return;
        std::vector<uint8_t> bytes(size);
        if (size > 0 && stream.XferBytes(bytes.data(), size) != size) return;
        read[{id, impl}] = std::move(bytes);
    }
    // A file cut short gives nothing rather than part of it.
    if (stream.GetStreamState() != kStreamStateGood) return;
    fData = std::move(read);
}

// The result points into fData, so a later Keep can change the bytes behind it.
const std::vector<uint8_t>* WidgetDataStore::Find(WidgetID id, ImplementationID impl) {
    Load();
    const auto found = fData.find({id.Get(), impl.Get()});
    return found == fData.end() ? nullptr : &found->second;
}

// Serves this one widget and not its children, unlike Keep. An implementation with nothing kept is
// left as it is.
void WidgetDataStore::Restore(IControlView* widget) {
    if (!widget || !widget->GetWidgetID().IsValid() || !widget->GetHostObject()) return;
    for (const HostObject::PersistentSlot& slot : widget->GetHostObject()->GetPersistentSlots()) {
        const std::vector<uint8_t>* kept = Find(widget->GetWidgetID(), slot.impl);
        if (!kept) continue;
        // The stream gets a copy to work on, so the bytes in the store stay as they were kept.
        std::vector<uint8_t> copy = *kept;
        MemoryXferBytes bytes(&copy);
        XferStream stream(&bytes, XferStream::Direction::Read);
        slot.data->ReadWrite(&stream, slot.impl);
    }
}

void WidgetDataStore::Keep(IControlView* view) {
    if (!view) return;
    if (view->GetWidgetID().IsValid() && view->GetHostObject()) {
        // Must come before the first entry is added: Load replaces the whole map and would drop
        // it.
        Load();
        for (const HostObject::PersistentSlot& slot : view->GetHostObject()->GetPersistentSlots()) {
            MemoryXferBytes bytes;
            XferStream stream(&bytes, XferStream::Direction::Write);
            slot.data->ReadWrite(&stream, slot.impl);
            std::vector<uint8_t>& kept = fData[{view->GetWidgetID().Get(), slot.impl.Get()}];
            // Only bytes that differ mark the store as changed, so keeping an untouched view
            // causes no write.
            if (kept != bytes.GetBytes()) {
                kept = bytes.GetBytes();
                fChanged = true;
            }
        }
    }
    // Children are visited even when the view itself has no valid ID.
    for (int32_t i = 0; i < view->ChildCount(); ++i) Keep(view->GetChild(i));
}

bool WidgetDataStore::Write() {
    Load();
    // Nothing new: the file stays as it is (or absent).
    if (fFile.empty() || !fChanged) return true;
    std::unique_ptr<FileXferBytes> file = FileXferBytes::Open(IDFile(fFile), FileXferBytes::Mode::Write);
    if (!file) return false;
    XferStream stream(file.get(), XferStream::Direction::Write);
    uint32_t magic = kMagic, version = kVersion, count = static_cast<uint32_t>(fData.size());
    stream.XferUInt32(magic);
    stream.XferUInt32(version);
    stream.XferUInt32(count);
    for (auto& [key, bytes] : fData) {
        // Copies, because the stream's calls take variables they can also read into, and a map's
        // key is const.
        uint32_t id = key.first, impl = key.second, size = static_cast<uint32_t>(bytes.size());
        stream.XferUInt32(id);
        stream.XferUInt32(impl);
        stream.XferUInt32(size);
        if (size > 0) stream.XferBytes(bytes.data(), size);
    }
    stream.Flush();
    // On failure fChanged stays set, so the next Write tries again with all entries.
    if (stream.GetStreamState() != kStreamStateGood) return false;
    fChanged = false;
    return true;
}
