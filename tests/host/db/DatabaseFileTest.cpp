/*
 * Tests how a database of objects is turned into its XML file and back. Each object becomes an
 * element with its UID and class, and what an implementation persists becomes a slot of hex digits
 * inside it. ToXML and FromXML work on strings, Write and Read on files; a refused input gives an
 * empty result and a reason in the error string. The tests start from a small sample or from XML
 * written by hand, then check the bytes, the reopened values, the modified flag or the reason. The
 * model passed in decides which classes and slots are understood and which are merely carried
 * along.
 */
#include "host/core/InterfacePtr.h"
#include "host/db/Database.h"
#include "host/db/DatabaseFile.h"
#include "host/db/UIDRef.h"
#include "tests/host/TestObjects.h"
#include "tests/support/AllocationWatch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <vector>
#include <fstream>
#include <set>
#include <sstream>

namespace databasefiletest {

using namespace hosttest;

namespace {
constexpr ImplementationID kNormalisingImpl{0x7E10};
constexpr ClassID kNormalisingClass{0x7E10};

// Stores even numbers only: an odd number read from a file is rewritten at the next save,
// as data holders do with texts in an older form.
class NormalisingValue : public HostPersistImpl<ITestValue> {
public:
    using HostPersistImpl<ITestValue>::HostPersistImpl;
    int32_t Get() const override { return fValue; }
    void Set(int32_t value) override {
        PreDirty();
        fValue = value;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) override {
        // One call serves both directions: it fills fValue when the stream reads and sends it out
        // when the stream writes.
        stream->XferInt32(fValue);
        if (stream->IsReading() && fValue % 2 != 0) {
            // Reporting the change in the middle of reading is what makes a freshly opened
            // database count as modified. A stored 3 becomes 4, so the content in memory no longer
            // matches the file.
            PreDirty();
            ++fValue;
        }
    }

private:
    int32_t fValue = 0;
};

class HostDatabaseFile : public ::testing::Test {
protected:
    HostDatabaseFile() {
        // The model has to know the classes before a database is read with it, or their slots
        // would be treated as foreign content.
        RegisterTestObjects(model);
        model.RegisterImplementation(kNormalisingImpl, "kNormalisingImpl", &MakeImplementation<NormalisingValue>);
        model.RegisterClass({kNormalisingClass, kInvalidClass, "normalising", {{IID_ITESTVALUE, kNormalisingImpl}}});
        char pattern[] = "/tmp/host-dbfile-XXXXXX";
        folder = ::mkdtemp(pattern);
    }
    ~HostDatabaseFile() override { std::filesystem::remove_all(folder); }

