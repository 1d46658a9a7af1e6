#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace exportfixture {
// What a program printed and how it ended.
struct ToolOutput {
    int exitCode = -1;  // -1 when it could not be started or did not end normally
    std::string out;
};

// Runs a program found on PATH with the arguments, without a shell, and collects its
// standard output (standard error is left to the test's).
ToolOutput RunTool(const std::vector<std::string>& argv);

// pdfinfo's value of a field ("Pages", "Page size", "PDF version", "Title"); empty when
// the field is missing or pdfinfo failed.
std::string PdfInfoField(const std::string& pdfPath, const std::string& field);
// pdftotext of the file, or of one page (counted from 1) when page > 0, laid out.
std::string PdfText(const std::string& pdfPath, int page = 0);

// The drawing operators of every page and form of the file: each compressed stream that is
// neither an image nor a font nor a character map, inflated and cut into its words.
std::vector<std::string> PdfDrawingWords(const std::string& pdfPath);

// One page rendered in grey by pdftoppm at the resolution (72: one pixel per point).
struct RenderedPdfPage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> grey;

    bool IsValid() const { return width > 0 && height > 0; }
    // 0 black to 255 white; -1 outside the image.
    int32_t GreyAt(int32_t x, int32_t y) const;
};
// The page (counted from 1) rendered through a file in the folder.
RenderedPdfPage RenderPdfPage(const std::string& pdfPath, int page, int dotsPerInch, const std::string& folder);
}  // namespace exportfixture
