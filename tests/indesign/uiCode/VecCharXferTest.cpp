// Icon bytes as a stream: reads advance, seeks stay within the bytes, the end is the state 1.

#include "indesign/uiCode/VecCharXfer.h"

#include <gtest/gtest.h>

namespace veccharxfertest {
namespace {

TEST(VecCharXfer, ReadsAdvanceAndSeeksStayInsideTheBytes) {
    const std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 5};
    VecCharXfer xfer(&bytes);
    std::uint8_t buffer[8] = {};
    EXPECT_EQ(xfer.Read(buffer, 2), 2u);
    EXPECT_EQ(buffer[1], 2);
    EXPECT_EQ(xfer.GetStreamState(), 0);
    // Origin 1 counts from the current position: the read left it at 2, so one more gives 3.
    EXPECT_EQ(xfer.Seek(1, 2), 3u) << "from the position";
    // Two of the five bytes lie from position 3 on, so asking for eight gives two, beginning with
    // the 4.
    EXPECT_EQ(xfer.Read(buffer, 8), 2u) << "no more than there is";
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(xfer.GetStreamState(), 1);

    EXPECT_EQ(xfer.Seek(100, 1), 5u) << "past the end: at the end";
    EXPECT_EQ(xfer.Read(buffer, 1), 0u);
    EXPECT_EQ(xfer.GetStreamState(), 1);
    // Origin 4 counts from the end: 5 - 2 = 3.
    EXPECT_EQ(xfer.Seek(-2, 4), 3u) << "from the end";
    EXPECT_EQ(xfer.Seek(-10, 2), 0u) << "before the start: at the start";
    EXPECT_EQ(xfer.Seek(3, 7), 0u) << "another origin leaves the position";
    EXPECT_EQ(xfer.Write(buffer, 1), 0u);
    // The seeks left the position at 0 with five bytes ahead, so the state 1 comes from this call.
    xfer.SetEndOfStream();
    EXPECT_EQ(xfer.GetStreamState(), 1);

    // A null vector reads as an empty one.
    VecCharXfer none(nullptr);
    EXPECT_EQ(none.Read(buffer, 1), 0u);
    EXPECT_EQ(none.GetStreamState(), 1);
}

}  // namespace
}  // namespace veccharxfertest
