#pragma once

// A story of placed tag elements as a placement leaves it: plain text and values, each value an
// element of the tag that knows the value it shows ("PV"), written front to back and then
// tagged in the story of a frame.

#include "host/db/UIDRef.h"
#include "host/text/TextChars.h"
#include "tools/karn-sample-doc/SampleTags.h"

#include <string>
#include <vector>

namespace docfixture {
class TextBuilder;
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

private:
    struct Placed {
        TextIndex start;
        TextIndex end;
        TagKeys keys;
    };
    std::string fText;
    std::vector<Placed> fPlaced;
};

}  // namespace karnsample
