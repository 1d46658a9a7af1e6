#pragma once

// A product as an earlier placement finished it in one column of a publication page: a text
// frame of its name and article number on "Text" and a frame of its price in euros below it on
// the price layer, their values placed. Both frames carry the product in their page-item data
// with V-BASE as their version set (and the template section, when given) and a place record of
// the product with the deltas from the place position, the column's top-left corner, to the
// frames (4 right, 6 down). What the finished layouts a pickup takes from share.

#include "host/db/UIDRef.h"
#include "host/doc/PMRect.h"

#include <cstdint>
#include <string>

namespace docfixture {
class TextBuilder;
}

namespace karnsim {
struct CatalogueObject;
}

namespace karnsample {

// Where a product was placed: page index and column (from 0).
struct ProductSlot {
    int32_t page;
    int32_t column;
};

struct ProductBlock {
    UIDRef text;
    UIDRef price;
    PMRect bounds;  // of both frames, in page coordinates
};

// Lays the block out in the slot; false with the reason in `error`.
bool placedProductBlock(const karnsim::CatalogueObject& product, const ProductSlot& slot,
                        const std::string& priceLayer, std::int64_t templateSection, docfixture::TextBuilder& text,
                        ProductBlock& block, std::string& error);

}  // namespace karnsample
