/*
 * Turns a graphic frame that does not exist yet into a working asset frame. The base item starts
 * with null adapters, the settings go to the new-frame adapter, and creation swaps in the adapters
 * of the real frame. One flag guards creation, so an item makes at most one frame. The link parser
 * is independent of this state.
 */
#include "generic/dtpPageItemAssetNew.h"

#include "generic/dtpKARNStringUtils.h"

namespace {

const std::wstring kLinkPrefix = L"karn://";

}  // namespace

dtpPageItemAssetNew::dtpPageItemAssetNew(std::unique_ptr<dtpPageItemAssetNewHelper> newHelper)
    : dtpPageItemAsset(nullptr, nullptr), fNewHelper(std::move(newHelper)) {}

// The new-frame adapter goes first, then the asset part.
dtpPageItemAssetNew::~dtpPageItemAssetNew() {
    fNewHelper.reset();
}

bool dtpPageItemAssetNew::setLocation(const dtpLocation& location, double right, double bottom) {
    return fNewHelper && fNewHelper->setLocation(location, right, bottom);
}

bool dtpPageItemAssetNew::setLocation(const dtpPageItemText* item) {
    return fNewHelper && fNewHelper->setLocation(item);
}

bool dtpPageItemAssetNew::setDocument(dtpDocument& document) {
    return fNewHelper && fNewHelper->setDocument(document);
}

bool dtpPageItemAssetNew::setLayer(const std::wstring& layerName, bool createLayer) {
    return fNewHelper && fNewHelper->setLayer(layerName, createLayer);
}

bool dtpPageItemAssetNew::create() {
    if (fCreated || !fNewHelper) return fCreated;
    // A failure leaves the flag unset, so create can be called again.
    if (!fNewHelper->create()) return false;
    adoptCreatedFrame();
    return true;
}

void dtpPageItemAssetNew::adoptCreatedFrame() {
    fCreated = true;
    // The adapter hands out a raw pointer that the caller owns, so it is wrapped at once.
    std::unique_ptr<dtpPageItemHelper> helper(fNewHelper->getPageItemHelper());
    if (helper.get() != getPageItemHelper()) replacePageItemHelper(std::move(helper));
    std::unique_ptr<dtpPageItemAssetHelper> assetHelper(fNewHelper->getPageItemAssetHelper());
    if (assetHelper.get() != getPageItemAssetHelper()) replacePageItemAssetHelper(std::move(assetHelper));
}

bool dtpPageItemAssetNew::useTransformation(double& width, double& height, const std::wstring& link) {
    if (link.compare(0, kLinkPrefix.size(), kLinkPrefix) != 0) return false;
    std::size_t at = link.find(L'?');
    if (at == std::wstring::npos) return false;
    bool found = false;
    while (at != std::wstring::npos) {
        const std::size_t next = link.find(L'&', at + 1);
        std::wstring parameter = link.substr(at + 1, next == std::wstring::npos ? std::wstring::npos : next - at - 1);
        for (wchar_t& c : parameter) {
            if (c == L'+') c = L' ';
        }
        // Advanced before the continue below; otherwise a parameter without "=" would loop
        // forever.
        at = next;
        const std::size_t equals = parameter.rfind(L'=');
        if (equals == std::wstring::npos) continue;
        const std::wstring key = parameter.substr(0, equals);
        const std::wstring value = parameter.substr(equals + 1);
        if (key == L"width") {
            // A side the link omits keeps the caller's value: starting from 50 x 50, "width=120"
            // alone gives 120 x 50.
            width = dtpKARNStringUtils::doubleFromString(value);
            found = true;
        } else if (key == L"height") {
            height = dtpKARNStringUtils::doubleFromString(value);
            found = true;
        }
    }
    return found;
}
