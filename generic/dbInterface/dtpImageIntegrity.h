#pragma once

// Whether the bytes of a downloaded image hold the whole image. A download can end early
// while its byte count still matches what the server announced (the server sent a cut file,
// or announced the size of what it had); such half an image must never be cached or placed.
// PNG and JPEG images, told by their signatures, are decoded to their last row and their end
// marker; bytes of any other kind are not judged here.

#include <vector>

class dtpImageIntegrity {
public:
    dtpImageIntegrity() = delete;

    // False only for a PNG or JPEG image that does not decode whole.
    static bool isWhole(const std::vector<unsigned char>& bytes);
};
