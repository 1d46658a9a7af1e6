/*
 * Setters answer false without an adapter and otherwise pass on its answer. The frame is made by
 * create(), which then swaps the inherited page item and text adapters for those of the new frame.
 */
#include "generic/dtpPageItemTextNew.h"

dtpPageItemTextNew::dtpPageItemTextNew(std::unique_ptr<dtpPageItemTextNewHelper> newHelper)
    : fNewHelper(std::move(newHelper)) {}

// The new-frame adapter goes first, then the text part.
dtpPageItemTextNew::~dtpPageItemTextNew() {
    fNewHelper.reset();
}

bool dtpPageItemTextNew::setLocation(const dtpLocation& location, double right, double bottom) {
    return fNewHelper && fNewHelper->setLocation(location, right, bottom);
}

bool dtpPageItemTextNew::setLocation(const dtpPageItemText* item) {
    return fNewHelper && fNewHelper->setLocation(item);
}

bool dtpPageItemTextNew::setDocument(dtpDocument& document) {
    return fNewHelper && fNewHelper->setDocument(document);
}

bool dtpPageItemTextNew::setLayer(const std::wstring& layerName, bool createLayer) {
    return fNewHelper && fNewHelper->setLayer(layerName, createLayer);
}

bool dtpPageItemTextNew::create() {
    if (fCreated || !fNewHelper) return fCreated;
    if (!fNewHelper->create()) return false;
    // Set only after the host succeeded, so a failed creation can be tried again, while a later
    // call answers true without making a second frame.
    fCreated = true;
    std::unique_ptr<dtpPageItemHelper> helper(fNewHelper->getPageItemHelper());
    // The returned adapter belongs to this item; two nulls compare equal and swap nothing.
    if (helper.get() != getPageItemHelper()) replacePageItemHelper(std::move(helper));
    std::unique_ptr<dtpPageItemTextHelper> textHelper(fNewHelper->getPageItemTextHelper());
    if (textHelper.get() != getPageItemTextHelper()) replacePageItemTextHelper(std::move(textHelper));
    return true;
}
