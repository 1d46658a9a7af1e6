/*
 * Checks the byte layout and the reading behaviour of streams over memory and over files. The same
 * transfer calls serve both directions, and the way a stream was created decides whether they
 * store or load. The memory tests collect bytes with a helper or spell them out, then read them
 * through a second stream. A memory stream is given the address of its byte buffer, so the buffer
 * is declared first and outlives it.
 */
#include "host/core/IDFile.h"
#include "host/core/InterfacePtr.h"
#include "host/core/IPMStream.h"
#include "host/core/WideString.h"
#include "host/db/MemoryXferBytes.h"
#include "host/db/StreamUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace streamtest {

namespace {
// Runs the callback on a memory write stream and returns what it stored. The inner scope releases
// the stream before the bytes are taken out of the buffer.
std::vector<uint8_t> Written(const std::function<void(IPMStream*)>& write) {
    MemoryXferBytes bytes;
    {
        InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamWrite(&bytes));
        write(stream);
    }
    return bytes.TakeBytes();
}

TEST(HostStream, NumbersAreStoredBigEndianWhateverTheMachine) {
    const std::vector<uint8_t> bytes = Written([](IPMStream* s) {
        int32_t i = 0x01020304;
        int16_t h = -2;
        bool b = true;
        s->XferInt32(i);
        s->XferInt16(h);
        s->XferBool(b);
    });
    // -2 in 16 bits is 0xFFFE, and the bool takes one byte, so the total is 4 + 2 + 1 = 7 bytes.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x01, 0x02, 0x03, 0x04, 0xFF, 0xFE, 0x01}));
}

TEST(HostStream, EveryKindOfValueReadsBackAsWritten) {
    int32_t i32 = std::numeric_limits<int32_t>::min();
    uint32_t u32 = 0xFEDCBA98;
    int64_t i64 = -1234567890123456789;
    int16_t i16 = 0x7FFF;
    // Has no exact binary form, so the exact comparison below fails if any precision is lost.
    double real = -0.1;
    bool flag = true;
    uint8_t byte = 0xAB;
    std::vector<uint8_t> stored = Written([&](IPMStream* s) {
        s->XferInt32(i32), s->XferUInt32(u32), s->XferInt64(i64), s->XferInt16(i16);
        s->XferReal(real), s->XferBool(flag), s->XferByte(byte);
    });
    MemoryXferBytes bytes(std::move(stored));
    InterfacePtr<IPMStream> in(StreamUtil::CreateMemoryStreamRead(&bytes));
    int32_t ri32 = 0;
    uint32_t ru32 = 0;
    int64_t ri64 = 0;
    int16_t ri16 = 0;
    double rreal = 0;
    bool rflag = false;
    uint8_t rbyte = 0;
    // Must follow the order of writing, since the stored bytes carry values only and no type
    // marks.
    in->XferInt32(ri32), in->XferUInt32(ru32), in->XferInt64(ri64), in->XferInt16(ri16);
    in->XferReal(rreal), in->XferBool(rflag), in->XferByte(rbyte);
    EXPECT_EQ(ri32, i32);
    EXPECT_EQ(ru32, u32);
    EXPECT_EQ(ri64, i64);
    EXPECT_EQ(ri16, i16);
    EXPECT_EQ(rreal, real);
    EXPECT_EQ(rflag, flag);
    EXPECT_EQ(rbyte, byte);
    // Consuming exactly the last byte is not yet an end-of-file state; that takes a read beyond
    // it.
    EXPECT_EQ(in->GetStreamState(), kStreamStateGood);
}

TEST(HostStream, ReadingPastTheEndGivesZerosUntilTheStreamIsRewound) {
    MemoryXferBytes bytes(std::vector<uint8_t>{0x00, 0x00, 0x00, 0x07, 0x12});
    InterfacePtr<IPMStream> in(StreamUtil::CreateMemoryStreamRead(&bytes));
    // The 99 shows that a failed read overwrites its target. One byte, 0x12, is left for the
    // second number, and the result is 0 rather than a partial value.
    int32_t first = 0, second = 99;
    in->XferInt32(first);
    in->XferInt32(second);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(in->GetStreamState(), kStreamStateEOF);
    in->Seek(0, kSeekFromStart);
    EXPECT_EQ(in->GetStreamState(), kStreamStateGood);
    in->XferInt32(first);
    EXPECT_EQ(first, 7);
}

