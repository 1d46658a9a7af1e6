/*
 * Lays out a one-page document in which the products of one classification share two running
 * stories, instead of each having frames of its own. A single pass over the products fills both
 * stories, so names and prices come in the same product order; only then does each story go into
 * its frame on page 0. The keyletter items and the document record follow. A step that fails stops
 * the build and passes its reason up through `error`, with the caller getting a null reference.
 */
#include "tools/karn-sample-doc/FootwearGalleyDocument.h"

#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "tools/karn-sample-doc/BoundTextFrame.h"
#include "tools/karn-sample-doc/CatalogueValues.h"
#include "tools/karn-sample-doc/LogicData.h"
#include "tools/karn-sample-doc/PlacedStory.h"
#include "tools/karn-sample-doc/PublicationPages.h"
#include "tools/karn-sim/CatalogueModel.h"

#include <vector>

namespace karnsample {

namespace {

constexpr const char* kClassification = "CL-FOOT";
constexpr const char* kPriceLayer = "Prices EUR";
const std::vector<std::string> kLayers = {kTextLayer, kImagesLayer, kPriceLayer};
constexpr const wchar_t* kVersion = L"V-BASE";

constexpr double kGalleyRight = kPublicationMargin + kPublicationColumnWidth;
// The order is left, top, right, bottom, so 330 is the position of the bottom edge, not the
// height. Both galley frames use this one rectangle.
const PMRect kGalley(kPublicationMargin, kPublicationTopMargin, kGalleyRight, 330);

// The product whose name refers to its key letter, without a keyletter frame of its own.
constexpr const char* kKeyletterReference = "P-1004";
// Used as an attribute name in the tag keys only; no catalogue value is read under it, the letter
// itself being written as a literal.
constexpr const char* kKeyletterPseudoAttribute = "varel.pseudoKeyletter";

// The keyletter items mounted last year, right of the galley.
struct KeyletterItem {
    const char* product;
    const char* letter;
    double top;
    bool grouped;  // with a backdrop
};
const KeyletterItem kKeyletterItems[] = {
    {"P-1001", "A", kPublicationTopMargin, false},
    {"P-1003", "B", 120, true},
};
constexpr double kKeyletterLeft = kGalleyRight + 6;
constexpr double kKeyletterSize = 20;

dtpKARNObjectRef objectOf(const karnsim::CatalogueObject& product)
{
    return dtpKARNObjectRef(dtpKARNStringUtils::fromUTF8(product.id), dtpKARNStringUtils::fromUTF8(product.type));
}

// The binding has a frame type and a version but no object, since the story in the frame belongs
// to several products; the product of each value is told by its tag keys.
bool galleyFrame(const PlacedStory& story, const std::string& layer, docfixture::TextBuilder& text,
                 std::string& error)
{
    const UIDRef frame = story.frame(text, 0, kGalley, layer, error);
    if (frame.GetDataBase() == nullptr) return false;
    dtpKARNPageItemDataHolder galley;
    galley.frameType = dtpKARNPageItemDataHolder::GALLEY_TEXT_FRAME;
    galley.versionSet = {kVersion};
    return setPageItemData(UIDList(frame), galley, error);
}

// Backdrop first, letter second, then the group and last the place record. The record goes on the
// frames themselves, not on the group around them, so `mounted` holds one item for P-1001 and two
// for P-1003.
bool keyletterItem(const karnsim::CatalogueObject& product, const KeyletterItem& item,
                   docfixture::DocumentBuilder& document, docfixture::TextBuilder& text, std::string& error)
{
    const PMRect box(kKeyletterLeft, item.top, kKeyletterLeft + kKeyletterSize, item.top + kKeyletterSize);
    dtpKARNPageItemDataHolder binding;
    binding.object = objectOf(product);
    binding.versionSet = {kVersion};
    // The backdrop lies behind the letter and belongs to the product's mount as well.
    UIDRef backdrop;
    if (item.grouped) {
        backdrop = document.Rectangle(0, box, kTextLayer);
        if (backdrop.GetDataBase() == nullptr || !document.Fill(backdrop, "Black", 15)) {
            error = "backdrop: " + document.GetLastError();
            return false;
        }
        if (!setPageItemData(UIDList(backdrop), binding, error)) return false;
    }
    // Set after the backdrop has been bound: backdrop and letter share product and version, but
    // only the letter is typed as a keyletter frame.
    binding.frameType = dtpKARNPageItemDataHolder::KEY_LETTER;
    const UIDRef letter = boundTextFrame(text, 0, box, item.letter, kTextLayer, binding, error);
    if (letter.GetDataBase() == nullptr) return false;
    UIDList mounted(letter);
    if (item.grouped) {
        if (document.Group({backdrop, letter}).GetDataBase() == nullptr) {
            error = "group: " + document.GetLastError();
            return false;
        }
        mounted.Append(backdrop.GetUID());
    }
    dtpKARNPlaceDataHolder record;
    record.object = objectOf(product);
    record.x = box.Left();
    record.y = box.Top();
    return setPlaceData(mounted, record, error);
}

}  // namespace

UIDRef buildFootwearGalleyDocument(const karnsim::Catalogue& catalogue, docfixture::DocumentBuilder& document,
                                   docfixture::TextBuilder& text, std::string& error)
{
    const std::vector<const karnsim::CatalogueObject*> products = classificationProducts(catalogue, kClassification);
    if (products.empty()) {
        error = std::string(kClassification) + " holds no products";
        return UIDRef();
    }
    const UIDRef built = buildPublicationPages(document, 1, false, kLayers, error);
    if (built.GetDataBase() == nullptr) return UIDRef();

    PlacedStory names;
    PlacedStory prices;
    for (const karnsim::CatalogueObject* product : products) {
        names.value(plainValue(*product, "A-Name"), tagKeys(product->id, product->type, "A-Name", false));
        names.text("\rArticle ");
        names.value(plainValue(*product, "A-ArticleNo"), tagKeys(product->id, product->type, "A-ArticleNo", false));
        // For P-1004 the text reads name, return, "Article " and number, ", key C", return; the
        // other products go from the number straight to the return.
        if (product->id == kKeyletterReference) {
            names.text(", key ");
            names.value("C", tagKeys(product->id, product->type, kKeyletterPseudoAttribute, false));
        }
        names.text("\r");
        prices.value(plainValue(*product, "A-Price"), tagKeys(product->id, product->type, "A-Price", true));
        prices.text("\r");
    }
    // Plain text after the last product's return, so it forms a paragraph of its own without tag
    // keys.
    names.text("All prices include VAT.");
    if (!galleyFrame(names, kTextLayer, text, error) || !galleyFrame(prices, kPriceLayer, text, error)) {
        error = "galley frame: " + error;
        return UIDRef();
    }
    for (const KeyletterItem& item : kKeyletterItems) {
        const karnsim::CatalogueObject* product = requireObject(catalogue, item.product, error);
        if (product == nullptr || !keyletterItem(*product, item, document, text, error)) {
            error = std::string("the keyletter of ") + item.product + ": " + error;
            return UIDRef();
        }
    }
    // Written last, with the same version that the frames carry.
    const bool recorded = setDocumentRecord(built, dtpKARNObjectRef(L"DOC-GALLEY", L"DTPDocument"),
                                            dtpKARNObjectRef(L"PUB-2023", L"Publication"), kVersion, error);
    return recorded ? built : UIDRef();
}

}  // namespace karnsample
