#include "generic/dbInterface/dtpReplyCharacterCheck.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#endif

namespace {

// Digits past these cannot change the verdict: the value is already beyond U+0000.
constexpr std::size_t kMaxReferenceDigits = 16;
// A header longer than this is not read as one: the runtime refuses it anyway.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

constexpr bool endsTagName(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '>' || byte == '/';
}

// The bytes at which the text of a reply stops being plain: markup, a reference and the NUL.
struct PlainBytes {
    bool plain[256];
    bool nameByte[256];
    constexpr PlainBytes() : plain(), nameByte() {
        for (int byte = 0; byte < 256; ++byte) {
            plain[byte] = byte != '<' && byte != '&' && byte != '\0';
            nameByte[byte] = byte != '\0' && !endsTagName(static_cast<char>(byte));
        }
    }
};
constexpr PlainBytes kBytes;

// Where the run of bytes of that kind that starts at from ends.
const char* runEnd(const bool (&kind)[256], const char* from, const char* end) {
    while (from != end && kind[static_cast<unsigned char>(*from)]) ++from;
    return from;
}

// Where the plain text that starts at from ends: sixteen bytes at a time where the processor
// compares that many at once.
const char* plainEnd(const char* from, const char* end) {
#if defined(__SSE2__) && defined(__GNUC__)
    const __m128i markup = _mm_set1_epi8('<');
    const __m128i reference = _mm_set1_epi8('&');
    const __m128i nul = _mm_setzero_si128();
    while (end - from >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, markup), _mm_cmpeq_epi8(block, reference)),
                                           _mm_cmpeq_epi8(block, nul));
        const int mask = _mm_movemask_epi8(stops);
        if (mask != 0) return from + __builtin_ctz(static_cast<unsigned int>(mask));
        from += 16;
    }
#endif
    return runEnd(kBytes.plain, from, end);
}

// Where the name that starts at from ends: at a byte that ends a tag's name, or at a NUL.
const char* nameEnd(const char* from, const char* end) {
#if defined(__SSE2__) && defined(__GNUC__)
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i close = _mm_set1_epi8('>');
    const __m128i slash = _mm_set1_epi8('/');
    const __m128i nul = _mm_setzero_si128();
    while (end - from >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i spaces = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, blank), _mm_cmpeq_epi8(block, tab)),
                                            _mm_or_si128(_mm_cmpeq_epi8(block, lineFeed),
                                                         _mm_cmpeq_epi8(block, carriageReturn)));
        const __m128i stops = _mm_or_si128(spaces, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, close),
                                                                             _mm_cmpeq_epi8(block, slash)),
                                                                _mm_cmpeq_epi8(block, nul)));
        const int mask = _mm_movemask_epi8(stops);
        if (mask != 0) return from + __builtin_ctz(static_cast<unsigned int>(mask));
        from += 16;
    }
#endif
    return runEnd(kBytes.nameByte, from, end);
}

int hexValue(char byte) {
    if (byte >= '0' && byte <= '9') return byte - '0';
    if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
    if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
    return -1;
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The value of the header field of that (lower-case) name; empty when there is none.
std::string fieldValue(const std::string& loweredHeader, const std::string& name) {
    const std::string key = "\n" + name + ":";
    const std::size_t at = loweredHeader.find(key);
    if (at == std::string::npos) return {};
    const std::size_t end = loweredHeader.find('\n', at + key.size());
    return loweredHeader.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
}

}  // namespace

dtpReplyCharacterCheck::~dtpReplyCharacterCheck() {
    endInflation();
}

void dtpReplyCharacterCheck::endInflation() {
    if (fInflating) inflateEnd(&fStream);
    fInflating = false;
    fStream = z_stream{};
}

void dtpReplyCharacterCheck::reset() {
    endInflation();
    fStage = Stage::Header;
    fHeader.clear();
    fChunked = false;
    fChunkLeft = 0;
    fChunkSizeDigits = true;
    fState = State::Text;
    fNames[0].length = 0;
    fNames[1].length = 0;
    fElement = 0;
    fElementInBlock = nullptr;
    fElementInBlockLength = 0;
    fCode = 0;
    fDigits = 0;
    fProblem.clear();
}

