#include "host/db/DatabaseFile.h"

#include "host/core/HostUnicode.h"
#include "host/db/Database.h"
#include "host/db/DatabaseSnapshot.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "files/HeldFolders.h"
#include <set>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char* kFormatVersion = "1";
// Files written before the digest have none: they open only when their structure checks as
// strictly as it can without one (below).
constexpr const char* kDigestKind = "sha256:";
// The largest documents are a small fraction of either cap.
constexpr uint64_t kMaxFileBytes = DatabaseFile::kMaxFileBytes;
constexpr size_t kMaxObjects = DatabaseFile::kMaxObjects;
constexpr std::string_view kObjectTag = "<object";
// Read a block at a time, so that a file past the object cap is refused having read little
// more than the cap's worth of it. A block small enough for the allocator's pools: a larger one
// is a fresh mapping, zeroed, faulted in and unmapped again at every document opened.
constexpr size_t kReadBlock = size_t{64} << 10;
// The attributes the database element has; any other lies outside the digest.
constexpr const char* kRootAttributes[] = {"format", "root", "digest"};

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

std::string HexBytes(const std::vector<uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t byte : bytes) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0xF]);
    }
    return text;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool ParseHexBytes(std::string_view text, std::vector<uint8_t>& bytes) {
    if (text.size() % 2 != 0)
        return false;
    bytes.clear();
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return true;
}

// A 32-bit number written in decimal or with 0x in hexadecimal, nothing else.
bool ParseNumber(const std::string& text, uint32_t& value) {
    if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ')
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text.c_str(), &end, text.rfind("0x", 0) == 0 ? 16 : 10);
    if (errno != 0 || !end || *end != '\0' || parsed > UINT32_MAX)
        return false;
    value = static_cast<uint32_t>(parsed);
    return true;
}

struct XmlDocument {
    xmlDocPtr doc = nullptr;
    ~XmlDocument() {
        if (doc)
            xmlFreeDoc(doc);
    }
};

bool Attribute(xmlNodePtr node, const char* name, std::string& value) {
    xmlChar* raw = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!raw)
        return false;
    value = reinterpret_cast<const char*>(raw);
    xmlFree(raw);
    return true;
}

bool NumberAttribute(xmlNodePtr node, const char* name, uint32_t& value) {
    std::string text;
    return Attribute(node, name, text) && ParseNumber(text, value);
}

bool IsNamed(xmlNodePtr node, const char* name) {
    return xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

bool IsBlank(xmlNodePtr node) {
    return (node->type == XML_TEXT_NODE && xmlIsBlankNode(node)) || node->type == XML_COMMENT_NODE;
}

bool Fail(std::string* error, std::string reason) {
    if (error)
        *error = std::move(reason);
    return false;
}

// What the digest covers: the root's number and every byte of the objects, so that no digit
// or bit of them can change unnoticed, whatever it does to the lengths.
std::string ContentDigest(std::string_view root, std::string_view objects) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    const bool made = context != nullptr && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1 &&
                      EVP_DigestUpdate(context, root.data(), root.size()) == 1 &&
                      EVP_DigestUpdate(context, "\n", 1) == 1 &&
                      EVP_DigestUpdate(context, objects.data(), objects.size()) == 1 &&
                      EVP_DigestFinal_ex(context, digest, &length) == 1;
    EVP_MD_CTX_free(context);
    if (!made)
        return std::string();
    static const char kHex[] = "0123456789abcdef";
    std::string text = kDigestKind;
    for (unsigned int i = 0; i < length; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0xf];
    }
    return text;
}

// The objects of a file: from the line after the database tag to its close tag.
std::string_view ObjectsOf(std::string_view xml) {
    const size_t tag = xml.find("<database");
    const size_t tagEnd = tag == std::string_view::npos ? tag : xml.find('>', tag);
    const size_t close = xml.rfind("</database>");
    if (tagEnd == std::string_view::npos || close == std::string_view::npos || close <= tagEnd)
        return std::string_view();
    size_t start = tagEnd + 1;
    if (start < xml.size() && xml[start] == '\n')
        ++start;
    return xml.substr(start, close - start);
}

