/*
 * Turns GIF files, fetched by name through the user-interface facade, into two RGB pixel buffers,
 * one over the normal and one over the selected background, and reads the pixel size of PNG and
 * JPEG files from their headers. loadGIF looks up the data object, returns pixels already there,
 * and otherwise runs a GifDecoder over its bytes. The decoder finds the first image, allocates the
 * buffers and pulls colour indices from lzwReadByte, which takes codes from getCode, which in turn
 * refills from getDataBlock. Buffers, sizes and the refused flag live in the data object, so they
 * outlast the decoder.
 */
#include "generic/ui/dtpKARNIconUtils.h"

#include "generic/dtpLogFrontEnds.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace {

constexpr int kMaxLzwBits = 12;
constexpr int kTableSize = 1 << kMaxLzwBits;
// A chain without a cycle visits each of the 4096 codes at most once, so 8192 entries hold such a
// run and its extra pushes; an overflow can only mean a cycle.
constexpr std::size_t kStackSize = 2 * kTableSize;
// Both end marks are negative, so one test for below zero tells them from a colour index.
constexpr int kEndOfData = -1;
constexpr int kEndCode = -2;

// One colour table: up to 256 entries; entries the file does not give stay black.
using ColourTable = std::array<std::array<std::uint8_t, 3>, 256>;

#define GIF_REPORT(...) dtpReportError::method(__FILE__, __LINE__, __func__, __VA_ARGS__)

// Decodes one GIF file. Every read is checked against the end of the file's bytes, the code
// reader against its block buffer, the LZW expansion against the table and its stack: damaged
// input ends the decoding, it never reads or writes outside them.
class GifDecoder {
public:
    // Keeps a pointer into the caller's bytes, so the vector must outlive the decoder and stay
    // unchanged.
    explicit GifDecoder(const std::vector<std::uint8_t>& bytes) : fData(bytes.data()), fSize(bytes.size()) {}

    bool decode(dtpKARNIconUtils::dtpKARNUIData& icon, const RGBColor& normal, const RGBColor& selected);

private:
    // True only when more than count bytes remain, so has(1) also covers the extension label read
    // after the introducer.
    bool has(std::size_t count) const { return fPos < fSize && fSize - fPos > count; }
    std::uint16_t word(std::size_t at) const { return static_cast<std::uint16_t>(fData[at] | (fData[at + 1] << 8)); }
    bool readColourTable(int flags, ColourTable& table, int& entries);

    // One data sub-block into `into`: its length (0 at the end of a chain), or -1 when the
    // file ends inside the chain. Once the file has run out it stays out, without a report.
    int getDataBlock(std::uint8_t* into);
    void skipDataBlocks();

    void initTable();
    int getCode(int codeSize);
    int lzwReadByte();
    int firstCodeOfRun();
    bool push(int value);

    bool readImage(dtpKARNIconUtils::dtpKARNUIData& icon, const ColourTable& table, int entries, bool interlaced,
                   int transparent, const RGBColor& normal, const RGBColor& selected);

    const std::uint8_t* fData;
    std::size_t fSize;
    std::size_t fPos = 0;
    bool fDataExhausted = false;
    // Set when the last block read was the empty one that ends a chain, so that lzwReadByte does
    // not read on past it after the end code.
    bool fZeroDataBlock = false;

    // LZW state.
    // On the heap, so that the sanitizers see any step past their ends.
    std::vector<int> fPrefix = std::vector<int>(kTableSize);
    // A table code stands for the run of fPrefix[code] followed by the single index fSuffix[code].
    std::vector<int> fSuffix = std::vector<int>(kTableSize);
    std::vector<int> fStack = std::vector<int>(kStackSize);
    std::size_t fStackTop = 0;
    int fCodeSize = 0;
    int fSetCodeSize = 0;
    int fClearCode = 0;
    int fEndCode = 0;
    // The next free table code; when it reaches fMaxCodeSize, codes grow by a bit.
    int fMaxCode = 0;
    int fMaxCodeSize = 0;
    // The first index of the run last expanded; with fOldCode, the code of the run before, it
    // completes the next table entry.
    int fFirstCode = 0;
    int fOldCode = 0;
    bool fFresh = true;
    // The stream cannot be LZW: a chain that cycles, or a first code that names no root.
    bool fMalformed = false;
    // The end code was read: nothing follows it.
    bool fEnded = false;

