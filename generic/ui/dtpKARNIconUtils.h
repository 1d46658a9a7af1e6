#pragma once

// Icons of server object types as pixels the host can draw. The icon bytes come from the
// facade's icon cache; GIF icons are decoded here, each twice as plain RGB: once with its
// transparent pixels in the normal background colour and once in the selected row's colour,
// so that views draw either without blending. PNG icons go to the host undecoded.

#include "generic/ui/RGBColor.h"
#include "generic/ui/dtpUIDBFacade.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class dtpKARNIconUtils {
public:
    // What the file system told of a file right after an icon's bytes were written to it.
    struct FileStamp {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::int64_t modified = 0;  // nanoseconds
        std::int64_t changed = 0;   // nanoseconds
        bool operator==(const FileStamp&) const = default;
    };

    // A cached icon: its file's bytes and, once decoded, its pixels (rows top to bottom, each
    // left to right, three bytes red, green, blue, no gap between rows).
    class dtpKARNUIData : public dtpUIDBFacade::UIData {
    public:
        explicit dtpKARNUIData(std::vector<std::uint8_t> bytes) : UIData(std::move(bytes)) {}
        ~dtpKARNUIData() override;
        dtpKARNUIData(const dtpKARNUIData&) = delete;
        dtpKARNUIData& operator=(const dtpKARNUIData&) = delete;

        std::unique_ptr<std::uint8_t[]> normalPixels;    // null while not decoded
        std::unique_ptr<std::uint8_t[]> selectedPixels;  // null while not decoded
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        // Set when the file proved undecodable or too large: it is drawn as the missing-icon
        // mark from then on, without being decoded, written or reported again.
        bool refused = false;
        // The files these bytes were written to, by path: the rows of an icon write its file
        // once. A changed icon is a new one in the cache, which writes its files again.
        std::map<std::wstring, FileStamp> writtenFiles;
    };

    class dtpKARNUIDataFactory : public dtpUIDBFacade::UIDataFactory {
    public:
        dtpUIDBFacade::UIData* createUIDData(std::vector<std::uint8_t> bytes) override;
    };

    // The facade's icon of the name, decoded or not; null when it has none.
    static dtpKARNUIData* getIconData(const std::wstring& name);

    // The named icon decoded as GIF when it is not yet. On true `icon` has both pixel arrays.
    // An icon keeps the colours of its first decode; the two unsigned values are not used.
    static bool loadGIF(const std::wstring& name, unsigned int, unsigned int, const RGBColor& normalBackground,
                        const RGBColor& selectedBackground, dtpKARNUIData*& icon);
    // The built-in "noimage.gif" with one background for both arrays.
    static bool getNoImageGIF(const RGBColor& background, dtpKARNUIData*& icon);

    // Gives the icon two arrays of width x height x 3 bytes: kept when the size is unchanged,
    // otherwise new ones (not cleared). False, with the icon undecoded, when the size is too
    // large for an icon.
    static bool allocateBuffers(dtpKARNUIData* icon, std::uint32_t width, std::uint32_t height);

    // The width and height a PNG (its header chunk) or JPEG (its first frame header) file
    // declares, read without decoding; false for other or damaged bytes.
    static bool pictureSize(const std::vector<std::uint8_t>& bytes, std::uint32_t& width, std::uint32_t& height);
    // Whether the PNG or JPEG file declares a size of at least one and at most kMaxPixels pixels.
    static bool withinPixelCap(const std::vector<std::uint8_t>& bytes);

    // The most pixels an icon may have: a damaged file that names a huge frame must not make
    // the decoder ask for gigabytes.
    static constexpr std::uint64_t kMaxPixels = std::uint64_t{1024} * 1024;
};