// Counts the object tags that begin at or after `from`; `from` moves past what was counted,
// short of a tag the text may still be cut in, so that text appended later is counted once.
// False once the count passes the cap.
bool WithinObjectCap(std::string_view text, size_t& from, size_t& objects) {
    for (size_t at = text.find(kObjectTag, from); at != std::string_view::npos;
         at = text.find(kObjectTag, at + kObjectTag.size())) {
        from = at + kObjectTag.size();
        if (++objects > kMaxObjects)
            return false;
    }
    if (text.size() >= kObjectTag.size())
        from = std::max(from, text.size() - (kObjectTag.size() - 1));
    return true;
}

std::string TooManyObjects() {
    return "the file holds more than " + std::to_string(kMaxObjects) + " objects";
}

// The references read while one file loads: which object read which object number.
struct ReadReferences {
    UID reader;
    std::vector<std::pair<UID, UID>> read;
};
thread_local ReadReferences* gReadReferences = nullptr;

// Collects the references read while it lives, when asked to.
class ReferenceScope {
public:
    explicit ReferenceScope(bool collect) : fPrevious(gReadReferences) { gReadReferences = collect ? &fReferences : nullptr; }
    ~ReferenceScope() { gReadReferences = fPrevious; }
    ReferenceScope(const ReferenceScope&) = delete;
    ReferenceScope& operator=(const ReferenceScope&) = delete;
    ReadReferences& references() { return fReferences; }

private:
    ReadReferences fReferences;
    ReadReferences* fPrevious;
};

bool ReadObject(xmlNodePtr node, UID& uid, ObjectImage& image, std::string* error) {
    uint32_t uidValue = 0, classValue = 0;
    if (!NumberAttribute(node, "uid", uidValue) || uidValue == 0)
        return Fail(error, "object without a valid uid");
    if (!NumberAttribute(node, "class", classValue) || classValue == 0)
        return Fail(error, "object " + std::to_string(uidValue) + " without a valid class");
    uid = UID(uidValue);
    image = ObjectImage{ClassID(classValue), {}};
    std::set<ImplementationID> seen;
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (IsBlank(child))
            continue;
        if (child->type != XML_ELEMENT_NODE || !IsNamed(child, "slot"))
            return Fail(error, "object " + std::to_string(uidValue) + " holds something other than slots");
        uint32_t implValue = 0;
        if (!NumberAttribute(child, "impl", implValue) || implValue == 0)
            return Fail(error, "slot of object " + std::to_string(uidValue) + " without a valid impl");
        const ImplementationID impl(implValue);
        if (!seen.insert(impl).second)
            return Fail(error, "object " + std::to_string(uidValue) + " holds slot " + Hex(implValue) + " twice");
        xmlChar* content = xmlNodeGetContent(child);
        std::string text = content ? reinterpret_cast<const char*>(content) : "";
        if (content)
            xmlFree(content);
        StoredSlot slot{impl, {}};
        if (!ParseHexBytes(text, slot.bytes))
            return Fail(error, "slot " + Hex(implValue) + " of object " + std::to_string(uidValue) + " is not hexadecimal");
        image.slots.push_back(std::move(slot));
    }
    std::sort(image.slots.begin(), image.slots.end(), [](const StoredSlot& a, const StoredSlot& b) { return a.impl < b.impl; });
    return true;
}
}  // namespace

void DatabaseFile::NoteReadReference(uint32_t uid) {
    if (gReadReferences && uid != 0)
        gReadReferences->read.emplace_back(gReadReferences->reader, UID(uid));
}

std::string DatabaseFile::ToXML(const Database& db) {
    const DatabaseSnapshot snapshot = db.TakeSnapshot();
    std::string objects;
    for (const auto& [uid, image] : snapshot.objects) {
        objects += "  <object uid=\"" + std::to_string(uid.Get()) + "\" class=\"" + Hex(image.cls.Get()) + "\"";
        if (image.slots.empty()) {
            objects += "/>\n";
            continue;
        }
        objects += ">\n";
        for (const StoredSlot& slot : image.slots)
            objects += "    <slot impl=\"" + Hex(slot.impl.Get()) + "\">" + HexBytes(slot.bytes) + "</slot>\n";
        objects += "  </object>\n";
    }
    const std::string root = std::to_string(snapshot.root.Get());
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml += "<database format=\"" + std::string(kFormatVersion) + "\" root=\"" + root + "\" digest=\"" +
           ContentDigest(root, objects) + "\">\n";
    xml += objects;
    xml += "</database>\n";
    return xml;
}