    // Code reader state: the last two bytes of the previous sub-block stay in front of the next,
    // so the buffer holds two bytes and the longest sub-block, no more, on the heap.
    std::vector<std::uint8_t> fBlock = std::vector<std::uint8_t>(2 + 255);
    // Bit positions in fBlock: the next bit to read, then the end of the valid ones. fLastByte
    // counts the valid bytes, the two carried ones included.
    int fCurBit = 0;
    int fLastBit = 0;
    int fLastByte = 2;
    bool fDone = false;
};

int GifDecoder::getDataBlock(std::uint8_t* into) {
    if (fDataExhausted) return -1;
    if (fPos >= fSize) {
        fDataExhausted = true;
        GIF_REPORT("error in getting DataBlock size\n");
        return -1;
    }
    const int count = fData[fPos++];
    fZeroDataBlock = count == 0;
    // A block cut off by the end of the file is dropped whole, and the position moves to the end.
    if (static_cast<std::size_t>(count) > fSize - fPos) {
        fDataExhausted = true;
        fPos = fSize;
        GIF_REPORT("error in reading DataBlock\n");
        return -1;
    }
    if (count > 0) std::memcpy(into, fData + fPos, static_cast<std::size_t>(count));
    fPos += static_cast<std::size_t>(count);
    return count;
}

void GifDecoder::skipDataBlocks() {
    std::array<std::uint8_t, 256> ignored;
    while (getDataBlock(ignored.data()) > 0) {
    }
}

bool GifDecoder::readColourTable(int flags, ColourTable& table, int& entries) {
    table = ColourTable{};
    // The low three bits give the size as a power of two: 0 means 2 entries, 7 means 256.
    entries = 1 << (1 + (flags & 7));
    for (int entry = 0; entry < entries; ++entry) {
        if (!has(3)) return false;
        std::memcpy(table[static_cast<std::size_t>(entry)].data(), fData + fPos, 3);
        fPos += 3;
    }
    return true;
}

void GifDecoder::initTable() {
    std::fill(fPrefix.begin(), fPrefix.end(), 0);
    for (int code = 0; code < fClearCode; ++code) fSuffix[static_cast<std::size_t>(code)] = code;
    // With a minimum code size of 8, the clear code is 256 and the end code 257, so codes start at
    // 9 bits, the first free entry is 258 and the width grows once 512 is reached.
    fCodeSize = fSetCodeSize + 1;
    fMaxCodeSize = 2 * fClearCode;
    fMaxCode = fClearCode + 2;
}

int GifDecoder::getCode(int codeSize) {
    // Loops because a sub-block can be as short as one byte, too little to complete a code.
    while (fCurBit + codeSize > fLastBit) {
        if (fDone) {
            // Data that ran out was reported where it ran out.
            if (fDataExhausted) return kEndOfData;
            if (fCurBit >= fLastBit) GIF_REPORT("ran off the end of my bits");
            return kEndOfData;
        }
        // The bits not yet read are fewer than a code (at most 11), so they lie in the last two bytes.
        fBlock[0] = fBlock[static_cast<std::size_t>(fLastByte - 2)];
        // The front byte is copied first: after a one-byte sub-block fLastByte is 3, so byte 1 is
        // the source of that copy and the target of this one.
        fBlock[1] = fBlock[static_cast<std::size_t>(fLastByte - 1)];
        const int count = getDataBlock(fBlock.data() + 2);
        if (count <= 0) {
            fDone = true;
            if (count < 0) return kEndOfData;
        }
        const int count0 = count < 0 ? 0 : count;
        fLastByte = 2 + count0;
        // Moves the position to the same bit in the carried bytes: with 6 bits unread, at 2050 of
        // 2056, it becomes 10, and bits 10 to 15 are those six. On the first call it becomes 16,
        // the first new byte.
        fCurBit = (fCurBit - fLastBit) + 16;
        fLastBit = fLastByte * 8;
    }
    int code = 0;
    for (int bit = 0; bit < codeSize; ++bit) {
        const int at = fCurBit + bit;
        if (fBlock[static_cast<std::size_t>(at / 8)] & (1 << (at % 8))) code |= 1 << bit;
    }
    fCurBit += codeSize;
    return code;
}

