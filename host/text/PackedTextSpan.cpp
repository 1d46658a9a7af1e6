/*
 * Packs a span of story content into one compact byte block and unpacks it again. WriteSpan fixes
 * the layout, which is text, paragraph formats, runs and anchors, each behind a 32-bit count, and
 * Unpack has to read in that same order. The constructor runs WriteSpan twice, once to measure and
 * once to fill, so that the block is reserved at its final size. Reading tolerates damage: past
 * the end it gives zeros, and counts are cut to what the remaining bytes could hold.
 */
#include "host/text/PackedTextSpan.h"

#include <cstring>
#include <type_traits>

namespace {
// Fixed-size values copied as they lie in memory: the bytes never leave the process.
class SpanWriter {
public:
    // With a null vector the writer only adds up sizes, which lets one WriteSpan both measure and
    // write. The vector is borrowed and must outlive the writer.
    explicit SpanWriter(std::vector<uint8_t>* bytes) : fBytes(bytes) {}

    template <class T>
    void Put(T value) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (fBytes) {
            const auto* raw = reinterpret_cast<const uint8_t*>(&value);
            fBytes->insert(fBytes->end(), raw, raw + sizeof(T));
        }
        fSize += sizeof(T);
    }
    // A character in as few bytes as it needs: seven bits a byte, the high bit saying more
    // follow. Text is mostly ASCII, which then takes a byte, not the four of its value.
    void PutChar(uint32_t c) {
        // U+0041 goes out as the single byte 41. U+2029 goes out as A9 40: its low seven bits, 29,
        // with the high bit set, then the remaining 40. The loop runs at least once, so character
        // 0 still takes a byte.
        do {
            const auto byte = static_cast<uint8_t>((c & 0x7F) | (c > 0x7F ? 0x80 : 0));
            Put<uint8_t>(byte);
            c >>= 7;
        } while (c != 0);
    }
    void PutFormat(const TextFormat& format) {
        Put<uint32_t>(format.style.Get());
        Put<uint32_t>(static_cast<uint32_t>(format.overrides.GetValues().size()));
        for (const auto& [attr, value] : format.overrides.GetValues()) {
            Put<uint32_t>(attr.Get());
            Put<double>(value);
        }
    }
    size_t GetSize() const { return fSize; }

private:
    std::vector<uint8_t>* fBytes;
    size_t fSize = 0;
};

class SpanReader {
public:
    explicit SpanReader(const std::vector<uint8_t>& bytes) : fBytes(bytes) {}

    template <class T>
    T Get() {
        T value{};
        // A read that would pass the end leaves the zeroed value. The position advances all the
        // same, so that later reads give zeros too instead of picking up stray last bytes.
        if (fAt + sizeof(T) <= fBytes.size())
            std::memcpy(&value, fBytes.data() + fAt, sizeof(T));
        fAt += sizeof(T);
        return value;
    }
    uint32_t GetChar() {
        uint32_t c = 0;
        // Five groups of seven bits cover a 32-bit value, so bytes that keep saying more follow
        // are cut off after the fifth. Past the end Get gives 0, whose clear high bit ends the
        // loop.
        for (int shift = 0; shift < 35; shift += 7) {
            const auto byte = Get<uint8_t>();
            c |= static_cast<uint32_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0)
                break;
        }
        return c;
    }
    // A count no larger than what the bytes left could hold, so that damage cannot ask for
    // more than there is.
    uint32_t GetCount(size_t leastBytesEach) {
        const auto count = Get<uint32_t>();
        const size_t left = fAt < fBytes.size() ? fBytes.size() - fAt : 0;
        // With 20 bytes left and at least 12 for each item, a count of 1000 becomes 1.
        return static_cast<uint32_t>(std::min<size_t>(count, left / leastBytesEach));
    }
    TextFormat GetFormat() {
        TextFormat format;
        format.style = UID(Get<uint32_t>());
        const uint32_t count = GetCount(sizeof(uint32_t) + sizeof(double));
        for (uint32_t i = 0; i < count; ++i) {
            const ClassID attr(Get<uint32_t>());
            format.overrides.Set(attr, Get<double>());
        }
        return format;
    }

private:
    const std::vector<uint8_t>& fBytes;
    size_t fAt = 0;
};

template <class Writer>
void WriteSpan(Writer& out, const TextScrap& span) {
    out.template Put<uint32_t>(static_cast<uint32_t>(span.text.size()));
    for (UTF32TextChar c : span.text)
        out.PutChar(c);
    out.template Put<uint32_t>(static_cast<uint32_t>(span.paragraphs.size()));
    for (const TextFormat& format : span.paragraphs)
        out.PutFormat(format);
    out.template Put<uint32_t>(static_cast<uint32_t>(span.runs.size()));
    for (const CharRun& run : span.runs) {
        out.template Put<int32_t>(run.length);
        out.PutFormat(run.format);
    }
    out.template Put<uint32_t>(static_cast<uint32_t>(span.anchors.size()));
    for (const TextAnchor& anchor : span.anchors) {
        out.template Put<int32_t>(anchor.index);
        out.template Put<uint32_t>(anchor.object.Get());
        out.template Put<int32_t>(anchor.kind);
    }
}
}  // namespace

PackedTextSpan::PackedTextSpan(const TextScrap& span) {
    // Any other span writes at least its four counts, 16 bytes, so Unpack can take an empty block
    // to mean an empty span.
    if (span.text.empty() && span.paragraphs.empty() && span.runs.empty() && span.anchors.empty())
        return;
    SpanWriter measure(nullptr);
    WriteSpan(measure, span);
    fBytes.reserve(measure.GetSize());
    SpanWriter write(&fBytes);
    WriteSpan(write, span);
}

TextScrap PackedTextSpan::Unpack() const {
    TextScrap span;
    if (fBytes.empty())
        return span;
    SpanReader in(fBytes);
    const uint32_t length = in.GetCount(1);
    span.text.reserve(length);
    for (uint32_t i = 0; i < length; ++i)
        span.text.push_back(in.GetChar());
    // The least a format takes is its style and a zero override count, 8 bytes. A run adds its
    // length to that, and an anchor is three 4-byte values.
    const uint32_t paragraphs = in.GetCount(2 * sizeof(uint32_t));
    for (uint32_t i = 0; i < paragraphs; ++i)
        span.paragraphs.push_back(in.GetFormat());
    const uint32_t runs = in.GetCount(3 * sizeof(uint32_t));
    for (uint32_t i = 0; i < runs; ++i) {
        const auto runLength = in.Get<int32_t>();
        span.runs.push_back(CharRun{runLength, in.GetFormat()});
    }
    const uint32_t anchors = in.GetCount(3 * sizeof(uint32_t));
    for (uint32_t i = 0; i < anchors; ++i) {
        const auto index = in.Get<int32_t>();
        const UID object(in.Get<uint32_t>());
        const auto kind = in.Get<int32_t>();
        span.anchors.push_back(TextAnchor{index, object,
                                          kind >= TextAnchor::kElementStart && kind <= TextAnchor::kInline
                                              ? static_cast<TextAnchor::Kind>(kind)
                                              : TextAnchor::kInline});
    }
    return span;
}
