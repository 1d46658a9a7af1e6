/*
 * Builds a one-page template whose frames mirror the cells of a planned catalogue page.
 * buildProductPage reads the plan, has buildPublicationPages make the page, then adds a frame for
 * each listed cell, the galley frames, the keyletter frames and a foot line, and sets the data
 * level last. The tables at the top hold geometry and frame orders, and the helpers turn their
 * rows into page items bound to frame data. The first step that fails leaves its reason in `error`
 * and ends the build with the null reference.
 */
#include "tools/karn-sample-doc/ProductPage.h"

#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "tools/karn-sample-doc/BoundTextFrame.h"
#include "tools/karn-sample-doc/CatalogueValues.h"
#include "tools/karn-sample-doc/LogicData.h"
#include "tools/karn-sample-doc/PublicationPages.h"
#include "tools/karn-sim/CatalogueModel.h"

#include <algorithm>

namespace karnsample {

namespace {

using FrameType = dtpKARNPageItemDataHolder::FrameType;

constexpr const char* kPlannedPage = "PG-1";
constexpr double kPointsPerMillimetre = 72 / 25.4;

struct CellFrame {
    const char* cellId;
    FrameType frameType;
    int32_t frameOrder;
    const char* layer;
};

// Frames are made in the sequence of these rows, while the mounting order is the separate number:
// C5 with 1 comes first, C1 with 5 last. Each cell ID must occur in the plan, or the build fails.
const CellFrame kCellFrames[] = {
    {"C1", dtpKARNPageItemDataHolder::MODULE_LOCATION, 5, kTextLayer},
    {"C2", dtpKARNPageItemDataHolder::OBJECT_LOCATION, 2, kTextLayer},
    {"C3", dtpKARNPageItemDataHolder::OBJECT_LOCATION, 3, kTextLayer},
    {"C4", dtpKARNPageItemDataHolder::IMAGE_LOCATION, 4, kImagesLayer},
    {"C5", dtpKARNPageItemDataHolder::TEXT_LOCATION, 1, kTextLayer},
};

// Spans 807.89 to 825.89 pt down the page, below the type area, which ends at 841.89 - 48 =
// 793.89.
const PMRect kFurniture(kPublicationMargin, kA4Height - 34, kA4Width - kPublicationMargin, kA4Height - 16);

// The galley of a planned page's galley cell, below the cells of PG-1 and clear of them, one frame
// on "Text" and one of the same bounds on "Prices".
constexpr double kGalleyLeft = kPublicationMargin;
constexpr double kGalleyTop = 670;
constexpr double kGalleyRight = 400;
constexpr double kGalleyBottom = 780;
const char* const kGalleyLayers[] = {kTextLayer, kPricesLayer};

// The keyletter frames right of the galley, made in the order 5, 1, 3 of their frame orders and
// lettered in keyletter order; the one of order 1 lies in a group (with its backdrop) inside a
// group (with a caption).
constexpr double kKeyletterLeft = 420;
constexpr double kKeyletterSize = 20;
struct KeyletterFrame {
    int32_t frameOrder;
    const char* letter;
    double top;
    bool nested;
};
// With a size of 20 the boxes span 670 to 690, 700 to 720 and 750 to 770, so they stay clear of
// each other. The letters follow frameOrder (1 is "A", 3 is "B", 5 is "C"), not the position down
// the page.
const KeyletterFrame kKeyletterFrames[] = {
    {5, "C", 670, false},
    {1, "A", 700, true},
    {3, "B", 750, false},
};
// Starts 4 pt right of the keyletters, at 444, and shares top and bottom with the nested "A" box;
// if that row moves, the caption has to move with it.
const PMRect kKeyletterCaption(kKeyletterLeft + kKeyletterSize + 4, 700, kA4Width - kPublicationMargin, 720);

// Scales the cell to points and makes an empty text frame for a text location, a rectangle for the
// other types. The frame has to exist before the binding, which is written onto its reference; if
// the binding fails, the null reference is returned although the frame was made.
UIDRef cellFrame(const karnsim::PageCell& cell, const CellFrame& frame, docfixture::DocumentBuilder& document,
                 docfixture::TextBuilder& text, std::string& error)
{
    const PMRect box(cell.l * kPointsPerMillimetre, cell.t * kPointsPerMillimetre, cell.r * kPointsPerMillimetre,
                     cell.b * kPointsPerMillimetre);
    const bool textFrame = frame.frameType == dtpKARNPageItemDataHolder::TEXT_LOCATION;
    const UIDRef made = textFrame ? text.TextFrame(0, box, "", 1, PMRect(), frame.layer)
                                  : document.Rectangle(0, box, frame.layer);
    if (made.GetDataBase() == nullptr) {
        // The reason has to come from the builder that was asked for the frame, as each is queried
        // for its own last error.
        error = textFrame ? text.GetLastError() : document.GetLastError();
        return UIDRef();
    }
    dtpKARNPageItemDataHolder binding;
    binding.frameType = frame.frameType;
    binding.frameOrder = frame.frameOrder;
    return setPageItemData(UIDList(made), binding, error) ? made : UIDRef();
}

bool galleyFrames(docfixture::TextBuilder& text, std::string& error)
{
    dtpKARNPageItemDataHolder galley;
    galley.frameType = dtpKARNPageItemDataHolder::GALLEY_TEXT_FRAME;
    for (const char* layer : kGalleyLayers) {
        if (boundTextFrame(text, 0, PMRect(kGalleyLeft, kGalleyTop, kGalleyRight, kGalleyBottom), "", layer, galley,
                           error)
                .GetDataBase() == nullptr) {
            // The right side is put together in full before it is assigned, so the reason already
            // in `error` survives behind the prefix.
            error = std::string("the galley frame on ") + layer + ": " + error;
            return false;
        }
    }
    return true;
}

bool keyletterFrames(docfixture::DocumentBuilder& document, docfixture::TextBuilder& text, std::string& error)
{
    for (const KeyletterFrame& frame : kKeyletterFrames) {
        const PMRect box(kKeyletterLeft, frame.top, kKeyletterLeft + kKeyletterSize, frame.top + kKeyletterSize);
        dtpKARNPageItemDataHolder keyletter;
        keyletter.frameType = dtpKARNPageItemDataHolder::KEY_LETTER;
        keyletter.frameOrder = frame.frameOrder;
        // The backdrop lies behind the letter.
        const UIDRef backdrop = frame.nested ? document.Rectangle(0, box, kTextLayer) : UIDRef();
        // A frame that is not nested has the null reference as its backdrop, so a null one is a
        // failure only when nested.
        if (frame.nested && backdrop.GetDataBase() == nullptr) {
            error = "the keyletter backdrop: " + document.GetLastError();
            return false;
        }
        const UIDRef made = boundTextFrame(text, 0, box, frame.letter, kTextLayer, keyletter, error);
        if (made.GetDataBase() == nullptr) return false;
        if (!frame.nested) continue;
        const UIDRef caption = text.TextFrame(0, kKeyletterCaption, "Key letters", 1, PMRect(), kTextLayer);
        if (caption.GetDataBase() == nullptr) {
            error = "the keyletter caption: " + text.GetLastError();
            return false;
        }
        // The inner group comes first because the outer one takes its reference as a member. For
        // "A" the result is a group of backdrop and letter, grouped again with the caption.
        const UIDRef inner = document.Group({backdrop, made});
        if (inner.GetDataBase() == nullptr || document.Group({inner, caption}).GetDataBase() == nullptr) {
            error = "the keyletter groups: " + document.GetLastError();
            return false;
        }
    }
    return true;
}

}  // namespace

UIDRef buildProductPage(const karnsim::Catalogue& catalogue, docfixture::DocumentBuilder& document,
                        docfixture::TextBuilder& text, std::string& error)
{
    const karnsim::CatalogueObject* plannedPage = requireObject(catalogue, kPlannedPage, error);
    if (plannedPage == nullptr) return UIDRef();
    // An object may come without a plan, and the plan is dereferenced just below, so the build has
    // to stop here.
    if (!plannedPage->pagePlan) {
        error = std::string(kPlannedPage) + " has no page plan";
        return UIDRef();
    }
    const std::vector<karnsim::PageCell>& cells = plannedPage->pagePlan->cells;
    // The section start is set on the builder before buildPublicationPages calls Build. The frames
    // that follow go on page index 0, which exists only from here on.
    const UIDRef built = buildPublicationPages(document.Section(0, 1), 1, false, kTemplateLayers, error);
    if (built.GetDataBase() == nullptr) return UIDRef();
    for (const CellFrame& frame : kCellFrames) {
        // Finds the first cell with the row's ID. The search runs from the table to the plan, so
        // plan cells without a row are passed over and get no frame.
        const auto cell = std::find_if(cells.begin(), cells.end(),
                                       [&frame](const karnsim::PageCell& c) { return c.cellId == frame.cellId; });
        if (cell == cells.end()) {
            error = std::string(kPlannedPage) + " has no cell " + frame.cellId;
            return UIDRef();
        }
        if (cellFrame(*cell, frame, document, text, error).GetDataBase() == nullptr) {
            error = std::string("the frame of cell ") + frame.cellId + ": " + error;
            return UIDRef();
        }
    }
    if (!galleyFrames(text, error) || !keyletterFrames(document, text, error)) return UIDRef();
    dtpKARNPageItemDataHolder furniture;
    furniture.frameType = dtpKARNPageItemDataHolder::FURNITURE;
    if (boundTextFrame(text, 0, kFurniture, "Footwear and clothing", kTextLayer, furniture, error).GetDataBase() ==
        nullptr) {
        error = "furniture: " + error;
        return UIDRef();
    }
    return setDataLevel(built, dtpKARNDocDataHolder::PAGE_TEMPLATE, error) ? built : UIDRef();
}

}  // namespace karnsample
