/*
 * Turns a list of page UIDs into a PDF by drawing each page's spread through SnapshotRenderer,
 * shifted and clipped so that only that page shows. The arguments are checked before the file is
 * opened, then cairo streams its output through WriteToPdfFile into the open descriptor. Failures
 * gather in cairo's status and in the file's failed flag, and success needs both to be clear.
 */
#include "host/export/PDFDocumentWriter.h"

#include "host/doc/DocAccess.h"
#include "host/doc/SpreadLayout.h"
#include "host/export/ExportErrors.h"
#include "host/export/FontCaches.h"
#include "host/export/SnapshotRenderer.h"
#include "host/layout/StoryComposition.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include "files/HeldFolders.h"

#include <unistd.h>

#include <cstdlib>

#include <map>
#include <memory>

namespace {
struct PdfSurfaceCloser {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct PdfContextCloser {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// The PDF file, opened only as a plain file of one name in its folder (a link, a hard link or a
// named pipe in its place is refused, and what it leads to left as it is); closed with the
// surface that writes it.
struct PdfFile {
    int descriptor = -1;
    bool failed = false;
    ~PdfFile() {
        if (descriptor >= 0) ::close(descriptor);
    }
};

cairo_status_t WriteToPdfFile(void* closure, const unsigned char* data, unsigned int length) {
    PdfFile& file = *static_cast<PdfFile*>(closure);
    // After one failed write the later ones are refused, so nothing is appended behind a gap.
    if (!file.failed && !HeldFolder::writeAll(file.descriptor, data, length))
        file.failed = true;
    return file.failed ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
}

PMRect PdfPageOnPasteboard(const Database* db, UID page) {
    return SpreadLayout::GetInnerToPasteboard(db, page).TransformBounds(SpreadLayout::GetPageSize(db, page));
}
}  // namespace

namespace PDFDocumentWriter {
ErrorCode Write(const IDFile& file, const Database* db, const std::vector<UID>& pages,
                const PDFExportSettings& settings, const std::string& title) {
    if (!db || pages.empty())
        return kPDFNoPagesError;
    // All pages are checked before the file is opened, so a bad UID leaves the target untouched.
    for (UID page : pages)
        if (!DocAccess::IsPage(db, page) || PdfPageOnPasteboard(db, page).IsEmpty())
            return kPDFNoPagesError;
    if (file.IsEmpty())
        return kPDFTargetFileError;

    // Declared before the surface and so destroyed after it: a surface let go on an early return
    // may still write through this descriptor.
    PdfFile out;
    out.descriptor = HeldFolders::openFile(file.GetPath(), HeldFolder::Access::Write);
    if (out.descriptor < 0)
        return kPDFTargetFileError;
    FontCaches::ReleaseAtExit();
    const PMRect first = PdfPageOnPasteboard(db, pages.front());
    std::unique_ptr<cairo_surface_t, PdfSurfaceCloser> surface(
        cairo_pdf_surface_create_for_stream(&WriteToPdfFile, &out, first.Width(), first.Height()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return kPDFTargetFileError;
    cairo_pdf_surface_restrict_to_version(surface.get(),
                                          settings.pdfVersion == 15 ? CAIRO_PDF_VERSION_1_5 : CAIRO_PDF_VERSION_1_4);
    if (settings.documentTitle == 1 && !title.empty())
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());

    // A story threaded over many pages is composed once for the whole file.
    std::map<UID, StoryComposition> compositions;
    {
        std::unique_ptr<cairo_t, PdfContextCloser> cr(cairo_create(surface.get()));
        for (UID page : pages) {
            const PMRect bounds = PdfPageOnPasteboard(db, page);
            cairo_pdf_surface_set_size(surface.get(), bounds.Width(), bounds.Height());
            cairo_save(cr.get());
            // Moves the page's corner to the origin: a page whose left edge lies at 600 on the
            // pasteboard is shifted by -600.
            cairo_translate(cr.get(), -bounds.Left(), -bounds.Top());
            cairo_rectangle(cr.get(), bounds.Left(), bounds.Top(), bounds.Width(), bounds.Height());
            cairo_clip(cr.get());
            SnapshotRenderer::DrawOptions options;
            options.textAsText = true;
            options.printed = true;
            options.area = bounds;
            options.compositions = &compositions;
            SnapshotRenderer::DrawSpread(cr.get(), db, DocAccess::GetSpreadOf(db, page), options);
            // Undoes the shift and the clip; otherwise the next page would be clipped to its
            // overlap with this one.
            cairo_restore(cr.get());
            cairo_show_page(cr.get());
        }
        // Drawing errors stick to the context, so one check after the loop covers all the pages.
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
            return kPDFTargetFileError;
    }
    // Finishing writes the rest of the file, so the status and the failed flag are conclusive only
    // after it.
    cairo_surface_finish(surface.get());
    return cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS && !out.failed ? kSuccess : kPDFTargetFileError;
}
}  // namespace PDFDocumentWriter
