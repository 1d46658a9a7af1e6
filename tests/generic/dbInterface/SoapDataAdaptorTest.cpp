/*
 * Checks that the SOAP adaptors build their records on first read and only once, and that the
 * array holders keep those adaptors alive behind the vectors they hand out. A logging adaptor and
 * two holders filled with it append every build and deletion to a shared journal, so the tests
 * compare whole event lists, order included. The remaining tests pass wide strings and attribute
 * IDs through their holders and compare the UTF-8 texts that come out.
 */
#include "generic/dbInterface/SoapDataAdaptor.h"
#include "generic/dbInterface/WstringSoapAdaptors.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace soapdataadaptortest {

namespace {

// A record that points at text its adaptor owns, and an adaptor that logs what it does.
struct Record {
    // Borrowed, not owned: it stays valid only as long as the adaptor whose string it points at.
    const std::string* text = nullptr;
};

// Adaptors write here from their destructors too, so a test must declare the journal before the
// adaptors or holders that use it.
struct Journal {
    std::vector<std::string> events;
};

class LoggingAdaptor : public SoapDataAdaptor<int, Record> {
public:
    LoggingAdaptor(const int& value, Journal& journal) : SoapDataAdaptor(value), fJournal(journal) {}
    ~LoggingAdaptor() override { fJournal.events.push_back("delete " + std::to_string(fSource)); }

protected:
    // The text goes into a member before the record takes its address. A copy of the record
    // therefore still points at the adaptor's string, not at something that died with the original
    // record.
    std::unique_ptr<Record> buildData() override {
        fJournal.events.push_back("build " + std::to_string(fSource));
        fText = "value " + std::to_string(fSource);
        auto record = std::make_unique<Record>();
        record->text = &fText;
        return record;
    }

private:
    Journal& fJournal;
    std::string fText;
};

class LoggingHolder : public SoapArrayHolder<int, Record> {
public:
    LoggingHolder(const std::vector<int>& values, Journal& journal) {
        fAdaptors.reserve(values.size());
        // Looping by reference hands each adaptor the caller's own list element rather than a loop
        // variable that would be gone after one pass.
        for (const int& value : values) fAdaptors.add(std::make_unique<LoggingAdaptor>(value, journal));
    }
};

class LoggingPointerHolder : public SoapPointerArrayHolder<int, Record> {
public:
    LoggingPointerHolder(const std::vector<int>& values, Journal& journal) {
        fAdaptors.reserve(values.size());
        for (const int& value : values) fAdaptors.add(std::make_unique<LoggingAdaptor>(value, journal));
    }
};

}  // namespace

TEST(SoapDataAdaptor, BuildsOnFirstReadOnly) {
    Journal journal;
    const int value = 7;
    {
        // The inner scope ends the adaptor's life before the journal is compared, so its deletion
        // is already recorded.
        LoggingAdaptor unread(value, journal);
    }
    EXPECT_EQ(journal.events, (std::vector<std::string>{"delete 7"})) << "never read, never built";

    journal.events.clear();
    LoggingAdaptor adaptor(value, journal);
    Record* first = adaptor.getData();
    EXPECT_EQ(adaptor.getData(), first);
    EXPECT_EQ(*first->text, "value 7");
    // No delete entry is expected yet because the adaptor is still in scope; two reads have left a
    // single build.
    EXPECT_EQ(journal.events, (std::vector<std::string>{"build 7"}));
}

TEST(SoapArrayHolder, BuildsEachRecordOnceAndDeletesAdaptorsLastToFirst) {
    Journal journal;
    const std::vector<int> values{1, 2, 3};
    {
        LoggingHolder holder(values, journal);
        EXPECT_TRUE(journal.events.empty()) << "nothing built before the first read";
        const std::vector<Record>& records = holder.getVector();
        ASSERT_EQ(records.size(), 3u);
        EXPECT_EQ(*records[2].text, "value 3") << "copies point into the adaptors";
        // The same address on a second read shows that the vector is kept, not assembled again.
        EXPECT_EQ(&holder.getVector(), &records);
        EXPECT_EQ(holder.getVector().size(), 3u);
    }
    EXPECT_EQ(journal.events,
              (std::vector<std::string>{"build 1", "build 2", "build 3", "delete 3", "delete 2", "delete 1"}));

    journal.events.clear();
    {
        LoggingPointerHolder holder(values, journal);
        const std::vector<Record*>& records = holder.getVector();
        ASSERT_EQ(records.size(), 3u);
        EXPECT_EQ(*records[0]->text, "value 1");
        // This compares the pointers themselves, so equality means the same record objects and not
        // merely equal contents.
        EXPECT_EQ(holder.getVector(), records);
    }
    EXPECT_EQ(journal.events,
              (std::vector<std::string>{"build 1", "build 2", "build 3", "delete 3", "delete 2", "delete 1"}));
}

TEST(SoapArrayHolder, EmptyListGivesEmptyRecords) {
    Journal journal;
    LoggingHolder holder({}, journal);
    EXPECT_TRUE(holder.getVector().empty());
    // A second read matters here because the vector is still empty after the first, so emptiness
    // alone cannot tell whether it has been built.
    EXPECT_TRUE(holder.getVector().empty());
    LoggingPointerHolder pointers({}, journal);
    EXPECT_TRUE(pointers.getVector().empty());
    EXPECT_TRUE(journal.events.empty());
}

TEST(WstringSoapArrayHolder, TextsAsUTF8InListOrder) {
    // The empty text must keep its place in the list, and the last one covers a two-byte and a
    // three-byte UTF-8 sequence.
    const std::vector<std::wstring> texts{L"b", L"", L"\u00e4\u20ac"};
    WstringSoapArrayHolder holder(texts);
    EXPECT_EQ(holder.getVector(), (std::vector<std::string>{"b", "", "\xc3\xa4\xe2\x82\xac"}));

    const std::wstring one = L"x";
    WstringSoapDataAdaptor adaptor(one);
    EXPECT_EQ(*adaptor.getData(), "x");
}

TEST(dtpAttribIDSoapArrayHolder, LeavesOutObjectNameAndObjectID) {
    const std::set<dtpAttribID> ids{
        dtpAttribID(L"price"),
        dtpAttribID::Factory::createObjectName(),
        dtpAttribID(L"colour"),
        dtpAttribID::Factory::createObjectID(),
        dtpAttribID::Factory::createExportData(),
    };
    dtpAttribIDSoapArrayHolder holder(ids);
    // The order follows the set, not the initialiser: colour comes before price although price was
    // listed first. Export data is kept although it also comes from the factory.
    EXPECT_EQ(holder.getVector(), (std::vector<std::string>{"colour", "price", "varel.pseudoExportData"}));
    // The extra parentheses stop this line from being parsed as the declaration of a function.
    dtpAttribIDSoapArrayHolder empty((std::set<dtpAttribID>()));
    EXPECT_TRUE(empty.getVector().empty());
}

}  // namespace soapdataadaptortest
