/*
 * Registers one exit handler, through a static initialised once, that drops cairo's caches before
 * fontconfig's, which they may still reference.
 */
#include "host/export/FontCaches.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>

namespace {
void Release() {
    cairo_debug_reset_static_data();
    FcFini();
}
}  // namespace

namespace FontCaches {
void ReleaseAtExit() {
    static const bool registered = std::atexit(&Release) == 0;
    (void)registered;
}
}  // namespace FontCaches