bool GifDecoder::push(int value) {
    if (fStackTop >= fStack.size()) {
        GIF_REPORT("circular table entry BIG ERROR");
        fMalformed = true;
        return false;
    }
    fStack[fStackTop++] = value;
    return true;
}

// The first code of a stream, or of the run after a clear code: further clear codes are
// skipped, and the code must name a root, for nothing else can be expanded yet.
int GifDecoder::firstCodeOfRun() {
    int code;
    do {
        code = getCode(fCodeSize);
    } while (code == fClearCode);
    if (code < 0) return code;
    if (code == fEndCode) {
        fEnded = true;
        return kEndCode;
    }
    if (code > fClearCode) {
        fMalformed = true;
        return kEndOfData;
    }
    // A root is its own colour index, so it is returned without the stack; it adds no table entry,
    // as there is no earlier code to extend.
    fFirstCode = fOldCode = code;
    return code;
}

// Returns the next colour index or a negative end mark. One code can yield many indices: they are
// pushed last to first, and later calls pop them before another code is read.
int GifDecoder::lzwReadByte() {
    if (fStackTop > 0) return fStack[--fStackTop];
    if (fEnded) return kEndCode;
    if (fFresh) {
        fFresh = false;
        return firstCodeOfRun();
    }
    for (;;) {
        int code = getCode(fCodeSize);
        if (code < 0) return code;
        if (code == fClearCode) {
            initTable();
            return firstCodeOfRun();
        }
        if (code == fEndCode) {
            fEnded = true;
            // Consumes the sub-blocks that follow the end code, unless the terminator or the end
            // of the file was already met.
            if (!fZeroDataBlock && !fDataExhausted) {
                std::array<std::uint8_t, 256> ignored;
                int count;
                while ((count = getDataBlock(ignored.data())) > 0) {
                }
                if (count < 0) GIF_REPORT("missing EOD in data stream (common occurence)\n");
            }
            return kEndCode;
        }

        const int inCode = code;
        // The code may name the entry about to be made, which is the previous run plus that run's
        // first index. With clear code 4, the codes 1 then 6 do this: 1 is pushed, fOldCode 1 is
        // expanded, and code 6 yields 1, 1.
        if (code >= fMaxCode) {
            if (!push(fFirstCode)) return kEndOfData;
            code = fOldCode;
        }
        while (code >= fClearCode) {
            const auto at = static_cast<std::size_t>(code);
            if (!push(fSuffix[at])) return kEndOfData;
            // Catches an entry that points to itself at once; longer cycles end when push finds
            // the stack full.
            if (code == fPrefix[at]) {
                GIF_REPORT("circular table entry BIG ERROR");
                fMalformed = true;
                return kEndOfData;
            }
            code = fPrefix[at];
        }
        // The walk has reached a root, the first index of the run; pushed last, it is popped
        // first.
        fFirstCode = fSuffix[static_cast<std::size_t>(code)];
        if (!push(fFirstCode)) return kEndOfData;

        // A full table takes no more entries, but expansion goes on with those it has until a
        // clear code.
        if (fMaxCode < kTableSize) {
            fPrefix[static_cast<std::size_t>(fMaxCode)] = fOldCode;
            fSuffix[static_cast<std::size_t>(fMaxCode)] = fFirstCode;
            ++fMaxCode;
            // Once entry 511 is filled fMaxCode is 512, so the next code is read with 10 bits; the
            // width stops at 12 bits, when fMaxCodeSize is 4096.
            if (fMaxCode >= fMaxCodeSize && fMaxCodeSize < kTableSize) {
                fMaxCodeSize *= 2;
                ++fCodeSize;
            }
        }
        fOldCode = inCode;
        if (fStackTop > 0) return fStack[--fStackTop];
    }
}

