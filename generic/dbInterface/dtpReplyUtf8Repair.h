#pragma once

// Marks the ill-formed UTF-8 of a server reply before the SOAP runtime reads it. The runtime
// takes a byte that starts no UTF-8 sequence as a Latin-1 character and lets a broken sequence
// swallow the byte after it, so once a text is read nothing tells a bad byte from a real
// character. Each byte of an ill-formed sequence is therefore overwritten, in the runtime's own
// buffer, with dtpKARNStringUtils::kIllFormedByte, which no XML text may hold and which the
// shown conversion turns into U+FFFD. Well-formed UTF-8 is never touched.
//
// The body comes in blocks, as the runtime reads it (out of its chunks and its compression). A
// sequence that the end of a block leaves unfinished is judged in the next block; when it
// turns out broken, the bytes of it in that block are overwritten, while those of the block
// before are already read and stay as they were.

#include <cstddef>

class dtpReplyUtf8Repair {
public:
    // Forgets a sequence left unfinished: the next block starts a new body.
    void reset() { fNeeded = 0; }

    // Overwrites the bytes of ill-formed sequences in the next block of the body.
    void repair(char* bytes, std::size_t count);

private:
    // Continuation bytes the sequence being read still needs, and the range the next must be in.
    int fNeeded = 0;
    unsigned char fLow = 0x80;
    unsigned char fHigh = 0xBF;
};
