/*
 * Collects the text of a story together with the range and tag keys of each value in it, then
 * writes both into a document. Ranges are recorded while the text grows, so pieces have to be
 * added in reading order and before frame or tag is called. A caller that makes its own frames can
 * call tag directly, provided their story holds the same content from index 0.
 */
#include "tools/karn-sample-doc/PlacedStory.h"

#include "host/doc/testsupport/TextBuilder.h"
#include "tools/karn-sample-doc/CatalogueValues.h"
#include "tools/karn-sim/CatalogueModel.h"

#include <utility>

namespace karnsample {

TextIndex codePoints(const std::string& text)
{
    TextIndex count = 0;
    // A byte of the form 10xxxxxx adds nothing: é is the two bytes C3 A9 and counts once.
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

void PlacedStory::value(const std::string& value, TagKeys keys)
{
    // The range is half open, measured before and after the append: behind a four-letter name and
    // the nine characters of "\rArticle " the article number starts at 13.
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

UIDRef PlacedStory::frame(docfixture::TextBuilder& text, int32_t pageIndex, const PMRect& box,
                          const std::string& layer, std::string& error) const
{
    const UIDRef made = text.TextFrame(pageIndex, box, fText, 1, PMRect(), layer);
    if (made.GetDataBase() == nullptr) {
        error = text.GetLastError();
        return UIDRef();
    }
    // If tagging fails, the caller gets the null reference although the frame has already been
    // made.
    return tag(text, text.Story(made), error) ? made : UIDRef();
}

PlacedStory placedNameAndArticle(const karnsim::CatalogueObject& product)
{
    PlacedStory story;
    story.value(plainValue(product, "A-Name"), tagKeys(product.id, product.type, "A-Name", false));
    story.text("\rArticle ");
    story.value(plainValue(product, "A-ArticleNo"), tagKeys(product.id, product.type, "A-ArticleNo", false));
    return story;
}

PlacedStory placedValue(const karnsim::CatalogueObject& product, const std::string& attribute, bool euro)
{
    PlacedStory story;
    story.value(plainValue(product, attribute), tagKeys(product.id, product.type, attribute, euro));
    return story;
}

}  // namespace karnsample