bool GifDecoder::readImage(dtpKARNIconUtils::dtpKARNUIData& icon, const ColourTable& table, int entries,
                           bool interlaced, int transparent, const RGBColor& normal, const RGBColor& selected) {
    if (fPos >= fSize) return true;
    fSetCodeSize = fData[fPos++];
    // A larger minimum code size puts the clear code outside the table.
    if (fSetCodeSize < 1 || fSetCodeSize >= kMaxLzwBits) return false;
    fClearCode = 1 << fSetCodeSize;
    fEndCode = fClearCode + 1;
    std::fill(fSuffix.begin(), fSuffix.end(), 0);
    initTable();
    fFresh = true;
    fStackTop = 0;
    fCurBit = fLastBit = 0;
    fLastByte = 2;
    fDone = false;
    fZeroDataBlock = false;

    const std::uint32_t width = icon.width;
    const std::uint32_t height = icon.height;
    const std::uint8_t normalColour[3] = {static_cast<std::uint8_t>(normal.red), static_cast<std::uint8_t>(normal.green),
                                          static_cast<std::uint8_t>(normal.blue)};
    const std::uint8_t selectedColour[3] = {static_cast<std::uint8_t>(selected.red),
                                            static_cast<std::uint8_t>(selected.green),
                                            static_cast<std::uint8_t>(selected.blue)};
    // A row is collected first and written only when whole, so a row in which the data breaks off
    // keeps its background.
    std::vector<int> row(width);
    // For a height of 10 the four passes give rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    static constexpr std::uint32_t kPassStart[] = {0, 4, 2, 1};
    static constexpr std::uint32_t kPassStep[] = {8, 8, 4, 2};
    const int passes = interlaced ? 4 : 1;
    bool ended = false;
    for (int pass = 0; pass < passes && !ended; ++pass) {
        const std::uint32_t start = interlaced ? kPassStart[pass] : 0;
        const std::uint32_t step = interlaced ? kPassStep[pass] : 1;
        for (std::uint32_t y = start; y < height && !ended; y += step) {
            for (std::uint32_t x = 0; x < width; ++x) {
                const int index = lzwReadByte();
                if (index < 0) {
                    ended = true;
                    break;
                }
                row[x] = index;
            }
            if (ended) break;
            const std::size_t offset = static_cast<std::size_t>(y) * width * 3;
            std::uint8_t* normalOut = icon.normalPixels.get() + offset;
            std::uint8_t* selectedOut = icon.selectedPixels.get() + offset;
            for (std::uint32_t x = 0; x < width; ++x, normalOut += 3, selectedOut += 3) {
                const int index = row[x];
                if (index == transparent) {
                    std::memcpy(normalOut, normalColour, 3);
                    std::memcpy(selectedOut, selectedColour, 3);
                } else {
                    static constexpr std::uint8_t kBlack[3] = {0, 0, 0};
                    const std::uint8_t* colour = index < entries ? table[static_cast<std::size_t>(index)].data() : kBlack;
                    std::memcpy(normalOut, colour, 3);
                    std::memcpy(selectedOut, colour, 3);
                }
            }
        }
    }
    // Reading once more takes in the end code and the rest of the chain; a further index is only
    // reported. Data that runs short is no failure either: only fMalformed refuses the image.
    if (!fMalformed && lzwReadByte() >= 0) GIF_REPORT("too much input data, ignoring extra...\n");
    return !fMalformed;
}

