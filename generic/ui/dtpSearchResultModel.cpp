/*
 * Gives the process its one search state, resets the mode and search base before a search, and
 * reads result texts by index.
 */
#include "generic/ui/dtpSearchResultModel.h"

#include "generic/dtpProcessSingleton.h"

dtpSearchResultModel* dtpSearchResultModel::it() { return &dtpProcessSingleton<dtpSearchResultModel>::get(); }

dtpSearchResultModel::~dtpSearchResultModel() {
    while (!fResultItems.empty()) {
        delete fResultItems.back();
        fResultItems.pop_back();
    }
}

void dtpSearchResultModel::initTypeAheadSearch(bool attributeMode) {
    fAttributeMode = attributeMode;
    fSearchBelow = dtpKARNObjectRef();
}

std::wstring dtpSearchResultModel::getResultString(std::uint64_t index) const {
    // A null slot answers an empty text just as an index past the end does.
    if (index >= fResultItems.size() || fResultItems[index] == nullptr) return {};
    return fResultItems[index]->getDisplayString();
}
