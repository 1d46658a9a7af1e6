// The transformation value: text forms and order.

#include "generic/dtpTransformation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include <unistd.h>

namespace dtptransformationtest {

namespace {

// The dump writes to a C stream, so its text is caught in an unnamed temporary file that the
// deleter closes on every return. At most 256 bytes come back, a failed read gives an empty
// string, and a missing file gives a message that then fails the comparison.
std::string dumped(const dtpTransformation& transformation) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), &std::fclose);
    if (!file) return "no temporary file";
    transformation.dump(file.get());
    // pread works on the descriptor and sees nothing that still sits in the stream's buffer, so
    // the flush must come first.
    std::fflush(file.get());
    std::string text(256, '\0');
    const ssize_t count = pread(fileno(file.get()), text.data(), text.size(), 0);
    text.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    return text;
}

TEST(dtpTransformationTest, TextFormsEndTheLineTwiceInTheDump) {
    const dtpTransformation upper(L"OK", dtpTransformation::ID(L"T"), L"Upper");
    EXPECT_EQ(upper.toString(), L"Transformation T, Upper\n");
    EXPECT_EQ(dumped(upper), "Transformation T, Upper\n\n");
    const dtpTransformation none;
    EXPECT_TRUE(none.status.empty() && none.id.empty() && none.name.empty());
}

TEST(dtpTransformationTest, ComparesIdentifiersThenNames) {
    const dtpTransformation a(L"OK", dtpTransformation::ID(L"A"), L"Zed");
    const dtpTransformation b(L"", dtpTransformation::ID(L"B"), L"Alpha");
    // Shares its identifier with a but differs in status and name, so "Zed" against "Alpha"
    // settles the order and the result is positive.
    const dtpTransformation a2(L"Failed", dtpTransformation::ID(L"A"), L"Alpha");
    EXPECT_LT(a.compare(b), 0);
    EXPECT_GT(b.compare(a), 0);
    EXPECT_GT(a.compare(a2), 0) << "same identifier: the names decide";
    // Just the status differs here, and the result is 0: the status takes no part in the order.
    EXPECT_EQ(a.compare(dtpTransformation(L"other status", dtpTransformation::ID(L"A"), L"Zed")), 0);
}

}  // namespace

}  // namespace dtptransformationtest