bool GifDecoder::decode(dtpKARNIconUtils::dtpKARNUIData& icon, const RGBColor& normal, const RGBColor& selected) {
    if (fSize <= 6) return false;
    if (std::memcmp(fData, "GIF87a", 6) != 0 && std::memcmp(fData, "GIF89a", 6) != 0) return false;
    if (fSize <= 13) return false;
    const int screenFlags = fData[10];
    fPos = 13;
    ColourTable global{};
    int globalEntries = 0;
    if (screenFlags & 0x80) {
        if (!readColourTable(screenFlags, global, globalEntries)) return false;
    }

    int transparent = -1;
    std::array<std::uint8_t, 256> block;
    for (;;) {
        if (!has(1)) return false;
        const std::uint8_t introducer = fData[fPos++];
        if (introducer == 0x3B) return false;  // the trailer before any image
        if (introducer == 0x21) {
            const std::uint8_t label = fData[fPos++];
            if (label == 0xF9) {
                const int count = getDataBlock(block.data());
                // Bit 0 of the flags byte says whether the index in the fourth byte is in use.
                if (count >= 4 && (block[0] & 1)) transparent = block[3];
                // A length of zero has already ended the chain; skipping on would swallow the
                // bytes of the next block.
                if (count > 0) skipDataBlocks();
            } else if (label == 0xFF) {
                if (getDataBlock(block.data()) > 0) skipDataBlocks();
            } else {
                skipDataBlocks();
            }
            continue;
        }
        if (introducer != 0x2C) continue;

        if (!has(9)) return false;
        // The four bytes before the width, the image's position on the screen, are ignored: the
        // icon takes the size of the image, not of the screen.
        const std::uint32_t width = word(fPos + 4);
        const std::uint32_t height = word(fPos + 6);
        const int imageFlags = fData[fPos + 8];
        fPos += 9;
        if (!dtpKARNIconUtils::allocateBuffers(&icon, width, height)) return false;
        // Pixels the data never reaches show the background.
        const std::size_t pixels = static_cast<std::size_t>(width) * height;
        for (std::size_t at = 0; at < pixels; ++at) {
            std::uint8_t* n = icon.normalPixels.get() + at * 3;
            std::uint8_t* s = icon.selectedPixels.get() + at * 3;
            n[0] = static_cast<std::uint8_t>(normal.red);
            n[1] = static_cast<std::uint8_t>(normal.green);
            n[2] = static_cast<std::uint8_t>(normal.blue);
            s[0] = static_cast<std::uint8_t>(selected.red);
            s[1] = static_cast<std::uint8_t>(selected.green);
            s[2] = static_cast<std::uint8_t>(selected.blue);
        }
        // A local table replaces the global one. With neither, entries is 0 and every pixel that
        // is not transparent comes out black.
        const ColourTable* table = &global;
        int entries = globalEntries;
        ColourTable local{};
        if (imageFlags & 0x80) {
            if (!readColourTable(imageFlags, local, entries)) return false;
            table = &local;
        }
        return readImage(icon, *table, entries, (imageFlags & 0x40) != 0, transparent, normal, selected);
    }
}

#undef GIF_REPORT

bool isGIF(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() > 6 && (std::memcmp(bytes.data(), "GIF87a", 6) == 0 || std::memcmp(bytes.data(), "GIF89a", 6) == 0);
}

}  // namespace

dtpKARNIconUtils::dtpKARNUIData::~dtpKARNUIData() = default;

dtpUIDBFacade::UIData* dtpKARNIconUtils::dtpKARNUIDataFactory::createUIDData(std::vector<std::uint8_t> bytes) {
    return new dtpKARNUIData(std::move(bytes));
}

dtpKARNIconUtils::dtpKARNUIData* dtpKARNIconUtils::getIconData(const std::wstring& name) {
    dtpKARNUIDataFactory factory;
    return dynamic_cast<dtpKARNUIData*>(dtpUIDBFacade::it()->getUIData(name, factory));
}

bool dtpKARNIconUtils::allocateBuffers(dtpKARNUIData* icon, std::uint32_t width, std::uint32_t height) {
    if (icon == nullptr) return false;
    // Buffers of the right size are kept with their old content, so the caller has to fill them.
    if (icon->normalPixels && icon->selectedPixels && icon->width == width && icon->height == height) return true;
    icon->normalPixels.reset();
    icon->selectedPixels.reset();
    // Cleared before the cap is checked, and set again only after both allocations, so a failure
    // leaves no size without pixels behind.
    icon->width = icon->height = 0;
    // Multiplied in 64 bits: 65536 by 65536 would be 0 in 32 bits and pass the cap.
    const std::uint64_t pixels = std::uint64_t{width} * height;
    if (pixels > kMaxPixels) return false;
    const auto bytes = static_cast<std::size_t>(pixels * 3);
    icon->normalPixels.reset(new std::uint8_t[bytes]);
    icon->selectedPixels.reset(new std::uint8_t[bytes]);
    icon->width = width;
    icon->height = height;
    return true;
}

