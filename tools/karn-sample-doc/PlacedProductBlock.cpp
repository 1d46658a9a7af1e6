/*
 * Turns a product and a column slot into two text frames and attaches the same two data records to
 * both. The geometry is worked out first, then each frame is made from a temporary PlacedStory,
 * and the records come last because they need the UIDs of both frames. The first step that fails
 * ends the call with false; a frame made before it is not removed here.
 */
#include "tools/karn-sample-doc/PlacedProductBlock.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "tools/karn-sample-doc/LogicData.h"
#include "tools/karn-sample-doc/PlacedStory.h"
#include "tools/karn-sample-doc/PublicationPages.h"
#include "tools/karn-sim/CatalogueModel.h"

namespace karnsample {

namespace {

constexpr double kDeltaX = 4;
constexpr double kDeltaY = 6;
constexpr double kTextHeight = 34;
constexpr double kPriceTop = 40;
constexpr double kPriceWidth = 80;
constexpr double kPriceHeight = 18;

std::wstring wide(const std::string& text) { return dtpKARNStringUtils::fromUTF8(text); }

}  // namespace

bool placedProductBlock(const karnsim::CatalogueObject& product, const ProductSlot& slot,
                        const std::string& priceLayer, std::int64_t templateSection, docfixture::TextBuilder& text,
                        ProductBlock& block, std::string& error)
{
    const double left = publicationColumnLeft(slot.column) + kDeltaX;
    const double top = kPublicationTopMargin + kDeltaY;
    const double right = publicationColumnLeft(slot.column) + kPublicationColumnWidth;
    // With top at t, the text box spans t to t + 34 and the price box t + 40 to t + 58, so 6 lie
    // between them and the block's bounds end at t + 58.
    const PMRect priceBox(left, top + kPriceTop, left + kPriceWidth, top + kPriceTop + kPriceHeight);
    const PMRect textBox(left, top, right, top + kTextHeight);
    block.text = placedNameAndArticle(product).frame(text, slot.page, textBox, kTextLayer, error);
    if (block.text.GetDataBase() == nullptr) return false;
    block.price = placedValue(product, "A-Price", true).frame(text, slot.page, priceBox, priceLayer, error);
    if (block.price.GetDataBase() == nullptr) return false;
    block.bounds = PMRect(left, top, right, priceBox.Bottom());

    const dtpKARNObjectRef object(wide(product.id), wide(product.type));
    dtpKARNPageItemDataHolder binding;
    binding.object = object;
    binding.versionSet = {L"V-BASE"};
    binding.sectionID = templateSection;
    dtpKARNPlaceDataHolder record;
    record.object = object;
    // Taking the deltas off again gives the column's corner. The price frame shares this record,
    // so its deltas lead to the block's corner and not to the price box.
    record.x = left - kDeltaX;
    record.y = top - kDeltaY;
    record.deltaX = kDeltaX;
    record.deltaY = kDeltaY;
    UIDList frames(block.text);
    frames.Append(block.price.GetUID());
    return setPageItemData(frames, binding, error) && setPlaceData(frames, record, error);
}

}  // namespace karnsample