bool dtpReplyCharacterCheck::read(const char* bytes, std::size_t count) {
    if (!fProblem.empty()) return false;
    std::size_t index = 0;
    while (index < count && fProblem.empty()) {
        switch (fStage) {
            case Stage::Header: {
                fHeader += bytes[index++];
                if (fHeader.ends_with("\r\n\r\n") || fHeader.ends_with("\n\n")) {
                    headerEnded();
                } else if (fHeader.size() > kMaxHeaderBytes) {
                    fStage = Stage::Unchecked;
                }
                break;
            }
            case Stage::ChunkSize: {
                const char byte = bytes[index++];
                if (byte == '\n') {
                    fStage = fChunkLeft > 0 ? Stage::ChunkData : Stage::Unchecked;
                } else if (fChunkSizeDigits && hexValue(byte) >= 0 && fChunkLeft < (std::uint64_t(1) << 56)) {
                    fChunkLeft = fChunkLeft * 16 + static_cast<std::uint64_t>(hexValue(byte));
                } else {
                    // Chunk extensions and the line end.
                    fChunkSizeDigits = false;
                }
                break;
            }
            case Stage::ChunkData: {
                const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(fChunkLeft, count - index));
                body(bytes + index, part);
                index += part;
                fChunkLeft -= part;
                if (fChunkLeft == 0) fStage = Stage::ChunkDataEnd;
                break;
            }
            case Stage::ChunkDataEnd:
                if (bytes[index++] == '\n') {
                    fStage = Stage::ChunkSize;
                    fChunkSizeDigits = true;
                }
                break;
            case Stage::Body:
                body(bytes + index, count - index);
                index = count;
                break;
            case Stage::Plain:
                xml(bytes + index, count - index);
                index = count;
                break;
            case Stage::HandedOver:
                // Read as the runtime hands it over decoded.
            case Stage::Unchecked:
                index = count;
                break;
        }
    }
    // The runtime takes the body out of its chunks and its compression from the block after
    // the header's on, and hands those blocks here as it reads them.
    if (fStage != Stage::Header && fStage != Stage::Unchecked) {
        endInflation();
        fStage = Stage::Plain;
    }
    return fProblem.empty();
}

void dtpReplyCharacterCheck::headerEnded() {
    const std::string header = lowered("\n" + fHeader);
    fHeader.clear();
    // An interim answer ("100 Continue") is followed by the real header.
    if (header.starts_with("\nhttp/") && header.find(" 1") == header.find(' ')) return;
    if (fInflation == Inflation::ByRuntime) {
        // Whatever the header says: reading the rest here as well would read it twice, and
        // reading it by the header's words would differ from the runtime where they differ
        // from its parser's (a compressed rest read as text holds zeros of its own).
        fStage = Stage::HandedOver;
        return;
    }
    fChunked = fieldValue(header, "transfer-encoding").find("chunked") != std::string::npos;
    const std::string encoding = fieldValue(header, "content-encoding");
    if (encoding.find("gzip") != std::string::npos || encoding.find("deflate") != std::string::npos) {
        // Zlib and gzip framing both, told apart by their first bytes.
        fInflating = inflateInit2(&fStream, 15 + 32) == Z_OK;
        if (!fInflating) {
            fStage = Stage::Unchecked;
            return;
        }
    }
    fStage = fChunked ? Stage::ChunkSize : Stage::Body;
    fChunkLeft = 0;
    fChunkSizeDigits = true;
}

void dtpReplyCharacterCheck::body(const char* bytes, std::size_t count) {
    if (!fInflating) {
        xml(bytes, count);
        return;
    }
    unsigned char out[16 * 1024];
    fStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
    fStream.avail_in = static_cast<uInt>(count);
    while (fProblem.empty()) {
        fStream.next_out = out;
        fStream.avail_out = sizeof out;
        const int status = inflate(&fStream, Z_NO_FLUSH);
        xml(reinterpret_cast<const char*>(out), sizeof out - fStream.avail_out);
        if (status != Z_OK) {
            // The end of the stream, or bytes the runtime will refuse on its own.
            if (status != Z_BUF_ERROR) fStage = Stage::Unchecked;
            break;
        }
        if (fStream.avail_in == 0 && fStream.avail_out != 0) break;
    }
}

void dtpReplyCharacterCheck::refuse(unsigned long code) {
    char codeText[16];
    std::snprintf(codeText, sizeof codeText, "U+%04lX", code);
    fProblem = "The server's reply holds the character ";
    fProblem += codeText;
    keepElementName();
    const std::string name(element().bytes, element().length);
    const std::size_t colon = name.rfind(':');
    const std::string local = colon == std::string::npos ? name : name.substr(colon + 1);
    if (local.empty()) {
        fProblem += " outside every element";
    } else {
        fProblem += " in \"" + local + "\"";
    }
    fProblem += "; the reply is refused.";
}

