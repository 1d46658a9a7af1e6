#pragma once

// A story of placed tag elements as a placement leaves it: plain text and values, each value an
// element of the tag that knows the value it shows ("PV"), written front to back and then
// tagged in the story of a frame.

#include "host/db/UIDRef.h"
#include "host/doc/PMRect.h"
#include "host/text/TextChars.h"
#include "tools/karn-sample-doc/SampleTags.h"

#include <cstdint>
#include <string>
#include <vector>

namespace docfixture {
class TextBuilder;
}

namespace karnsim {
struct CatalogueObject;
}

namespace karnsample {

// Text indexes count code points; UTF-8 continuation bytes start none.
TextIndex codePoints(const std::string& text);

class PlacedStory {
public:
    void text(const std::string& plain) { fText += plain; }
    void value(const std::string& value, TagKeys keys);
    const std::string& content() const { return fText; }

    // Makes the values elements of the story, which shows the content; false with the reason in
    // `error`.
    bool tag(docfixture::TextBuilder& text, const UIDRef& story, std::string& error) const;
    // A text frame of one column showing the story, its values tagged; the null reference, with
    // the reason in `error`, when either fails.
    UIDRef frame(docfixture::TextBuilder& text, int32_t pageIndex, const PMRect& box, const std::string& layer,
                 std::string& error) const;

private:
    struct Placed {
        TextIndex start;
        TextIndex end;
        TagKeys keys;
    };
    std::string fText;
    std::vector<Placed> fPlaced;
};

// The product's name, then on a line of its own "Article " and its article number, placed.
PlacedStory placedNameAndArticle(const karnsim::CatalogueObject& product);
// The value of one attribute of the product (a price in euros), placed.
PlacedStory placedValue(const karnsim::CatalogueObject& product, const std::string& attribute, bool euro);

}  // namespace karnsample
