/*
 * Finds the size of a placed image from its header, without decoding pixels. ReadInfo opens the
 * file, tells the format by its first bytes rather than its extension, and hands the rewound
 * stream to the PNG or JPEG reader, which fills in the result or returns a status with a reason.
 * Both libraries report errors by a long jump, so each reader sets its landing point before
 * parsing and releases the library's objects on success and failure alike. ReadInfo owns the
 * stream and closes it on return.
 */
#include "host/doc/ImageFile.h"

#include "files/HeldFolders.h"

#include <png.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>

namespace ImageFile {
namespace {
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f)
            std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

Status Fail(std::string* error, Status status, std::string reason) {
    // A caller may pass null and go by the status alone.
    if (error)
        *error = std::move(reason);
    return status;
}

Status ReadPNG(std::FILE* file, Info* info, std::string* error) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return Fail(error, Status::kUnreadable, "cannot read PNG");
    png_infop pngInfo = png_create_info_struct(png);
    if (!pngInfo) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Fail(error, Status::kUnreadable, "cannot read PNG");
    }
    // libpng reports a damaged file by jumping back here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &pngInfo, nullptr);
        return Fail(error, Status::kDamaged, "damaged PNG header");
    }
    png_init_io(png, file);
    png_read_info(png, pngInfo);
    const png_uint_32 width = png_get_image_width(png, pngInfo);
    const png_uint_32 height = png_get_image_height(png, pngInfo);
    png_destroy_read_struct(&png, &pngInfo, nullptr);
    if (width == 0 || height == 0)
        return Fail(error, Status::kDamaged, "PNG without pixels");
    *info = Info{Format::kPNG, static_cast<PMReal>(width), static_cast<PMReal>(height)};
    return Status::kOK;
}

struct JpegError {
    // Must stay the first member: libjpeg hands back a pointer to the manager alone, which
    // JpegFail casts to the whole struct to reach the jump buffer.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// The library's default handler ends the process, and a replacement must not return to its caller,
// hence the jump.
void JpegFail(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

void JpegQuiet(j_common_ptr, int) {}

Status ReadJPEG(std::FILE* file, Info* info, std::string* error) {
    // Zeroed because the jump can come before jpeg_create_decompress has set up its memory
    // manager, and the cleanup then has to find a null one.
    jpeg_decompress_struct cinfo{};
    JpegError jerr{};
    cinfo.err = jpeg_std_error(&jerr.manager);
    jerr.manager.error_exit = JpegFail;
    jerr.manager.emit_message = JpegQuiet;
    // libjpeg reports a damaged file by jumping back here.
    if (setjmp(jerr.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return Fail(error, Status::kDamaged, "damaged JPEG header");
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    const JDIMENSION width = cinfo.image_width;
    const JDIMENSION height = cinfo.image_height;
    jpeg_destroy_decompress(&cinfo);
    if (width == 0 || height == 0)
        return Fail(error, Status::kDamaged, "JPEG without pixels");
    *info = Info{Format::kJPEG, static_cast<PMReal>(width), static_cast<PMReal>(height)};
    return Status::kOK;
}
}  // namespace

Status ReadInfo(const IDFile& file, Info* info, std::string* error) {
    // Past this check the result is reset, so a failed read leaves the unknown format and a zero
    // size.
    if (!info)
        return Fail(error, Status::kUnreadable, "no result");
    *info = Info();
    // An image under the held folders only as a plain file of one name there (a preview's
    // place taken by a named pipe must not stop the host).
    const int descriptor = file.IsEmpty() ? -1 : HeldFolders::openForReading(file.GetPath());
    // The stream takes over the descriptor only when fdopen succeeds; otherwise it is still open
    // and has to be closed by hand.
    FilePtr in(descriptor < 0 ? nullptr : ::fdopen(descriptor, "rb"));
    if (descriptor >= 0 && !in)
        ::close(descriptor);
    if (!in)
        return Fail(error, Status::kUnreadable, "cannot open " + file.GetPath());
    unsigned char magic[8] = {};
    const size_t got = std::fread(magic, 1, sizeof magic, in.get());
    // Both decoders expect to read the signature themselves.
    std::rewind(in.get());
    if (got == sizeof magic && png_sig_cmp(magic, 0, sizeof magic) == 0)
        return ReadPNG(in.get(), info, error);
    if (got >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF)
        return ReadJPEG(in.get(), info, error);
    return Fail(error, Status::kUnknownFormat, file.GetPath() + " is neither PNG nor JPEG");
}
}  // namespace ImageFile
