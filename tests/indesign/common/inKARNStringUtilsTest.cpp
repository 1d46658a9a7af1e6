/*
 * Checks how text crosses between std::wstring and the host's PMString, WideString and IDFile, and
 * how it is stored on a stream. The helpers written and read both call readWrite, which takes its
 * direction from the stream it is handed, so feeding the bytes of one to the other makes a round
 * trip. The fixture's session supplies the string tables that the translation test fills.
 */
#include "indesign/common/inKARNStringUtils.h"

#include "host/core/IDFile.h"
#include "host/core/IPMStream.h"
#include "host/core/InterfacePtr.h"
#include "host/core/PMString.h"
#include "host/core/WideString.h"
#include "host/db/MemoryXferBytes.h"
#include "host/db/StreamUtil.h"
#include "host/session/StringTables.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"

#include <gtest/gtest.h>

namespace inkarnstringutilstest {

using logictest::LogicHostFixture;

namespace {

// U+1F600 does not fit one UTF-16 unit: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits (0x3D)
// give 0xD83D and lower ten (0x200) give 0xDE00. Where wchar_t is 32 bits wide, a conversion that
// copied unit by unit would lose it.
const std::wstring kSmiling = L"a\U0001F600b";

// What readWrite stores on a writing stream, and the text a reading stream gives back.
std::vector<uint8_t> written(std::wstring text) {
    MemoryXferBytes bytes;
    InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamWrite(&bytes));
    inKARNStringUtils::readWrite(stream.get(), text);
    return bytes.TakeBytes();
}

// The default text is there to be overwritten: if readWrite left it alone for an empty stored
// string, the result would be "replaced" instead of "".
std::wstring read(std::vector<uint8_t> stored, std::wstring text = L"replaced") {
    MemoryXferBytes bytes(std::move(stored));
    InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamRead(&bytes));
    inKARNStringUtils::readWrite(stream.get(), text);
    return text;
}

using inKARNStringUtilsTest = LogicHostFixture;

}  // namespace

TEST_F(inKARNStringUtilsTest, ACharacterAboveTheBasicPlaneCrossesAsAPairAndComesBackWhole) {
    const PMString host = inKARNStringUtils::toPMString(kSmiling);
    EXPECT_EQ(host.GetUTF16(), (std::u16string{u'a', 0xD83D, 0xDE00, u'b'}));
    EXPECT_FALSE(host.IsTranslatable());
    EXPECT_EQ(inKARNStringUtils::toStdWstring(host, false), kSmiling);
    EXPECT_EQ(inKARNStringUtils::toStdWstring(host, true), kSmiling);

    const WideString wide = inKARNStringUtils::toWideString(kSmiling);
    EXPECT_EQ(wide.GetUTF16(), host.GetUTF16());
    EXPECT_EQ(inKARNStringUtils::toStdWstring(wide), kSmiling);

    // Stored as the host stores a wide string, nothing added.
    MemoryXferBytes expected;
    InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamWrite(&expected));
    // The expected bytes come from WideString itself, so the test does not spell out the host's
    // storage layout.
    WideString(host.GetUTF16()).ReadWrite(stream.get());
    const std::vector<uint8_t> stored = written(kSmiling);
    EXPECT_EQ(stored, expected.TakeBytes());
    EXPECT_EQ(read(stored), kSmiling);
}

TEST_F(inKARNStringUtilsTest, WritingLeavesTheTextAsItWas) {
    std::wstring text = kSmiling;
    MemoryXferBytes bytes;
    InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamWrite(&bytes));
    inKARNStringUtils::readWrite(stream.get(), text);
    EXPECT_EQ(text, kSmiling);
    EXPECT_EQ(read(written(L"")), L"") << "an empty stored text replaces the text";
}

TEST_F(inKARNStringUtilsTest, EmptyTextStaysEmptyEitherWay) {
    const PMString empty = inKARNStringUtils::toPMString(std::wstring());
    EXPECT_TRUE(empty.IsEmpty());
    // Empty text keeps the flag of a default PMString, whereas the non-empty texts in the other
    // tests come out marked not translatable.
    EXPECT_TRUE(empty.IsTranslatable()) << "the host's default flag";
    EXPECT_TRUE(inKARNStringUtils::toPMString(std::string()).IsEmpty());
    EXPECT_EQ(inKARNStringUtils::toStdWstring(PMString(), true), L"");
    EXPECT_EQ(inKARNStringUtils::toStdWstring(WideString()), L"");
}

TEST_F(inKARNStringUtilsTest, OnlyATranslatedStringTakesTheKeysText) {
    session->GetStringTables().AddTranslation("0xa7a00kKARNUpdateProblemKey", "The update failed.");
    const PMString key("0xa7a00kKARNUpdateProblemKey");
    EXPECT_EQ(inKARNStringUtils::toStdWstring(key, true), L"The update failed.");
    EXPECT_EQ(inKARNStringUtils::toStdWstring(key, false), L"0xa7a00kKARNUpdateProblemKey");
    EXPECT_TRUE(key.IsTranslatable()) << "the caller's string is not translated";
}

TEST_F(inKARNStringUtilsTest, NarrowTextIsTheHostsUtf8) {
    const PMString host = inKARNStringUtils::toPMString(std::string("Katalog \xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(inKARNStringUtils::toStdWstring(host, false), L"Katalog \u00e9t\u00e9");
    EXPECT_FALSE(host.IsTranslatable());
}

TEST_F(inKARNStringUtilsTest, AnUnpairedSurrogateGivesNothingAndIsLogged) {
    dtpLog::resetInstance();
    // 0xD83D opens a pair that nothing completes. The valid 'a' before it is dropped too: the
    // result is empty, not cut short.
    const PMString broken(std::u16string{u'a', 0xD83D}, false);
    EXPECT_EQ(inKARNStringUtils::toStdWstring(broken, false), L"");
    EXPECT_EQ(inKARNStringUtils::toStdWstring(WideString(broken.GetUTF16())), L"");
    EXPECT_NE(renderCachedLogMessages().find("fromUTF16 failed"), std::string::npos);
}

TEST_F(inKARNStringUtilsTest, PasswordsAreBase64OfTheirUtf8) {
    // The literal is split because the c after \xA9 is a hex digit and would be read into the
    // escape. The seven bytes group as 73 C3 A9, 63 72 65 and 74, giving c8Op, Y3Jl and dA==.
    EXPECT_EQ(inKARNStringUtils::encodePassword(PMString(std::string_view("s\xC3\xA9" "cret"), false)), "c8OpY3JldA==");
    EXPECT_EQ(inKARNStringUtils::encodePassword(PMString()), "");
}

TEST_F(inKARNStringUtilsTest, APosixPathIsTheFilesPathDecoded) {
    EXPECT_EQ(inKARNStringUtils::toPosixPath(IDFile("/tmp/\xC3\xA9t\xC3\xA9.indd")), L"/tmp/\u00e9t\u00e9.indd");
}

}  // namespace inkarnstringutilstest
