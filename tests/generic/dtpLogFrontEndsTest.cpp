#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpScriptLogMessage.h"

#include "tests/generic/LoggedOutput.h"

#include <gtest/gtest.h>

#include <string>

namespace dtplogfrontendstest {

TEST(dtpLogError, CategoryIsThePathBelowTheProjectFolder) {
    const struct {
        const char* path;
        const char* category;
    } cases[] = {
        {"/Users/dev/inKARN-main/generic/dtpLog.cpp", "generic/dtpLog.cpp"},
        {"C:\\dev\\inKARN\\generic\\dtpLog.cpp", "generic\\dtpLog.cpp"},
        {"/src/inKARN/build/../generic/dtpLog.cpp", "generic/dtpLog.cpp"},
        {"../generic/dtpLog.cpp", "generic/dtpLog.cpp"},
        {"/elsewhere/generic/dtpLog.cpp", "/elsewhere/generic/dtpLog.cpp"},
        {"inKARN", "inKARN"},
        {"..", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dtpLogError::getCategory(c.path), c.category) << c.path;
        EXPECT_EQ(dtpLogError(c.path, 1, nullptr).getCategory(), c.category) << c.path;
    }
    EXPECT_EQ(dtpLogError::getCategory(nullptr), "");
}

TEST(dtpLogError, AFileThatHoldsPartOfAClassTakesTheCategoryOfTheClassFile) {
    const dtpLogCategoryAlias alias("/src/inKARN/generic/sub/dtpThingParts.cpp", "dtpThing.cpp");
    EXPECT_EQ(dtpLogError::getCategory("/src/inKARN/generic/sub/dtpThingParts.cpp"), "generic/sub/dtpThing.cpp");
    EXPECT_EQ(dtpLogError("/src/inKARN/generic/sub/dtpThingParts.cpp", 3, nullptr).getCategory(),
              "generic/sub/dtpThing.cpp");
    EXPECT_EQ(dtpLogError::getCategory("/src/inKARN/generic/other/dtpThingParts.cpp"), "generic/other/dtpThingParts.cpp");
    const std::string out =
        loggedWhile([] { dtpLogMessage::info("/src/inKARN/generic/sub/dtpThingParts.cpp", 9, "f", "hello"); });
    EXPECT_NE(out.find("generic/sub/dtpThing.cpp(9:f) hello"), std::string::npos) << out;
}

TEST(dtpLogError, LocationIsTheLineAndTheFunctionWhenKnown) {
    EXPECT_EQ(dtpLogError("a.cpp", 42, nullptr).getSuffix(), "42");
    EXPECT_EQ(dtpLogError("a.cpp", 42, "readPreferences").getSuffix(), "42:readPreferences");
}

TEST(dtpLogFrontEnds, MessagesCarryTheirTextAndLocation) {
    const std::string out = loggedWhile([] {
        dtpLogMessage::warning("/src/inKARN/generic/x.cpp", 7, "load", "value %d of %s", 3, "five");
    });
    EXPECT_NE(out.find("generic/x.cpp"), std::string::npos) << out;
    EXPECT_NE(out.find("7:load"), std::string::npos) << out;
    EXPECT_NE(out.find("value 3 of five"), std::string::npos) << out;
}

TEST(dtpLogFrontEnds, WideTextsAreWrittenAsUTF8WhateverTheLocale) {
    const std::string out = loggedWhile([] {
        dtpLogMessage::info("f.cpp", 1, nullptr, "No result for object %ls\n", L"Gr\u00FC\u00DFe \u2022 \U0001F600");
    });
    EXPECT_NE(out.find("No result for object Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\xA2 \xF0\x9F\x98\x80"), std::string::npos)
        << out;
}

TEST(dtpLogFrontEnds, LongMessagesAreCutTo4095Bytes) {
    const std::string text(5000, 'x');
    const std::string out = loggedWhile([&] { dtpLogMessage::error("f.cpp", 1, nullptr, "%s", text.c_str()); });
    EXPECT_EQ(out.find(std::string(4096, 'x')), std::string::npos);
    EXPECT_NE(out.find(std::string(4095, 'x')), std::string::npos);
}

TEST(dtpLogFrontEnds, AnErrorReportDoesNotInterpretItsTextAgain) {
    const std::string out = loggedWhile([] { dtpReportError::method("f.cpp", 1, nullptr, "%s", "50%s done"); });
    EXPECT_NE(out.find("50%s done"), std::string::npos) << out;
}

TEST(dtpLogFrontEnds, AssertionsLogOnlyWhenTheyFail) {
    EXPECT_EQ(loggedWhile([] { dtpAssert::method("f.cpp", 1, "check", true, "never %d", 1); }), "");
    EXPECT_NE(loggedWhile([] { dtpAssert::method("f.cpp", 1, "check", false, "failed %d", 9); }).find("failed 9"),
              std::string::npos);
    const std::string out = loggedWhile([] { dtpAssert::method("f.cpp", 12, "check", "bad state"); });
    EXPECT_NE(out.find("software assert: f.cpp, 12, check, bad state"), std::string::npos) << out;
}

TEST(dtpLogFrontEnds, TheCategoryOfACallIsItsSourcePathBelowTheProject) {
    const std::string out = loggedWhile([] { dtpLogMessage::error(__FILE__, __LINE__, __func__, "here"); });
    EXPECT_EQ(out.rfind("ERR tests/generic/dtpLogFrontEndsTest.cpp(", 0), 0u) << out;
}

TEST(dtpLogFrontEnds, TracesNameTheirCategoryAndBackgroundMessagesTheirLevel) {
    const std::string out = loggedWhile([] {
        dtpTraceFlow::method("f.cpp", 3, "step", "LineStyles", "at %d\n", 4);
        dtpLogMessage::bgpInfo("inKARN/generic/b.cpp", 5, nullptr, "background");
    });
    EXPECT_EQ(out, "DBG LineStyles(3:step) at 4\ngeneric/b.cpp(5) background\n");
}

TEST(dtpScriptLogMessage, ScriptsLogUnderTheirOwnCategoryAndLevel) {
    const struct {
        const wchar_t* element;
        const char* logged;  // empty: nothing is logged
    } cases[] = {
        {L"<log level=\"info\" category=\"script.cat\" scriptInfo=\"main.js:3\" message=\"done\" />",
         "INF script.cat(main.js:3) done\n"},
        {L"<log level=\"Info\" category=\"script.cat\" message=\"any case\" />", "INF script.cat(SCRIPT) any case\n"},
        {L"<log level=\"verbose\" category=\"script.cat\" message=\"no level\" />", "ERR script.cat(SCRIPT) no level\n"},
        {L"<log level=\"debug\" category=\"c\" message=\"done \" />", "DBG c(SCRIPT) done \n"},
        {L"<log level=\"warn\" category=\"c\" />", "WRN c(SCRIPT) \n"},
        {L"<log level=\"error\" category=\"c\" message=\"&lt;b&gt; caf\u00e9\" />", "ERR c(SCRIPT) <b> caf\xC3\xA9\n"},
        {L"<trace level=\"error\" category=\"c\" message=\"not a log\" />", ""},
        {L"not an element", ""},
    };
    EXPECT_EQ(dtpScriptLogMessage::getElementName(), L"log");
    for (const auto& c : cases) {
        EXPECT_EQ(loggedWhile([&] { dtpScriptLogMessage message(c.element); }), c.logged);
    }
}

}  // namespace dtplogfrontendstest
