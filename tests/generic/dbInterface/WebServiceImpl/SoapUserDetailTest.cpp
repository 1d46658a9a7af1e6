// The per-call credential record filled from the current login.

#include <string>

#include <gtest/gtest.h>

#include "karnWSH.h"

#include "generic/dbInterface/WebServiceImpl/SoapUserDetail.h"
#include "generic/dtpUserDetail.h"
#include "tests/generic/LoggedOutput.h"

namespace soapuserdetailtest {

namespace {

// Just the name and the password matter to these tests; the remaining constructor arguments are
// fixed fillers.
dtpUserDetail login(const std::wstring& userName, const std::string& password)
{
    return dtpUserDetail(userName, password, L"karn:8080", L"", 0, L"", "");
}

}  // namespace

TEST(SoapUserDetail, FillsTheRecordWithTheUTF8NameAndTheUnchangedPassword)
{
    // In the second case the euro sign becomes the three bytes E2 82 AC and U+1F600 the four bytes
    // F0 9F 98 80. The last password is built with an explicit length of 3, as otherwise it would
    // end at its null byte.
    const struct {
        const char* what;
        std::wstring userName;
        std::string password;
        std::string utf8Name;
    } cases[] = {
        {"ASCII", L"editor", "c2VjcmV0", "editor"},
        {"beyond ASCII", L"J\u00FCrgen \u20AC\U0001F600", "w7xiZXI=", "J\xC3\xBCrgen \xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"empty password", L"editor", "", "editor"},
        {"password bytes kept as they are", L"x", std::string("a\0\xFF", 3), "x"},
    };
    for (const auto& c : cases) {
        const SoapUserDetail<auth__UserDetail> holder(login(c.userName, c.password));
        EXPECT_EQ(holder.userName, c.utf8Name) << c.what;
        EXPECT_EQ(holder.password, c.password) << c.what;
        EXPECT_EQ(holder.record.userName, c.utf8Name) << c.what;
        EXPECT_EQ(holder.record.password, c.password) << c.what;
        // The record is attached to no soap context.
        EXPECT_EQ(holder.record.soap, nullptr) << c.what;
    }
}

TEST(SoapUserDetail, NoLoginGivesEmptyCredentials)
{
    // Braces are needed here: with parentheses this line would declare a function instead of an
    // object.
    const SoapUserDetail<obj__UserDetail> holder{dtpUserDetail()};
    EXPECT_TRUE(holder.record.userName.empty());
    EXPECT_TRUE(holder.record.password.empty());
    EXPECT_EQ(holder.record.soap, nullptr);
}

TEST(SoapUserDetail, ANameWithoutUTF8FormIsLoggedAndSentEmpty)
{
    // A start value other than "" proves that the empty name really came from the record.
    std::string sentName = "unset";
    const std::string logged = loggedWhile([&] {
        // 0xD800 is a lone surrogate, which has no UTF-8 encoding. The holder is made inside the
        // lambda because the conversion is logged during its construction; it ends there too, so
        // the name is copied out.
        const SoapUserDetail<auth__UserDetail> holder(login(std::wstring(1, static_cast<wchar_t>(0xD800)), "cHc="));
        sentName = holder.record.userName;
        EXPECT_EQ(holder.record.password, "cHc=");
    });
    EXPECT_EQ(sentName, "");
    EXPECT_NE(logged.find("toUTF8"), std::string::npos) << logged;
}

}  // namespace soapuserdetailtest
