#pragma once

#include "host/core/IDFile.h"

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
};
