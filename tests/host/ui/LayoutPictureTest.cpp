// A layout view drawn to PNG.

#include "host/core/InterfacePtr.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/DocumentSession.h"
#include "host/ui/LayoutView.h"
#include "host/ui/UIClasses.h"
#include "host/ui/ViewPicture.h"

#include <cairo.h>
#include <gtest/gtest.h>

namespace layoutpicturetest {
namespace {

// Builds a document with one page of 200 by 100, writes its first spread to a PNG through a layout
// view, and reads the file back with cairo to check its size and its colours. The picture has to
// be larger than the page, because the pasteboard around it is drawn too.
TEST(LayoutPicture, ASpreadIsDrawnAtItsPasteboardSizeWithItsPagesWhite) {
    docfixture::DocumentSession env;
    RegisterUIClasses(env.GetSession().GetObjectModel());
    docfixture::DocumentBuilder builder;
    const UIDRef document = builder.PageSize(200, 100).Pages(1).Build();
    ASSERT_TRUE(document.GetDataBase());
    const std::string file = env.Path("spread.png");
    LayoutView view(document);
    // The document's single page gives one spread, so index 1 is refused.
    EXPECT_FALSE(ViewPicture::WriteLayoutPNG(view, 1, file));
    ASSERT_TRUE(ViewPicture::WriteLayoutPNG(view, 0, file));
    cairo_surface_t* image = cairo_image_surface_create_from_png(file.c_str());
    // Cairo reports a failed read through the surface's status and not by a null pointer.
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    EXPECT_GT(width, 200);
    EXPECT_GT(height, 100);
    // A pasteboard corner is grey; somewhere the page is white.
    const auto gray = [&](int x, int y) {
        // The stride is in bytes, so the row is found before the cast to 32-bit pixels. The low
        // byte is one colour channel, which is enough for greys.
        const unsigned char* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
        return int(reinterpret_cast<const uint32_t*>(row)[x] & 0xff);
    };
    EXPECT_NEAR(gray(0, 0), 191, 2);
    int white = 0;
    for (int y = 0; y < height; y += 4)
        for (int x = 0; x < width; x += 4) white += gray(x, y) == 255;
    // Every fourth pixel both ways samples one in 16: 20000 / 16 = 1250 for the page, and half of
    // that, 625, is asked for.
    EXPECT_GT(white, 200 * 100 / 16 / 2);
    cairo_surface_destroy(image);
}

}  // namespace
}  // namespace layoutpicturetest
