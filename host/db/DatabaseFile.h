#pragma once

#include "host/core/IDFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class Database;
class ObjectModel;

// The document file: one UTF-8 XML file holding the root UID and every object in
// ascending UID order, each with its class and its persistent slots in ascending
// implementation order, a slot's bytes in lower-case hexadecimal. Equal databases give
// equal bytes. Slots of implementations the reading host lacks are kept and written back.
class DatabaseFile {
public:
    static std::string ToXML(const Database& db);
    // Writes beside the file and then replaces it, so a failed write leaves any earlier
    // file as it was. False with a reason on failure.
    static bool Write(const Database& db, const IDFile& file, std::string* error = nullptr);

    // A new database with the stored objects, or none with a reason. The database is not
    // marked modified unless an implementation changed its data while it was read.
    static std::unique_ptr<Database> FromXML(const ObjectModel& model, std::string_view xml, std::string* error = nullptr);
    static std::unique_ptr<Database> Read(const ObjectModel& model, const IDFile& file, std::string* error = nullptr);

    // What a file may hold: one larger, or with more objects, is refused before it is parsed,
    // the objects counted while the file is read.
    static constexpr uint64_t kMaxFileBytes = uint64_t{256} * 1024 * 1024;
    static constexpr size_t kMaxObjects = 250000;

    // Every object number a persistent implementation reads while a file is loaded: a file
    // without a digest opens only when each one names an object the file holds. Noted by the
    // document model's readers (DocStream::XferUID); nothing is noted outside a load.
    static void NoteReadReference(uint32_t uid);
};
