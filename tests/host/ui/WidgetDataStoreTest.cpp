// The saved widget data read back from its file: what was kept comes back, and a file cut
// short or of another kind gives nothing rather than part of it.

#include "host/ui/WidgetDataStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace widgetdatastoretest {
namespace {

class WidgetDataStoreTest : public ::testing::Test {
protected:
    WidgetDataStoreTest() {
        folder = std::filesystem::temp_directory_path() / ("widget-data-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        file = (folder / "SavedWidgetData").string();
    }
    ~WidgetDataStoreTest() override { std::filesystem::remove_all(folder); }
    void writeFile(const std::string& bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string readFile() {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::path folder;
    std::string file;
};

// "KWDS", version 1, one entry: widget 0xa7b0f, implementation 0xa7b23, four bytes.
const std::string kOneEntry = std::string("KWDS", 4) + std::string("\0\0\0\1", 4) + std::string("\0\0\0\1", 4) +
                              std::string("\0\x0a\x7b\x0f", 4) + std::string("\0\x0a\x7b\x23", 4) +
                              std::string("\0\0\0\4", 4) + std::string("\1\2\3\4", 4);

TEST_F(WidgetDataStoreTest, AnEntryIsReadBackAndAStoreWithNothingNewWritesNothing) {
    writeFile(kOneEntry);
    WidgetDataStore store(file);
    const std::vector<uint8_t>* bytes = store.Find(WidgetID(0xa7b0f), ImplementationID(0xa7b23));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_FALSE(store.Find(WidgetID(0xa7b0f), ImplementationID(0xa7b22)));
    std::filesystem::remove(file);
    ASSERT_TRUE(store.Write());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(WidgetDataStoreTest, ADamagedFileGivesNothing) {
    const std::string damaged[] = {
        kOneEntry.substr(0, kOneEntry.size() - 1),                       // cut short
        "XWDS" + kOneEntry.substr(4),                                     // another kind of file
        kOneEntry.substr(0, 20) + std::string("\x7f\xff\xff\xff", 4) + kOneEntry.substr(24),  // a size past all
    };
    for (const std::string& bytes : damaged) {
        writeFile(bytes);
        WidgetDataStore store(file);
        EXPECT_FALSE(store.Find(WidgetID(0xa7b0f), ImplementationID(0xa7b23)));
    }
    WidgetDataStore missing((folder / "none").string());
    EXPECT_FALSE(missing.Find(WidgetID(0xa7b0f), ImplementationID(0xa7b23)));
}

}  // namespace
}  // namespace widgetdatastoretest
