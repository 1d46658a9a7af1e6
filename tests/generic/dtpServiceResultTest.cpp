/*
 * Checks when a service result counts as success and how results and workspace details are written
 * as text. toString gives a wide string, and dump writes the same form and a line end to a C
 * stream, which the helper reads back from a temporary file. The workspace test also goes through
 * a reference to the result type, where the derived form must still appear.
 */
#include "generic/dtpServiceResult.h"
#include "generic/dtpWorkspaceDetail.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include <unistd.h>

namespace dtpserviceresulttest {

namespace {

// What dump writes, read back from a temporary file.
template <class Value>
std::string dumped(const Value& value) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), &std::fclose);
    if (!file) {
        // A fatal assertion needs a function returning void, so the failure is recorded and an
        // empty text returned.
        ADD_FAILURE() << "no temporary file";
        return {};
    }
    value.dump(file.get());
    // pread reads the descriptor and bypasses the stream's buffer; without the flush it could find
    // an empty file.
    std::fflush(file.get());
    std::string text(256, '\0');
    // Reading from offset 0 does not depend on the file position dump left at the end. At most 256
    // bytes come back, and a failed read gives -1 and so an empty text.
    const ssize_t count = pread(fileno(file.get()), text.data(), text.size(), 0);
    text.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    return text;
}

}  // namespace

TEST(dtpServiceResult, SucceedsExactlyOnOK) {
    const struct {
        const wchar_t* status;
        bool ok;
    } cases[] = {
        {L"OK", true},
        {L"ok", false},
        {L"Ok", false},
        {L" OK", false},
        {L"OK ", false},
        {L"OK\n", false},
        {L"", false},
        {L"Object not found", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dtpServiceResult(c.status).isOK(), c.ok) << testing::PrintToString(std::wstring(c.status));
    }
}

TEST(dtpServiceResult, TextForms) {
    const dtpServiceResult ok(L"OK");
    EXPECT_EQ(ok.toString(), L"dtpServiceResult(OK)");
    EXPECT_EQ(dumped(ok), "dtpServiceResult(OK)\n");

    const dtpServiceResult empty(L"");
    EXPECT_EQ(empty.toString(), L"dtpServiceResult()");
    EXPECT_EQ(dumped(empty), "dtpServiceResult()\n");

    // Through the printable base, as the trace code calls it.
    const dtpServiceInterface& printable = ok;
    EXPECT_EQ(printable.toString(), L"dtpServiceResult(OK)");

    // A stream that is not there writes nothing and does not fail.
    ok.dump(nullptr);
}

TEST(dtpWorkspaceDetail, PrintsStatusIdentifierAndNameButNotTheTerminatedFlag) {
    const dtpWorkspaceDetail main(L"OK", dtpWorkspaceID(L"Main"), L"Main workspace", true);
    EXPECT_EQ(main.toString(), L"dtpWorkspaceDetail(OK, Main, Main workspace)");
    EXPECT_EQ(dumped(main), "dtpWorkspaceDetail(OK, Main, Main workspace)\n");
    EXPECT_TRUE(main.isOK());

    const dtpWorkspaceDetail unnamed(L"OK", dtpWorkspaceID(L"W2"), L"", false);
    EXPECT_EQ(unnamed.toString(), L"dtpWorkspaceDetail(OK, W2, )");
    EXPECT_EQ(dumped(unnamed), "dtpWorkspaceDetail(OK, W2, )\n");

    // Held as a server value, it still prints its own form.
    const dtpServiceResult& result = main;
    EXPECT_EQ(result.toString(), L"dtpWorkspaceDetail(OK, Main, Main workspace)");

    dtpWorkspaceDetail copy = main;
    copy.name = L"other";
    EXPECT_EQ(main.name, L"Main workspace");
    EXPECT_TRUE(copy.terminated);
    EXPECT_EQ(copy.workspaceID.id, L"Main");
}

}  // namespace dtpserviceresulttest