bool DatabaseFile::Write(const Database& db, const IDFile& file, std::string* error) {
    if (file.IsEmpty())
        return Fail(error, "no file");
    const std::string xml = ToXML(db);
    // Written into a new file of a name of its own in the file's folder, then renamed over the
    // file in that same folder: a link put at a temporary name is never written through, and a
    // link, a hard link or anything but a plain file at the file's own name is left as it is.
    if (!HeldFolders::replaceFile(file.GetPath(), xml.data(), xml.size()))
        return Fail(error, "cannot write " + file.GetPath());
    return true;
}

std::unique_ptr<Database> DatabaseFile::FromXML(const ObjectModel& model, std::string_view xml, std::string* error) {
    if (xml.size() > static_cast<size_t>(INT32_MAX)) {
        Fail(error, "file too large");
        return nullptr;
    }
    // A database file never declares a document type: one that does may define entities
    // that expand a small file into gigabytes, so it is refused before it is parsed.
    if (xml.find("<!DOCTYPE") != std::string_view::npos || xml.find("<!ENTITY") != std::string_view::npos) {
        Fail(error, "the file declares a document type, which a database file never does");
        return nullptr;
    }
    // Counted in the text before anything is parsed: a file of a million objects is refused
    // at once, not after its tree is built.
    size_t counted = 0, objects = 0;
    if (!WithinObjectCap(xml, counted, objects)) {
        Fail(error, TooManyObjects());
        return nullptr;
    }
    XmlDocument parsed;
    // With no entity definitions nothing can expand: the parsed tree is as large as the file,
    // so the text limit that would refuse a slot of a large embedded value can go. Entities
    // are never substituted and nothing is fetched from the network.
    parsed.doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "database.xml", "UTF-8",
                               XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    if (parsed.doc && (parsed.doc->intSubset || parsed.doc->extSubset)) {
        Fail(error, "the file declares a document type, which a database file never does");
        return nullptr;
    }
    xmlNodePtr top = parsed.doc ? xmlDocGetRootElement(parsed.doc) : nullptr;
    if (!top) {
        Fail(error, "not an XML document");
        return nullptr;
    }
    std::string format;
    uint32_t rootValue = 0;
    if (!IsNamed(top, "database") || !Attribute(top, "format", format)) {
        Fail(error, "not a database file");
        return nullptr;
    }
    if (format != kFormatVersion) {
        Fail(error, "unknown database format " + format);
        return nullptr;
    }
    if (!NumberAttribute(top, "root", rootValue)) {
        Fail(error, "database without a valid root");
        return nullptr;
    }
    for (xmlAttrPtr attribute = top->properties; attribute; attribute = attribute->next) {
        const std::string name = reinterpret_cast<const char*>(attribute->name);
        if (std::find(std::begin(kRootAttributes), std::end(kRootAttributes), name) == std::end(kRootAttributes)) {
            Fail(error, "unknown attribute " + name + " of the database");
            return nullptr;
        }
    }
    std::string digest;
    const bool digested = Attribute(top, "digest", digest);
    if (digested) {
        std::string root;
        Attribute(top, "root", root);
        if (digest.rfind(kDigestKind, 0) != 0) {
            Fail(error, "unknown kind of digest " + digest.substr(0, digest.find(':')));
            return nullptr;
        }
        if (ContentDigest(root, ObjectsOf(xml)) != digest) {
            Fail(error, "the file is damaged: its content does not match its digest");
            return nullptr;
        }
    }

    // Nothing vouches for a file without a digest: what its objects refer to must be there.
    ReferenceScope references(!digested);
    auto db = std::make_unique<Database>(model);
    for (xmlNodePtr node = top->children; node; node = node->next) {
        if (IsBlank(node))
            continue;
        if (node->type != XML_ELEMENT_NODE || !IsNamed(node, "object")) {
            Fail(error, "database holds something other than objects");
            return nullptr;
        }
        UID uid;
        ObjectImage image;
        if (!ReadObject(node, uid, image, error))
            return nullptr;
        if (db->GetObject(uid)) {
            Fail(error, "object " + std::to_string(uid.Get()) + " appears twice");
            return nullptr;
        }
        if (!model.IsClassRegistered(image.cls))
            db->GetForeignContent().classes.insert(image.cls.Get());
        ImplementationID misread;
        references.references().reader = uid;
        if (!db->LoadObject(uid, image, &misread)) {
            // Half a document is worse than none: a damaged count may drop every item it lists.
            Fail(error, "slot " + Hex(misread.Get()) + " of object " + std::to_string(uid.Get()) +
                            " is damaged: its data does not read back whole");
            return nullptr;
        }
        if (model.IsClassRegistered(image.cls))
            for (const auto& [impl, bytes] : db->GetObject(uid)->GetForeignSlots())
                db->GetForeignContent().slots.insert(impl.Get());
    }
    const UID root(rootValue);
    // Without a digest nothing vouches for an empty database: it must name its root object.
    if (!digested && !root.IsValid()) {
        Fail(error, "a file without a digest names no root object");
        return nullptr;
    }
    if (root.IsValid() && !db->GetObject(root)) {
        Fail(error, "root object " + std::to_string(rootValue) + " is missing");
        return nullptr;
    }
    for (const auto& [reader, read] : references.references().read)
        if (!db->GetObject(read)) {
            Fail(error, "object " + std::to_string(reader.Get()) + " refers to object " + std::to_string(read.Get()) +
                            ", which the file does not hold");
            return nullptr;
        }
    // Setting the root is part of the loading, not a change.
    const bool changedWhileRead = db->IsModified();
    db->ApplyImages({}, root);
    db->SetModified(changedWhileRead);
    return db;
}

