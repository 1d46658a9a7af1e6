#include "tools/karn-sample-doc/PlacedStory.h"

#include "host/doc/testsupport/TextBuilder.h"

#include <utility>

namespace karnsample {

TextIndex codePoints(const std::string& text)
{
    TextIndex count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

void PlacedStory::value(const std::string& value, TagKeys keys)
{
    const TextIndex start = codePoints(fText);
    fText += value;
    keys.emplace_back("PV", value);
    fPlaced.push_back({start, codePoints(fText), std::move(keys)});
}

bool PlacedStory::tag(docfixture::TextBuilder& text, const UIDRef& story, std::string& error) const
{
    // The last element first: each element's markers move the text after it.
    for (auto it = fPlaced.rbegin(); it != fPlaced.rend(); ++it) {
        if (text.Tag(story, it->start, it->end, kTagName, it->keys).GetDataBase() == nullptr) {
            error = text.GetLastError();
            return false;
        }
    }
    return true;
}

}  // namespace karnsample
