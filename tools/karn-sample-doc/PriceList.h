#pragma once

// The sample price list: a document of the stand-in host over the footwear of a karn-sim
// catalogue, made through the host's document and text model as a designer would lay it out.
//
// Two pages. Each product of the classification has a frame of its own on which the tags were
// typed as tag text, not yet placed: name, article number, short description, price in euros and
// description (the description's paragraph in the style "Body"); a document update turns them
// into values. Beside them an overview story, threaded from the first page into the second,
// holds the names, prices and short descriptions as placed tag elements with their values.

#include "host/db/UIDRef.h"

#include <filesystem>
#include <string>

namespace docfixture {
class DocumentBuilder;
class TextBuilder;
}

namespace karnsample {

// The classification whose products the price list shows.
inline constexpr const char* kPriceListClassification = "CL-FOOT";

// Sets the document up, builds it in the current session (which needs the document, text and
// composition models) and lays the price list out in it; the catalogue gives the products and
// the values the overview places. The document, or the null reference with the reason in
// `error`. `text` must build through `document`.
UIDRef buildPriceList(docfixture::DocumentBuilder& document, docfixture::TextBuilder& text,
                      const std::filesystem::path& catalogueFolder, std::string& error);

// Builds the price list in a session of its own and saves the document to `file`.
bool writePriceList(const std::filesystem::path& catalogueFolder, const std::filesystem::path& file,
                    std::string& error);

}  // namespace karnsample
