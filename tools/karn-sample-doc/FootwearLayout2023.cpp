/*
 * Places the five products of one classification at fixed slots over three pages and adds the
 * items around them that belong to no product. The slot table drives the layout: a product takes
 * its page and column from it, and the catalogue must match it. placedProductBlock reports the
 * bounds of what it placed, from which the decorations are measured. Head and note come after the
 * blocks and the document record comes last; a failure on the way yields a null reference.
 */
#include "tools/karn-sample-doc/FootwearLayout2023.h"

#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "tools/karn-sample-doc/CatalogueValues.h"
#include "tools/karn-sample-doc/LogicData.h"
#include "tools/karn-sample-doc/PlacedProductBlock.h"
#include "tools/karn-sample-doc/PublicationPages.h"
#include "tools/karn-sim/CatalogueModel.h"

#include <map>
#include <vector>

namespace karnsample {

namespace {

constexpr const char* kClassification = "CL-FOOT";
constexpr const char* kPriceLayer = "Prices EUR";
constexpr const char* kNoteLayer = "Notes";
const std::vector<std::string> kLayers = {kTextLayer, kImagesLayer, kPriceLayer, kNoteLayer};

// Where each product was placed.
const std::map<std::string, ProductSlot> kSlots = {
    {"P-1001", {0, 0}}, {"P-1002", {0, 1}}, {"P-1003", {1, 0}}, {"P-1004", {1, 1}}, {"P-1005", {2, 0}},
};
// The product whose two frames make up one template section.
constexpr const char* kSectionProduct = "P-1004";
// Passed for P-1004 alone; the other products are placed with section 0.
constexpr std::int64_t kSection = 4;
// The product that decorations overlap and touch.
constexpr const char* kDecoratedProduct = "P-1003";

// One decoration overlapping the block, one rule touching its bottom edge; neither bound.
bool decorate(docfixture::DocumentBuilder& document, int32_t page, const PMRect& block, std::string& error)
{
    // For a block from 40, 100 to 200, 180 this gives 126, 130 to 200, 192, and the rule below
    // gives 40, 180 to 200, 183. The block has to be wider than 86 and higher than 30, or the
    // first box has no overlap with it.
    const PMRect overlapping(block.Left() + 86, block.Top() + 30, block.Right(), block.Bottom() + 12);
    const PMRect touching(block.Left(), block.Bottom(), block.Right(), block.Bottom() + 3);
    for (const PMRect& box : {overlapping, touching}) {
        const UIDRef decoration = document.Rectangle(page, box, kTextLayer);
        if (decoration.GetDataBase() == nullptr || !document.Fill(decoration, "Black", 15)) {
            error = "decoration: " + document.GetLastError();
            return false;
        }
    }
    return true;
}

bool furnitureAndNote(docfixture::TextBuilder& text, std::string& error)
{
    const UIDRef head = text.TextFrame(0, PMRect(kPublicationMargin, 18, kA4Width - kPublicationMargin, 36),
                                       "Trailhead Outdoor 2023", 1, PMRect(), kTextLayer);
    // Index 2 is the third column; no slot of kSlots names that column on the second page, so the
    // note gets a column without a product.
    const double noteLeft = publicationColumnLeft(2);
    const UIDRef note = text.TextFrame(
        1, PMRect(noteLeft, kPublicationTopMargin, noteLeft + kPublicationColumnWidth, kPublicationTopMargin + 60),
        "Keep this column for the gaiters offer.", 1, PMRect(), kNoteLayer);
    if (head.GetDataBase() == nullptr || note.GetDataBase() == nullptr) {
        error = text.GetLastError();
        return false;
    }
    // Neither record names a product: the head is marked by its frame type, the note by its note
    // ID.
    dtpKARNPageItemDataHolder furniture;
    furniture.frameType = dtpKARNPageItemDataHolder::FURNITURE;
    dtpKARNPageItemDataHolder planNote;
    planNote.noteID = L"N-2023-1";
    return setPageItemData(UIDList(head), furniture, error) && setPageItemData(UIDList(note), planNote, error);
}

}  // namespace

UIDRef buildFootwearLayout2023(const karnsim::Catalogue& catalogue, docfixture::DocumentBuilder& document,
                               docfixture::TextBuilder& text, std::string& error)
{
    const std::vector<const karnsim::CatalogueObject*> products = classificationProducts(catalogue, kClassification);
    // Checks the number only; a catalogue with five products of which one is, say, P-1006 gets
    // past here and stops at the lookup in the loop.
    if (products.size() != kSlots.size()) {
        error = std::string(kClassification) + " does not hold the five products of the layout";
        return UIDRef();
    }
    const UIDRef built = buildPublicationPages(document, 3, true, kLayers, error);
    if (built.GetDataBase() == nullptr) return UIDRef();
    for (const karnsim::CatalogueObject* product : products) {
        const auto slot = kSlots.find(product->id);
        ProductBlock block;
        const std::int64_t section = product->id == kSectionProduct ? kSection : 0;
        // The end test comes first because the call dereferences `slot`.
        if (slot == kSlots.end() ||
            !placedProductBlock(*product, slot->second, kPriceLayer, section, text, block, error)) {
            error = "the frames of " + product->id + ": " + error;
            return UIDRef();
        }
        // Has to follow placedProductBlock, which fills in block.bounds.
        if (product->id == kDecoratedProduct && !decorate(document, slot->second.page, block.bounds, error)) {
            return UIDRef();
        }
    }
    if (!furnitureAndNote(text, error)) {
        error = "furniture and note: " + error;
        return UIDRef();
    }
    const bool recorded = setDocumentRecord(built, dtpKARNObjectRef(L"DOC-FOOT-2023", L"DTPDocument"),
                                            dtpKARNObjectRef(L"PUB-2023", L"Publication"), L"V-BASE", error);
    return recorded ? built : UIDRef();
}

}  // namespace karnsample
