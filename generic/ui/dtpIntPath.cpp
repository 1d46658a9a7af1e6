/*
 * Implements ordering, navigation and printing of node paths; each method works on the index
 * vector alone, and parent and child are returned as new paths.
 */
#include "generic/ui/dtpIntPath.h"
#include <algorithm>
#include <utility>

int dtpIntPath::compare(const dtpIntPath& other) const {
    const std::size_t common = std::min(fIndices.size(), other.fIndices.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (fIndices[i] != other.fIndices[i])
            return fIndices[i] < other.fIndices[i] ? -1 : 1;
    }
    // One path is now a prefix of the other, so the ancestor sorts first: {1, 2} comes before {1,
    // 2, 0}.
    if (fIndices.size() == other.fIndices.size())
        return 0;
    return fIndices.size() < other.fIndices.size() ? -1 : 1;
}

dtpIntPath dtpIntPath::getParent() const {
    dtpIntPath parent(*this);
    // The root has no index to drop, and pop_back on an empty vector is undefined.
    if (!parent.fIndices.empty())
        parent.fIndices.pop_back();
    return parent;
}

dtpIntPath dtpIntPath::getChild(std::int32_t index) const {
    // Sized for the added level at once: a copy would be full and grow again.
    std::vector<std::int32_t> indices;
    indices.reserve(fIndices.size() + 1);
    indices.assign(fIndices.begin(), fIndices.end());
    indices.push_back(index);
    return dtpIntPath(std::move(indices));
}

std::string dtpIntPath::toString() const {
    std::string text;
    for (std::size_t i = 0; i < fIndices.size(); ++i) {
        if (i)
            text += ", ";
        text += std::to_string(fIndices[i]);
    }
    return text;
}