bool dtpKARNIconUtils::loadGIF(const std::wstring& name, unsigned int, unsigned int, const RGBColor& normalBackground,
                               const RGBColor& selectedBackground, dtpKARNUIData*& icon) {
    dtpKARNUIData* data = getIconData(name);
    if (data == nullptr || data->fileBytes.empty()) return false;
    // These pixels hold the backgrounds of the call that decoded them; colours passed later have
    // no effect while they are there.
    if (data->normalPixels) {
        icon = data;
        return true;
    }
    if (data->refused) return false;
    GifDecoder decoder(data->fileBytes);
    if (!decoder.decode(*data, normalBackground, selectedBackground)) {
        // A refused file stays undecoded, so that no later call hands out half its pixels;
        // a GIF file is remembered as refused, so that it is neither decoded nor reported at
        // every draw.
        data->normalPixels.reset();
        data->selectedPixels.reset();
        data->width = data->height = 0;
        // A file without the GIF signature is not marked; decoding it again stops at the signature
        // test, before anything is reported.
        data->refused = isGIF(data->fileBytes);
        return false;
    }
    icon = data;
    return true;
}

namespace {
std::uint32_t bigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t count) {
    // The bytes 0x01, 0x2C give 300. The caller has checked the range, and more than four bytes
    // would lose the top ones.
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value = (value << 8) | bytes[at + i];
    return value;
}

bool pngSize(const std::vector<std::uint8_t>& bytes, std::uint32_t& width, std::uint32_t& height) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Signature, then the header chunk first: length 13, "IHDR", width and height.
    if (bytes.size() < 24 || !std::equal(signature, signature + 8, bytes.begin())) return false;
    if (bigEndian(bytes, 8, 4) != 13 || !std::equal(bytes.begin() + 12, bytes.begin() + 16, "IHDR")) return false;
    width = bigEndian(bytes, 16, 4);
    height = bigEndian(bytes, 20, 4);
    return true;
}

bool jpegSize(const std::vector<std::uint8_t>& bytes, std::uint32_t& width, std::uint32_t& height) {
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return false;
    std::size_t at = 2;
    while (at + 1 < bytes.size()) {
        if (bytes[at] != 0xFF) return false;
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // A stuffed zero is no marker: the JPEG reader passes over it and looks on for the next
        // one, so that a length read after it could skip the frame the reader decodes.
        if (marker == 0x00) return false;
        at += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length follows
        if (marker == 0xD9 || marker == 0xDA || at + 2 > bytes.size()) return false;  // no frame before the data
        const std::size_t length = bigEndian(bytes, at, 2);
        // The length counts its own two bytes, so it is at least 2, and adding it below lands on
        // the next marker.
        if (length < 2 || at + length > bytes.size()) return false;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7) return false;
            // One byte of sample precision follows the length, then the height before the width,
            // which makes 7 bytes the least a frame needs.
            height = bigEndian(bytes, at + 3, 2);
            width = bigEndian(bytes, at + 5, 2);
            return true;
        }
        at += length;
    }
    return false;
}
}  // namespace

bool dtpKARNIconUtils::pictureSize(const std::vector<std::uint8_t>& bytes, std::uint32_t& width,
                                   std::uint32_t& height) {
    // Neither reader writes the sizes unless it succeeds, so on false width and height are
    // unchanged.
    return pngSize(bytes, width, height) || jpegSize(bytes, width, height);
}

bool dtpKARNIconUtils::withinPixelCap(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t width = 0, height = 0;
    // Zero is tested apart because its product would pass the cap. A GIF also gives false, as only
    // PNG and JPEG sizes are read.
    if (!pictureSize(bytes, width, height) || width == 0 || height == 0) return false;
    return std::uint64_t{width} * height <= kMaxPixels;
}

bool dtpKARNIconUtils::getNoImageGIF(const RGBColor& background, dtpKARNUIData*& icon) {
    return loadGIF(L"noimage.gif", 0, 0, background, background, icon);
}
