#pragma once

// The pages of the catalogue, which every layout placed into or paginated on its publication
// template shares: A4 with the publication's margins and three columns. Templates carry the
// layers the versions map ("Text", "Images", "Prices", bottom to top), none carrying a version;
// documents the layers a version maps them to.

#include "host/db/UIDRef.h"

#include <cstdint>
#include <string>
#include <vector>

namespace docfixture {
class DocumentBuilder;
}

namespace karnsample {

inline constexpr double kA4Width = 595.276;
inline constexpr double kA4Height = 841.89;
inline constexpr double kPublicationMargin = 36;
inline constexpr double kPublicationTopMargin = 48;
inline constexpr double kPublicationBottomMargin = 48;
inline constexpr int32_t kPublicationColumns = 3;
inline constexpr double kPublicationGutter = 12;
inline constexpr double kPublicationColumnWidth =
    (kA4Width - 2 * kPublicationMargin - (kPublicationColumns - 1) * kPublicationGutter) / kPublicationColumns;

inline constexpr const char* kTextLayer = "Text";
inline constexpr const char* kImagesLayer = "Images";
inline constexpr const char* kPricesLayer = "Prices";

// Bottom to top.
inline const std::vector<std::string> kTemplateLayers = {kTextLayer, kImagesLayer, kPricesLayer};

// The left edge of a column (from 0) in page coordinates.
constexpr double publicationColumnLeft(int32_t column)
{
    return kPublicationMargin + column * (kPublicationColumnWidth + kPublicationGutter);
}

// Builds a document of such pages with the layers (bottom to top, at least one) through the
// builder, its other settings as the caller made them; the document, or the null reference with
// the reason in `error`.
UIDRef buildPublicationPages(docfixture::DocumentBuilder& document, int32_t pages, bool facing,
                             const std::vector<std::string>& layers, std::string& error);

}  // namespace karnsample