namespace {

// The document's bytes from the opened file, held to the caps on its size and its objects;
// false, the failure told, when they pass them or the file cannot be read.
bool ReadCapped(int descriptor, const std::string& path, std::string& content, std::string* error) {
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && static_cast<uint64_t>(status.st_size) > kMaxFileBytes) {
        Fail(error, path + " is larger than a document may be (" + std::to_string(kMaxFileBytes) + " bytes)");
        return false;
    }
    size_t counted = 0, objects = 0;
    std::vector<char> block(kReadBlock);
    for (;;) {
        const ssize_t got = ::read(descriptor, block.data(), block.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            Fail(error, "cannot read " + path);
            return false;
        }
        if (got == 0)
            break;
        content.append(block.data(), static_cast<size_t>(got));
        // The size read, not only the size stated: a file may grow while it is read.
        if (content.size() > kMaxFileBytes) {
            Fail(error, path + " is larger than a document may be (" + std::to_string(kMaxFileBytes) + " bytes)");
            return false;
        }
        if (!WithinObjectCap(content, counted, objects)) {
            Fail(error, TooManyObjects());
            return false;
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<Database> DatabaseFile::Read(const ObjectModel& model, const IDFile& file, std::string* error) {
    // A document under the held folders only as a plain file of one name there: a link, a hard
    // link or a named pipe put in its place is a file that cannot be opened.
    const int descriptor = file.IsEmpty() ? -1 : HeldFolders::openForReading(file.GetPath());
    if (descriptor < 0) {
        Fail(error, "cannot open " + file.GetPath());
        return nullptr;
    }
    std::string content;
    const bool read = ReadCapped(descriptor, file.GetPath(), content, error);
    ::close(descriptor);
    if (!read)
        return nullptr;
    auto db = FromXML(model, content, error);
    // The document is named after its file, in composed form whatever form the file
    // system gave the name in.
    if (db)
        db->SetName(HostUnicode::ComposedUtf8(file.GetFileName()));
    return db;
}
