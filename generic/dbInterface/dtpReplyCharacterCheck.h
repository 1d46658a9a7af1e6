#pragma once

// Watches a server reply, block by block as it comes in, for the character U+0000 in its XML,
// written as a byte or as a character reference ("&#0;", "&#x0000;"). The SOAP runtime decodes
// it and hands on the text cut off before it, so an object identifier, a name, a path or a
// value would be taken shortened; the reply is refused instead, naming the element that held
// it. The block that ends the HTTP header comes as received, so a check left to itself undoes
// the chunking and the compression of the rest of it on its own copy; the runtime hands the
// later blocks over decoded. Once its parser has read the header, the runtime also hands over
// the rest of the header's block as it reads it, taken out of its chunks and inflated where
// the runtime inflates (which only its parser decides: "gzip, identity" or "x-gzip" leave the
// body plain), so a check told so (Inflation::ByRuntime) passes over that rest, however it is
// encoded, and reads every byte of the body once, as the runtime does. Other control
// characters reach the conversions whole, which judge them per field (some texts carry U+0001
// on purpose).

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

class dtpReplyCharacterCheck {
public:
    // Who decodes the rest of the block that ends the header for the check: the check on its
    // own copy, or the runtime, which hands it over again decoded.
    enum class Inflation { Own, ByRuntime };

    explicit dtpReplyCharacterCheck(Inflation inflation = Inflation::Own) : fInflation(inflation) {}
    ~dtpReplyCharacterCheck();
    dtpReplyCharacterCheck(const dtpReplyCharacterCheck&) = delete;
    dtpReplyCharacterCheck& operator=(const dtpReplyCharacterCheck&) = delete;

    // Forgets what was read: the next block starts a new reply with its HTTP header.
    void reset();

    // Reads the next block as received; false once the reply holds a NUL (then stays false
    // until reset).
    bool read(const char* bytes, std::size_t count);

    // What was refused, for the call's error; empty while nothing was.
    const std::string& problem() const { return fProblem; }

private:
    enum class Stage { Header, ChunkSize, ChunkData, ChunkDataEnd, Body, Plain, HandedOver, Unchecked };
    enum class State { Text, TagStart, TagName, Ampersand, Reference, HexReference };

    void headerEnded();
    void body(const char* bytes, std::size_t count);
    void xml(const char* bytes, std::size_t count);
    const char* text(const char* at, const char* end);
    void keepElementName();
    void reference(char byte);
    void refuse(unsigned long code);
    void endInflation();

    Inflation fInflation;
    Stage fStage = Stage::Header;
    std::string fHeader;
    bool fChunked = false;
    std::uint64_t fChunkLeft = 0;
    bool fChunkSizeDigits = true;
    bool fInflating = false;
    z_stream fStream{};

    State fState = State::Text;
    // Names are kept to this length: the message shows no more of them.
    static constexpr std::size_t kNameBytes = 64;
    struct Name {
        char bytes[kNameBytes];
        std::size_t length = 0;
    };
    // The element whose start tag was read last, with its prefix (the one holding the text or
    // attribute read), and the name of the start tag being read: two buffers that trade places
    // when a name ends, so that no tag costs a copy of its name.
    Name fNames[2];
    int fElement = 0;
    Name& element() { return fNames[fElement]; }
    Name& tagName() { return fNames[1 - fElement]; }
    // While a block is read, the element's name where the block holds all of it, in place of
    // element(); kept in element() before the block is left.
    const char* fElementInBlock = nullptr;
    std::size_t fElementInBlockLength = 0;
    unsigned long fCode = 0;
    std::size_t fDigits = 0;
    std::string fProblem;
};
