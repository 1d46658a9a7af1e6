#pragma once

// The paragraph styles that set a product's texts apart in the sample templates and in the
// documents made from them: the name bold, the article number italic, the price bold (its frame
// adds the currency). The host's composer gives every face the same widths, so a face changes
// how a text looks, never where it breaks or how tall its frame grows.

#include "host/db/UIDRef.h"

#include <string>

namespace docfixture {
class DocumentBuilder;
}

namespace karnsample {

struct SampleParagraphStyle {
    const char* name;
    // The face (host/text/FontStyles.h): 0 regular, 1 italic, 2 bold.
    double face;
};

inline constexpr SampleParagraphStyle kProductNameStyle{"ProductName", 2};
inline constexpr SampleParagraphStyle kArticleNumberStyle{"ArticleNumber", 1};
inline constexpr SampleParagraphStyle kPriceStyle{"Price", 2};

// The style of that name in the document, made with its face when the document has none; the
// null reference with the reason in `error` when it cannot be made.
UIDRef sampleParagraphStyle(docfixture::DocumentBuilder& document, const SampleParagraphStyle& style,
                            std::string& error);

}  // namespace karnsample