void dtpReplyCharacterCheck::reference(char byte) {
    if (byte == ';') {
        if (fDigits > 0 && fCode == 0) refuse(fCode);
        fState = State::Text;
        return;
    }
    const int digit = fState == State::HexReference ? hexValue(byte)
                                                     : (byte >= '0' && byte <= '9' ? byte - '0' : -1);
    if (digit < 0) {
        // Not a character reference after all; the XML parser reports it if it matters.
        fState = byte == '<' ? State::TagStart : State::Text;
        return;
    }
    if (fDigits < kMaxReferenceDigits) {
        fCode = fCode * (fState == State::HexReference ? 16 : 10) + static_cast<unsigned long>(digit);
    } else {
        fCode = 1;
    }
    ++fDigits;
}

void dtpReplyCharacterCheck::keepElementName() {
    if (fElementInBlock == nullptr) return;
    Name& name = element();
    name.length = std::min(kNameBytes, fElementInBlockLength);
    std::memcpy(name.bytes, fElementInBlock, name.length);
    fElementInBlock = nullptr;
}

// In the text state: passes over text and over the tags that the block holds whole, the start
// tags' names taken where they stand. Stops at the end, or at the byte from which the state
// machine reads on, still in the text state: a reference, a NUL, or a tag cut by the block's
// end or holding a NUL.
const char* dtpReplyCharacterCheck::text(const char* at, const char* end) {
    for (;;) {
        at = plainEnd(at, end);
        if (at == end || *at != '<') return at;
        const char* const name = at + 1;
        if (name == end) return at;
        const char first = *name;
        if (first == '/' || first == '!' || first == '?' || endsTagName(first)) {
            // End tags, declarations and processing instructions leave the element as it was.
            at = name + 1;
            continue;
        }
        if (first == '\0') return at;
        const char* const stop = nameEnd(name + 1, end);
        if (stop == end || *stop == '\0') return at;
        fElementInBlock = name;
        fElementInBlockLength = static_cast<std::size_t>(stop - name);
        // The byte that ends the name goes with it.
        at = stop + 1;
    }
}

void dtpReplyCharacterCheck::xml(const char* bytes, std::size_t count) {
    const char* at = bytes;
    const char* const end = bytes + count;
    while (at != end) {
        // Most of a reply is plain text and names: those runs are passed over whole.
        if (fState == State::Text) {
            at = text(at, end);
            if (at == end) break;
        } else if (fState == State::TagName) {
            const char* const stop = nameEnd(at, end);
            Name& name = tagName();
            const std::size_t kept = std::min(kNameBytes - name.length, static_cast<std::size_t>(stop - at));
            std::memcpy(name.bytes + name.length, at, kept);
            name.length += kept;
            at = stop;
            if (at == end) break;
        }
        const char byte = *at++;
        if (byte == '\0') {
            refuse(0);
            return;
        }
        switch (fState) {
            case State::Text:
                fState = byte == '<' ? State::TagStart : State::Ampersand;
                break;
            case State::TagStart:
                // End tags, declarations and processing instructions leave the element as it was.
                if (byte == '/' || byte == '!' || byte == '?' || endsTagName(byte)) {
                    fState = State::Text;
                } else {
                    tagName().bytes[0] = byte;
                    tagName().length = 1;
                    fState = State::TagName;
                }
                break;
            case State::TagName:
                // Here only at the byte that ends the name. Its prefix goes only when a
                // message names it.
                fElementInBlock = nullptr;
                fElement = 1 - fElement;
                fState = State::Text;
                break;
            case State::Ampersand:
                if (byte == '#') {
                    fCode = 0;
                    fDigits = 0;
                    fState = State::Reference;
                } else {
                    fState = byte == '<' ? State::TagStart : State::Text;
                }
                break;
            case State::Reference:
                if (fDigits == 0 && (byte == 'x' || byte == 'X')) {
                    fState = State::HexReference;
                    break;
                }
                reference(byte);
                if (!fProblem.empty()) return;
                break;
            case State::HexReference:
                reference(byte);
                if (!fProblem.empty()) return;
                break;
        }
    }
    keepElementName();
}
