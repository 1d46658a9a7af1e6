// The plug-in's English texts: every localisation key that a document update reports through
// reads as words, never as the key.

#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpUpdateCounts.h"
#include "host/session/StringTables.h"
#include "indesign/logicCode/inKARNLogicStrings.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

namespace inkarnlogicstringstest {

namespace fs = std::filesystem;

namespace {

// The files whose keys the update shows: its report and the paragraph style it makes.
const char* const kReportingSources[] = {
    "generic/dtpUpdateCounts.cpp",
    "indesign/logicCode/inKARNPageItemBaseTextHelperStyles.cpp",
};

fs::path sourceRoot() {
    return fs::path(KARN_SIM_SAMPLE_CATALOGUE).parent_path().parent_path();
}

void collectKeys(const fs::path& file, std::set<std::string>& keys) {
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const std::regex key("\"(0xa7a00k[A-Za-z0-9_]+)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator(); ++it) {
        keys.insert((*it)[1].str());
    }
}

std::set<std::string> reportingKeys() {
    std::set<std::string> keys;
    for (const char* source : kReportingSources) collectKeys(sourceRoot() / source, keys);
    return keys;
}

class inKARNLogicStringsTest : public logictest::LogicHostFixture {
protected:
    inKARNLogicStringsTest() {
        addInKARNLogicStrings(session->GetStringTables());
        dtpUpdateCounts::it()->reset();
    }
    ~inKARNLogicStringsTest() override { dtpUpdateCounts::it()->reset(); }

    static std::string english(const std::string& key) {
        return dtpKARNStringUtils::toUTF8(dtpKARNStringSupport::getLocalisedString(key.c_str()));
    }
};

}  // namespace

TEST_F(inKARNLogicStringsTest, EveryKeyTheUpdateReportsThroughHasAnEnglishText) {
    const std::set<std::string> keys = reportingKeys();
    // The scan found the sources: the report's lines and the style's warning at least.
    ASSERT_GE(keys.size(), 10u);
    ASSERT_EQ(keys.count("0xa7a00kKARNOversetFramesKey"), 1u);
    ASSERT_EQ(keys.count("0xa7a00kKARNStyleNotFoundKey"), 1u);
    for (const std::string& key : keys) {
        const std::string text = english(key);
        EXPECT_FALSE(text.empty()) << key;
        EXPECT_EQ(text.find("0xa7a00k"), std::string::npos) << key << " reads " << text;
    }
}

// The whole report of an update that changed every kind, left text overset and missed an image
// reads as words with the counts behind them.
TEST_F(inKARNLogicStringsTest, TheUpdateReportReadsAsWords) {
    dtpUpdateCounts& counts = *dtpUpdateCounts::it();
    for (int type = dtpUpdateCounts::Text; type <= dtpUpdateCounts::AttributeGroups; ++type) {
        counts.incrementCount(static_cast<dtpUpdateCounts::UpdateType>(type));
    }
    counts.addOversetFrame(dtpPageItemIDData());
    counts.addMissingAssetFile(L"/share/products/IMG-1001.png");
    counts.logUpdates(true);
    ASSERT_EQ(alerts().size(), 1u);
    const std::string& shown = alerts()[0].message;
    EXPECT_EQ(shown.find("0xa7a00k"), std::string::npos) << shown;
    EXPECT_EQ(shown, "The update is done.\n"
                     "Text values updated: 1\n"
                     "Images and files updated: 1\n"
                     "Tables updated: 1\n"
                     "Template sections updated: 1\n"
                     "Repeat areas updated: 1\n"
                     "Attribute groups updated: 1\n"
                     "Frames whose text does not fit: 1\n"
                     "Image files not found: 1\n");
}

}  // namespace inkarnlogicstringstest
