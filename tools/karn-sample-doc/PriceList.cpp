/*
 * Reads the products of one classification, builds a document sized to their number and fills it
 * with one frame of typed tags per product and a threaded overview of placed values. The data
 * flows one way: catalogue objects are copied into Product records, and both layouts work from
 * those. The document has to be built before the style, and the style before the product frames
 * that use it. Errors travel up through the shared error string, usually gaining a prefix that
 * names the failed part, and the first one ends the build.
 */
#include "tools/karn-sample-doc/PriceList.h"

#include "host/core/IDFile.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/doc/testsupport/TextSession.h"
#include "tools/karn-sample-doc/CatalogueValues.h"
#include "tools/karn-sample-doc/PlacedStory.h"
#include "tools/karn-sample-doc/SampleTags.h"
#include "tools/karn-sim/CatalogueFolder.h"

#include <utility>
#include <vector>

namespace karnsample {

namespace {

using Keys = TagKeys;

// Page and frames in points; the product frames run down the left column of each page, the
// overview down the right one.
constexpr double kPageWidth = 595;
constexpr double kPageHeight = 842;
constexpr double kMargin = 36;
constexpr double kColumnWidth = 250;
// 595 - 36 - 250 = 309, so the overview spans 309 to 559 and the product column 36 to 286, with 23
// points between them.
constexpr double kRightColumn = kPageWidth - kMargin - kColumnWidth;
constexpr double kProductFrameHeight = 180;
constexpr double kProductFrameGap = 12;
constexpr int kProductsPerPage = 3;
// Six lines of the overview fit on the first page; the rest runs on into the second.
constexpr double kOverviewFirstHeight = 100;
constexpr double kOverviewSecondHeight = 360;
constexpr double kBodyPointSize = 9;

// Holds copies of the strings, because the catalogue they come from is local to readProducts and
// gone when it returns.
struct Product {
    std::string id;
    std::string type;
    std::string name;
    std::string shortDescription;
    std::string price;  // in euros
};

bool readProducts(const std::filesystem::path& folder, std::vector<Product>& products, std::string& error)
{
    karnsim::CatalogueLoad load = karnsim::loadCatalogue(folder);
    if (!load.ok()) {
        // Relies on a failed load carrying at least one error; front() on an empty list would be
        // undefined.
        error = "the catalogue does not load: " + load.errors.front();
        return false;
    }
    // Looked up for the check alone: an unknown classification is reported as such and not as one
    // without products.
    if (requireObject(load.catalogue, kPriceListClassification, error) == nullptr) return false;
    for (const karnsim::CatalogueObject* object : classificationProducts(load.catalogue, kPriceListClassification)) {
        products.push_back({object->id, object->type, plainValue(*object, "A-Name"),
                            plainValue(*object, "A-ShortDesc"), plainValue(*object, "A-Price")});
    }
    // Without this check an empty classification would still give a two-page document whose
    // overview is just its heading.
    if (products.empty()) {
        error = std::string(kPriceListClassification) + " has no products";
        return false;
    }
    return true;
}

// The keys of a tag of the product's attribute.
Keys tagKeys(const Product& product, const std::string& attribute, bool euro)
{
    // The qualification is needed: inside the unnamed namespace the overload for Product hides the
    // one that takes id and type.
    return karnsample::tagKeys(product.id, product.type, attribute, euro);
}

// The slot counts within one page, from 0: the tops are 36, 228 and 420, and the last frame ends
// at 600.
PMRect productFrameRect(size_t slot)
{
    const double top = kMargin + static_cast<double>(slot) * (kProductFrameHeight + kProductFrameGap);
    return PMRect(kMargin, top, kMargin + kColumnWidth, top + kProductFrameHeight);
}

// One frame of typed tags for the product; the description's paragraph in the body style.
bool productFrame(docfixture::TextBuilder& text, const Product& product, size_t index, const UIDRef& body,
                  std::string& error)
{
    // Kept apart from the description so that its length gives the index at which the
    // description's paragraph starts.
    const std::string beforeDescription = typedTag(tagKeys(product, "A-Name", false)) + "\r" + "Article " +
                                          typedTag(tagKeys(product, "A-ArticleNo", false)) + "\r" +
                                          typedTag(tagKeys(product, "A-ShortDesc", false)) + "\r" + "Price " +
                                          typedTag(tagKeys(product, "A-Price", true)) + "\r";
    const std::string description = typedTag(tagKeys(product, "A-Description", false));
    // Three products share a page: index 4 goes to page 1, slot 1, the second frame of the second
    // page.
    const int32_t page = static_cast<int32_t>(index / kProductsPerPage);
    const UIDRef frame =
        text.TextFrame(page, productFrameRect(index % kProductsPerPage), beforeDescription + description);
    if (frame.GetDataBase() == nullptr) {
        error = "frame of " + product.id + ": " + text.GetLastError();
        return false;
    }
    // Counted on the typed tag text, which is what the story holds at this point, not on the
    // values that later replace it.
    const TextIndex start = codePoints(beforeDescription);
    if (!text.ApplyParagraphStyle(text.Story(frame), start, start + codePoints(description), body)) {
        error = "body style of " + product.id + ": " + text.GetLastError();
        return false;
    }
    return true;
}

// The overview story: a heading, then per product its name and price on one line and its short
// description below, each value a placed tag element that knows the value it shows.
bool overviewStory(docfixture::TextBuilder& text, const std::vector<Product>& products, std::string& error)
{
    PlacedStory story;
    story.text("Footwear at a glance\r");
    for (const Product& product : products) {
        story.value(product.name, tagKeys(product, "A-Name", false));
        story.text("\t");
        story.value(product.price, tagKeys(product, "A-Price", true));
        story.text("\r");
        story.value(product.shortDescription, tagKeys(product, "A-ShortDesc", false));
        story.text("\r");
    }
    // The first frame receives the whole content and the second starts empty; threading them makes
    // one story whose overflow runs on into page 1.
    const UIDRef first = text.TextFrame(
        0, PMRect(kRightColumn, kMargin, kRightColumn + kColumnWidth, kMargin + kOverviewFirstHeight), story.content());
    // Page index 1 has to exist even for a short list, which is why buildPriceList asks for two
    // pages or more.
    const UIDRef second = text.TextFrame(
        1, PMRect(kRightColumn, kMargin, kRightColumn + kColumnWidth, kMargin + kOverviewSecondHeight), "");
    if (first.GetDataBase() == nullptr || second.GetDataBase() == nullptr || !text.Thread({first, second})) {
        error = "overview: " + text.GetLastError();
        return false;
    }
    // The recorded ranges count from the start of the story, so it must hold exactly
    // story.content(), with no text added before the tagging.
    if (!story.tag(text, text.Story(first), error)) {
        error = "overview tag: " + error;
        return false;
    }
    return true;
}

}  // namespace

UIDRef buildPriceList(docfixture::DocumentBuilder& document, docfixture::TextBuilder& text,
                      const std::filesystem::path& catalogueFolder, std::string& error)
{
    std::vector<Product> products;
    if (!readProducts(catalogueFolder, products, error)) return UIDRef();
    // Rounds up: 7 products give (7 + 2) / 3 = 3 pages, while 3 products give 1, which is raised
    // to 2 below.
    const int32_t pages = static_cast<int32_t>((products.size() + kProductsPerPage - 1) / kProductsPerPage);
    const UIDRef built = document.PageSize(kPageWidth, kPageHeight)
                             .Pages(pages < 2 ? 2 : pages)
                             .Margins(kMargin, kMargin, kMargin, kMargin)
                             .Build();
    if (built.GetDataBase() == nullptr) {
        error = "document: " + document.GetLastError();
        return UIDRef();
    }
    const UIDRef body = text.ParagraphStyle("Body", kBodyPointSize);
    if (body.GetDataBase() == nullptr) {
        error = "style Body: " + text.GetLastError();
        return UIDRef();
    }
    for (size_t i = 0; i < products.size(); ++i) {
        if (!productFrame(text, products[i], i, body, error)) return UIDRef();
    }
    if (!overviewStory(text, products, error)) return UIDRef();
    return built;
}

bool writePriceList(const std::filesystem::path& catalogueFolder, const std::filesystem::path& file,
                    std::string& error)
{
    // Declared first so that it is set up before the builders and, as locals are destroyed in
    // reverse order, outlives them. The save below also has to happen while it is open.
    docfixture::TextSession session;
    docfixture::DocumentBuilder document;
    docfixture::TextBuilder text(document);
    const UIDRef built = buildPriceList(document, text, catalogueFolder, error);
    // buildPriceList has already put the reason in error.
    if (built.GetDataBase() == nullptr) return false;
    if (LayoutHelper::SaveDocumentAs(built, IDFile(file.string())) != kSuccess) {
        error = "the document could not be saved as " + file.string();
        return false;
    }
    return true;
}

}  // namespace karnsample