    // Builds two objects: the root with UID 1, holding a value and a name, and a plain one with
    // UID 2 that has no slots. Several tests search for the exact digits these contents produce,
    // so a change here has to be carried over to them.
    std::unique_ptr<Database> Sample() {
        auto db = std::make_unique<Database>(model);
        const UID root = db->NewUID(kItemClass);
        db->SetRootUID(root);
        InterfacePtr<ITestValue>(UIDRef(db.get(), root), IID_ITESTVALUE)->Set(258);
        InterfacePtr<ITestName>(UIDRef(db.get(), root), IID_ITESTNAME)->Set(u"A\u00e9");
        db->NewUID(kPlainClass);
        return db;
    }
    // Reads in binary so that files can be compared byte for byte. A file that cannot be opened
    // comes back as an empty string.
    static std::string Slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    ObjectModel model;
    std::string folder;
};

TEST_F(HostDatabaseFile, TheFileListsObjectsByUIDWithTheirSlotsInHex) {
    auto db = Sample();
    // The value 258 is 0x102, stored in four bytes with the highest first. The name is stored as
    // its length, 2, in four bytes, followed by the UTF-16 units 0041 and 00e9. An object without
    // slots is written as a single closed element.
    EXPECT_EQ(DatabaseFile::ToXML(*db),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<database format=\"1\" root=\"1\" "
              "digest=\"sha256:07ce429fb07341dfb45d4e8b4966827aa99324141066e7aa1c596cdebb24ff76\">\n"
              "  <object uid=\"1\" class=\"0x7e01\">\n"
              "    <slot impl=\"0x7e01\">00000102</slot>\n"
              "    <slot impl=\"0x7e03\">00000002004100e9</slot>\n"
              "  </object>\n"
              "  <object uid=\"2\" class=\"0x7e02\"/>\n"
              "</database>\n");
}

TEST_F(HostDatabaseFile, SavingAndReopeningGivesEqualBytes) {
    auto db = Sample();
    const IDFile file(folder + "/catalogue.indd");
    std::string error;
    ASSERT_TRUE(DatabaseFile::Write(*db, file, &error)) << error;
    auto reopened = DatabaseFile::Read(model, file, &error);
    ASSERT_TRUE(reopened) << error;
    // Opening a file whose values need no rewriting leaves the database unmodified.
    EXPECT_FALSE(reopened->IsModified());
    EXPECT_EQ(reopened->GetName(), "catalogue.indd");
    EXPECT_EQ(reopened->GetRootUID(), db->GetRootUID());
    EXPECT_EQ(InterfacePtr<ITestName>(UIDRef(reopened.get(), UID(1)), IID_ITESTNAME)->Get(), u"A\u00e9");

    const IDFile again(folder + "/again.indd");
    ASSERT_TRUE(DatabaseFile::Write(*reopened, again));
    // Saving a reopened document without changing it gives the same file again, digest included.
    EXPECT_EQ(Slurp(again.GetPath()), Slurp(file.GetPath()));
}

// The save writes a new file of a name of its own and renames it over the document in the same
// folder: a link put at the old temporary name "<name>.saving", at the document's own name, or a
// hard link there, is never written through, and what it leads to stays as it was.
TEST_F(HostDatabaseFile, SavingNeverWritesThroughALinkBesideOrAtTheDocument) {
    namespace fs = std::filesystem;
    auto db = Sample();
    const fs::path outside = fs::path(folder) / "outside.txt";
    const fs::path document = fs::path(folder) / "docs" / "catalogue.indd";
    fs::create_directories(document.parent_path());
    // Writes the outside file anew for each case with known text and mode 0640, so that damage
    // done in one case cannot hide or cause a failure in the next.
    const auto plantOutside = [&] {
        std::ofstream(outside, std::ios::binary | std::ios::trunc) << "outside";
        fs::permissions(outside, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    };
    struct Case {
        const char* what;
        std::function<void()> plant;
        bool saves;
    };
    // Only the first case saves, because its link sits at a name the save does not use. In the
    // others the document's own path is taken by something that is not a plain file with a single
    // name, and the save is refused.
    const std::vector<Case> cases = {
        {"a link at the temporary name", [&] { fs::create_symlink(outside, document.string() + ".saving"); }, true},
        {"a link at the document's name", [&] { fs::create_symlink(outside, document); }, false},
        {"a hard link at the document's name", [&] { fs::create_hard_link(outside, document); }, false},
        {"a named pipe at the document's name", [&] { ::mkfifo(document.c_str(), 0644); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the folder of what the case before planted. remove_all deletes a link itself and
        // not the file it leads to.
        fs::remove_all(document.parent_path());
        fs::create_directories(document.parent_path());
        plantOutside();
        c.plant();
        std::string error;
        EXPECT_EQ(DatabaseFile::Write(*db, IDFile(document.string()), &error), c.saves) << error;
        EXPECT_EQ(Slurp(outside.string()), "outside");
        // The refused save has to leave the planted hard link in place, so the outside file keeps
        // two names in that case and one in the others. Replacing or removing the link would bring
        // the count down to one.
        EXPECT_EQ(fs::hard_link_count(outside), c.what == std::string("a hard link at the document's name") ? 2u : 1u);
        EXPECT_EQ(fs::status(outside).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        std::size_t names = 0;
        for (const auto& entry : fs::directory_iterator(document.parent_path())) {
            (void)entry;
            ++names;
        }
        // After a successful save there are two entries, the planted link and the document; after
        // a refused one there is just the plant.
        EXPECT_EQ(names, c.saves ? 2u : 1u) << "no temporary file is left behind";
        if (c.saves) EXPECT_TRUE(DatabaseFile::Read(model, IDFile(document.string()), &error)) << error;
    }
}

// A slot is one text node of hex: a large embedded value must reopen as it was saved, past the
// parser's default limit of ten megabytes a text node.
TEST_F(HostDatabaseFile, ASlotLargerThanTheParsersDefaultTextLimitReopens) {
    auto db = Sample();
    const std::u16string large(3u << 20, u'x');  // 6 MB of UTF-16, 12 MB of hex
    InterfacePtr<ITestName>(UIDRef(db.get(), db->GetRootUID()), IID_ITESTNAME)->Set(large);
    const IDFile file(folder + "/large.indd");
    std::string error;
    ASSERT_TRUE(DatabaseFile::Write(*db, file, &error)) << error;
    auto reopened = DatabaseFile::Read(model, file, &error);
    ASSERT_TRUE(reopened) << error;
    EXPECT_EQ(InterfacePtr<ITestName>(UIDRef(reopened.get(), UID(1)), IID_ITESTNAME)->Get(), large);
}

TEST_F(HostDatabaseFile, NewObjectsAfterReopeningGetFreshUIDs) {
    // The file holds no counter for the next UID, so it has to follow from the objects read: 1 and
    // 2 are taken, which makes 3 the next.
    auto reopened = DatabaseFile::FromXML(model, DatabaseFile::ToXML(*Sample()));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->NewUID(kItemClass), UID(3));
}

TEST_F(HostDatabaseFile, SlotsOfImplementationsTheHostLacksAreKept) {
    const std::string xml = DatabaseFile::ToXML(*Sample());
    ObjectModel partial;  // knows neither the classes nor the implementations
    auto db = DatabaseFile::FromXML(partial, xml);
    ASSERT_TRUE(db);
    // Slots nobody can interpret are carried as they are and written back in the same place, so
    // even the digest comes out the same.
    EXPECT_EQ(DatabaseFile::ToXML(*db), xml);
    // Kept, and said: the objects' classes are what nobody here knows.
    EXPECT_EQ(db->GetForeignContent().classes, (std::set<uint32_t>{kItemClass.Get(), kPlainClass.Get()}));
    // Slots are listed only under classes the model knows. Here both classes are unknown, and
    // naming them covers their slots.
    EXPECT_TRUE(db->GetForeignContent().slots.empty());
    // With the full model the same file has nothing foreign in it.
    EXPECT_TRUE(DatabaseFile::FromXML(model, xml)->GetForeignContent().empty());
}

TEST_F(HostDatabaseFile, ASlotNoImplementationOfAKnownClassReadsIsNamed) {
    // The class is known, but only the first slot belongs to one of its implementations. That slot
    // holds 2, which is even, so the value is not rewritten while reading.
    const std::string xml =
        "<database format=\"1\" root=\"1\"><object uid=\"1\" class=\"0x7e10\"><slot impl=\"0x7e10\">00000002</slot>"
        "<slot impl=\"0x7eab\">0102</slot></object></database>";
    auto db = DatabaseFile::FromXML(model, xml);
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->GetForeignContent().classes.empty());
    EXPECT_EQ(db->GetForeignContent().slots, std::set<uint32_t>{0x7eab});
    // The unclaimed slot is not merely reported: its bytes are in the output again.
    EXPECT_NE(DatabaseFile::ToXML(*db).find("<slot impl=\"0x7eab\">0102</slot>"), std::string::npos);
}

TEST_F(HostDatabaseFile, DataRewrittenWhileReadingMarksTheDatabaseModified) {
    // The stored 3 is odd, so NormalisingValue raises it to 4 while reading and marks the database
    // as changed.
    const std::string xml =
        "<database format=\"1\" root=\"1\"><object uid=\"1\" class=\"0x7e10\"><slot impl=\"0x7e10\">00000003</slot></object></database>";
    auto db = DatabaseFile::FromXML(model, xml);
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->IsModified());
    // The second reading finds 4, which is even, and leaves it alone: the rewriting settles after
    // one save.
    auto again = DatabaseFile::FromXML(model, DatabaseFile::ToXML(*db));
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->IsModified());
}

TEST_F(HostDatabaseFile, DamagedFilesAreRefusedWithAReason) {
    struct Case {
        const char* what;
        std::string xml;
    };
    // 4294967296 is 2 to the power of 32, one more than 32 bits can hold. In the last case the
    // entity would expand to 16 zeros, which is well-formed hex, so the slot's text alone would
    // give no ground for refusal.
    const Case cases[] = {
        {"empty", ""},
        {"not XML", "catalogue"},
        {"unclosed", "<database format=\"1\" root=\"0\">"},
        {"other root element", "<document format=\"1\" root=\"0\"/>"},
        {"unknown format", "<database format=\"2\" root=\"0\"/>"},
        {"no root attribute", "<database format=\"1\"/>"},
        {"negative root", "<database format=\"1\" root=\"-1\"/>"},
        {"root beyond 32 bits", "<database format=\"1\" root=\"4294967296\"/>"},
        {"missing root object", "<database format=\"1\" root=\"4\"/>"},
        {"uid zero", "<database format=\"1\" root=\"0\"><object uid=\"0\" class=\"0x7e01\"/></database>"},
        {"uid twice", "<database format=\"1\" root=\"0\"><object uid=\"1\" class=\"0x7e01\"/><object uid=\"1\" class=\"0x7e01\"/></database>"},
        {"no class", "<database format=\"1\" root=\"0\"><object uid=\"1\"/></database>"},
        {"stray element", "<database format=\"1\" root=\"0\"><page/></database>"},
        {"stray text", "<database format=\"1\" root=\"0\">text</database>"},
        {"odd hex", "<database format=\"1\" root=\"0\"><object uid=\"1\" class=\"1\"><slot impl=\"1\">abc</slot></object></database>"},
        {"not hex", "<database format=\"1\" root=\"0\"><object uid=\"1\" class=\"1\"><slot impl=\"1\">zz</slot></object></database>"},
        {"slot twice", "<database format=\"1\" root=\"0\"><object uid=\"1\" class=\"1\"><slot impl=\"1\"/><slot impl=\"1\"/></object></database>"},
        {"document type", "<!DOCTYPE database><database format=\"1\" root=\"0\"/>"},
        {"entity definitions",
         "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"0000\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
         "<database format=\"1\" root=\"0\"><object uid=\"1\" class=\"1\"><slot impl=\"1\">&b;</slot></object></database>"},
    };
    for (const Case& c : cases) {
        // A new string in each pass, so that the reason given for the case before cannot stand in
        // for a missing one.
        std::string error;
        EXPECT_FALSE(DatabaseFile::FromXML(model, c.xml, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// The digest covers the root's number and every byte of the objects: a digit or bit changed
// without changing any length, an object taken out, or the digest itself changed is refused
// with the reason. A file written before the digest (none given) opens as it did.
TEST_F(HostDatabaseFile, AFileWhoseContentDoesNotMatchItsDigestIsRefused) {
    const std::string written = DatabaseFile::ToXML(*Sample());
    // The untouched file has to open, so that the refusals below can be put down to the edits.
    ASSERT_TRUE(DatabaseFile::FromXML(model, written));
    // Replaces the first occurrence of a text in a copy of the written file. If the text is not
    // there the test fails, since it would otherwise go on with an undamaged file.
    const auto changed = [&](const std::string& from, const std::string& to) {
        std::string xml = written;
        const size_t at = xml.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) xml.replace(at, from.size(), to);
        return xml;
    };
    // These edits leave a file that still parses. Root 2 is an existing object, for instance, and
    // 0x7e01 is a known class, so it takes the digest to notice the change.
    const struct {
        const char* what;
        std::string xml;
    } damaged[] = {
        {"a digit of a value", changed("00000102", "00000103")},
        {"a bit of a name", changed("004100e9", "004100e8")},
        {"the root's number", changed("root=\"1\"", "root=\"2\"")},
        {"an object taken out", changed("  <object uid=\"2\" class=\"0x7e02\"/>\n", "")},
        {"a class changed", changed("class=\"0x7e02\"", "class=\"0x7e01\"")},
        {"the digest changed", changed("sha256:07", "sha256:08")},
    };
    for (const auto& c : damaged) {
        std::string error;
        EXPECT_FALSE(DatabaseFile::FromXML(model, c.xml, &error)) << c.what;
        EXPECT_EQ(error, "the file is damaged: its content does not match its digest") << c.what;
    }
    std::string error;
    // A kind of digest the reader does not know is reported as such and not as a mismatch.
    EXPECT_FALSE(DatabaseFile::FromXML(model, changed("sha256:", "md5:"), &error));
    EXPECT_EQ(error, "unknown kind of digest md5");

    // Cuts from the space before the digest attribute up to the closing bracket of the element.
    // The digest is the last attribute, so nothing else is lost.
    const size_t digest = written.find(" digest=\"");
    const std::string before = written.substr(0, digest) + written.substr(written.find('>', digest));
    auto opened = DatabaseFile::FromXML(model, before, &error);
    ASSERT_TRUE(opened) << error;
    EXPECT_EQ(DatabaseFile::ToXML(*opened), written) << "written again, the file has its digest";
}

// What opens: a file of our format whose database element has only its own attributes, with a
// matching digest, or without one when it names its root object; and none larger than the
// caps, which are checked before the file is read or parsed whole.
TEST_F(HostDatabaseFile, AFileWithoutADigestOpensOnlyWhenItsStructureChecksAndNoneOpensPastTheCaps) {
    const std::string written = DatabaseFile::ToXML(*Sample());
    const size_t digest = written.find(" digest=\"");
    const std::string undigested = written.substr(0, digest) + written.substr(written.find('>', digest));
    const size_t rootAt = written.find(" root=\"");
    // rootAt was measured in the digested text but fits the undigested one as well, because the
    // root attribute comes before the digest and the text up to there is the same in both.
    const auto withExtra = [&](const std::string& xml) {
        return xml.substr(0, rootAt) + " extra=\"outside the digest\"" + xml.substr(rootAt);
    };
    std::string objects = "<database format=\"1\" root=\"1\">";
    // 250001 objects are one more than the cap. UID 1 is among them, so the root named above
    // exists and the number of objects is what remains to refuse.
    for (size_t uid = 1; uid <= 250001; ++uid)
        objects += "<object uid=\"" + std::to_string(uid) + "\" class=\"0x7e01\"/>";
    objects += "</database>";
    const struct {
        const char* what;
        std::string xml;
        const char* error;
    } refused[] = {
        {"an unknown attribute beside the digest", withExtra(written), "unknown attribute extra of the database"},
        {"an unknown attribute without a digest", withExtra(undigested), "unknown attribute extra of the database"},
        {"no digest and no root object", "<database format=\"1\" root=\"0\"/>",
         "a file without a digest names no root object"},
        {"more objects than the cap", objects, "the file holds more than 250000 objects"},
    };
    for (const auto& c : refused) {
        std::string error;
        EXPECT_FALSE(DatabaseFile::FromXML(model, c.xml, &error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
    std::string error;
    EXPECT_TRUE(DatabaseFile::FromXML(model, undigested, &error)) << error;
    // An empty database has no root object either, yet it opens because it carries a digest.
    // Without one, the same lack is refused above.
    auto empty = std::make_unique<Database>(model);
    EXPECT_TRUE(DatabaseFile::FromXML(model, DatabaseFile::ToXML(*empty), &error)) << "with its digest: " << error;

    // A file larger than the cap is not read: sparse, only its start is on disk.
    const std::string large = folder + "/large.xml";
    std::ofstream(large, std::ios::binary) << written;
    // 300 times 2 to the power of 20 is 314572800 bytes, above the cap of 268435456.
    std::filesystem::resize_file(large, std::uintmax_t{300} << 20);
    // Started just before the call, after the large strings above have been built.
    testsupport::AllocationWatch watch;
    EXPECT_FALSE(DatabaseFile::Read(model, IDFile(large), &error));
    EXPECT_EQ(error, large + " is larger than a document may be (268435456 bytes)");
    // No single block reached one megabyte, so the file of 300 was not loaded whole. This is
    // checked only where the watch can measure.
    if (testsupport::AllocationWatch::available()) EXPECT_LT(watch.largestBlock(), std::size_t{1} << 20);
}

// A million objects more than any document holds: the objects are counted while the file is
// read, so it is refused having read little more than the cap's worth of it, never whole.
TEST_F(HostDatabaseFile, AFileOfAMillionObjectsIsRefusedBeforeItIsReadWhole) {
    const std::string path = folder + "/million.xml";
    {
        // The inner scope closes the stream, so the whole file is written out before its size is
        // taken.
        std::ofstream out(path, std::ios::binary);
        out << "<database format=\"1\" root=\"1\">";
        for (size_t uid = 1; uid <= 1000000; ++uid) out << "<object uid=\"" << uid << "\" class=\"0x7e01\"/>";
        out << "</database>";
    }
    const std::uintmax_t size = std::filesystem::file_size(path);
    // Guards the premise of the test: a file above the byte cap would be refused for its size, and
    // the counting of objects would go untested.
    ASSERT_LT(size, DatabaseFile::kMaxFileBytes) << "refused by its objects, not its size";
    std::string error;
    testsupport::AllocationWatch watch;
    EXPECT_FALSE(DatabaseFile::Read(model, IDFile(path), &error));
    EXPECT_EQ(error, "the file holds more than 250000 objects");
    // The cap is passed about a quarter of the way through the file, so a reader that stops there
    // needs no block of half its size, while one that gathers the whole file in a single buffer
    // would exceed it.
    if (testsupport::AllocationWatch::available()) EXPECT_LT(watch.largestBlock(), size / 2);

    // A file of several blocks under the cap opens: the count carries across blocks.
    const std::string largest = folder + "/blocks.xml";
    {
        std::ofstream out(largest, std::ios::binary);
        out << "<database format=\"1\" root=\"1\">";
        // At about 36 bytes an object this comes to almost 1.1 million bytes, with the number of
        // objects well below the cap.
        for (size_t uid = 1; uid <= 30000; ++uid) out << "<object uid=\"" << uid << "\" class=\"0x7e02\"/>";
        out << "</database>";
    }
    EXPECT_TRUE(DatabaseFile::Read(model, IDFile(largest), &error)) << error;
}

TEST_F(HostDatabaseFile, SlotsThatDoNotReadBackWholeAreRefused) {
    // Each slot of a known implementation is damaged in its length: cut short, grown, or a
    // count that promises more than is there.
    struct Case {
        const char* what;
        const char* slots;
    };
    // A value takes exactly four bytes, so one byte is too short and five leave one over. A name
    // begins with its count: 7fffffff promises far more than the single unit that follows, and a
    // count of 1 before two units leaves two bytes unread. Both directions of mismatch have to be
    // refused.
    const Case cases[] = {
        {"value cut short", "<slot impl=\"0x7e01\">01</slot>"},
        {"value with bytes over", "<slot impl=\"0x7e01\">0000010200</slot>"},
        {"empty value", "<slot impl=\"0x7e01\"></slot>"},
        {"name count too large", "<slot impl=\"0x7e03\">7fffffff0041</slot>"},
        {"name count too small", "<slot impl=\"0x7e03\">00000001004100e9</slot>"},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::string xml = std::string("<database format=\"1\" root=\"1\"><object uid=\"1\" class=\"0x7e01\">") +
                                c.slots + "</object></database>";
        EXPECT_FALSE(DatabaseFile::FromXML(model, xml, &error)) << c.what;
        // The shortened number fits both 0x7e01 and 0x7e03, so the reason has to point at a slot
        // and not just say that the file is bad.
        EXPECT_NE(error.find("slot 0x7e0"), std::string::npos) << c.what << ": " << error;
    }
    // The undamaged slots read as before.
    EXPECT_TRUE(DatabaseFile::FromXML(model,
        "<database format=\"1\" root=\"1\"><object uid=\"1\" class=\"0x7e01\"><slot impl=\"0x7e01\">00000102</slot>"
        "<slot impl=\"0x7e03\">00000002004100e9</slot></object></database>"));
}

TEST_F(HostDatabaseFile, AFailedWriteLeavesTheEarlierFile) {
    auto db = Sample();
    const IDFile file(folder + "/kept.indd");
    std::ofstream(file.GetPath()) << "earlier";
    std::string error;
    // The parent folder does not exist. The write has to fail and say why instead of creating the
    // folder.
    EXPECT_FALSE(DatabaseFile::Write(*db, IDFile(folder + "/missing/x.indd"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(DatabaseFile::Write(*db, IDFile(folder), &error)) << "a folder is no file";
    // The failed attempts leave the neighbouring file in the same folder as it was.
    EXPECT_EQ(Slurp(file.GetPath()), "earlier");
    EXPECT_FALSE(DatabaseFile::Read(model, IDFile(folder + "/missing.indd"), &error));
}
}  // namespace

}  // namespace databasefiletest