// Short and long texts (a long one passes through the stream in several blocks): a count and
// each unit big-endian, read back unchanged.
TEST(HostStream, WideStringsKeepCharactersBeyondTheBasicPlane) {
    std::u16string longText;
    for (uint32_t i = 0; i < 40000; ++i)
        longText.push_back(static_cast<char16_t>((i * 7919u) % 0xFFFFu + 1));
    for (const std::u16string& units : {std::u16string(u"Preis \U0001F600 100\u20AC"), longText}) {
        const WideString text(units);
        std::vector<uint8_t> stored = Written([&](IPMStream* s) {
            // ReadWrite works in both directions and may modify its string, hence the copy.
            WideString copy = text;
            copy.ReadWrite(s);
            EXPECT_EQ(copy, text) << "writing changes nothing";
        });
        ASSERT_EQ(stored.size(), 4 + 2 * units.size());
        // The count is in UTF-16 units, so the emoji counts as two. The top byte is left out
        // because both lengths fit in 24 bits; 40000 is stored as 00 00 9C 40.
        EXPECT_EQ(stored[3] | stored[2] << 8 | stored[1] << 16, static_cast<int>(units.size()));
        for (size_t i = 0; i < units.size(); ++i)
            if (stored[4 + 2 * i] != (units[i] >> 8) || stored[5 + 2 * i] != (units[i] & 0xFF)) {
                // Stops at the first wrong unit, so a long text reports one failure instead of
                // thousands.
                ADD_FAILURE() << "unit " << i << " of " << units.size() << " stored wrongly";
                break;
            }
        MemoryXferBytes bytes(std::move(stored));
        InterfacePtr<IPMStream> in(StreamUtil::CreateMemoryStreamRead(&bytes));
        WideString read;
        read.ReadWrite(in);
        EXPECT_EQ(read, text) << units.size() << " units";
    }
}

TEST(HostStream, ADamagedWideStringCountReadsOnlyTheUnitsPresent) {
    // A count of two billion units followed by two units: no huge allocation, no crash.
    MemoryXferBytes bytes(std::vector<uint8_t>{0x7F, 0xFF, 0xFF, 0xFF, 0x00, 0x41, 0x00, 0x42});
    InterfacePtr<IPMStream> in(StreamUtil::CreateMemoryStreamRead(&bytes));
    WideString read(u"old");
    read.ReadWrite(in);
    EXPECT_EQ(read.GetUTF16(), u"AB");

    MemoryXferBytes empty;
    InterfacePtr<IPMStream> none(StreamUtil::CreateMemoryStreamRead(&empty));
    // The string still holds "AB" here; reading from an empty stream must clear it.
    read.ReadWrite(none);
    EXPECT_TRUE(read.IsEmpty());
}

TEST(HostStream, FileStreamsWriteAndReadTheWholeFile) {
    // mkdtemp replaces the X characters in place, so this has to be a writable array; afterwards
    // it holds the directory's name.
    char pattern[] = "/tmp/host-stream-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern));
    const IDFile file = IDFile(pattern).Append("data.bin");
    {
        // Released at the end of this scope, before the file is opened for reading.
        InterfacePtr<IPMStream> out(StreamUtil::CreateFileStreamWrite(file));
        ASSERT_TRUE(out);
        std::vector<uint8_t> block(1500, 0x5A);
        EXPECT_EQ(out->XferBytes(block.data(), block.size()), 1500u);
    }
    {
        InterfacePtr<IPMStream> in(StreamUtil::CreateFileStreamRead(file));
        ASSERT_TRUE(in);
        std::vector<uint8_t> block(2000, 0);
        // Asking for 2000 bytes of a 1500-byte file returns the number actually read and sets the
        // end-of-file state.
        EXPECT_EQ(in->XferBytes(block.data(), block.size()), 1500u);
        EXPECT_EQ(block[1499], 0x5A);
        EXPECT_EQ(in->GetStreamState(), kStreamStateEOF);
    }
    EXPECT_FALSE(InterfacePtr<IPMStream>(StreamUtil::CreateFileStreamRead(IDFile(pattern).Append("missing"))));
    // The path is the directory itself, which gives a null stream just as a missing file does.
    EXPECT_FALSE(InterfacePtr<IPMStream>(StreamUtil::CreateFileStreamRead(IDFile(pattern))));
    std::filesystem::remove_all(pattern);
}
}  // namespace

}  // namespace streamtest
