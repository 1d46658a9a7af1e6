#pragma once

// The address of a node in one of the user interface's trees: the child index at each level
// from the root down; the root is the empty path. Paths order depth first (a parent before
// its descendants, siblings by index), which is the order the tree models keep their nodes in.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class dtpIntPath {
public:
    dtpIntPath() = default;
    explicit dtpIntPath(std::vector<std::int32_t> indices) : fIndices(std::move(indices)) {}
    dtpIntPath(const dtpIntPath&) = default;
    dtpIntPath& operator=(const dtpIntPath&) = default;

    // -1, 0 or 1: the depth-first order of the two nodes.
    int compare(const dtpIntPath& other) const;
    bool operator<(const dtpIntPath& other) const { return compare(other) < 0; }
    bool operator==(const dtpIntPath& other) const { return fIndices == other.fIndices; }
    // Equal paths hash equal; siblings and levels spread apart.
    std::size_t hash() const {
        std::size_t value = fIndices.size();
        for (std::int32_t index : fIndices)
            value = (value ^ static_cast<std::uint32_t>(index)) * 0x100000001B3ull;
        return value;
    }

    // Only for a path that is not the root: callers test for the root first.
    dtpIntPath getParent() const;
    dtpIntPath getChild(std::int32_t index) const;

    // The indices joined by ", "; empty for the root.
    std::string toString() const;

    bool empty() const { return fIndices.empty(); }
    std::size_t size() const { return fIndices.size(); }
    std::int32_t operator[](std::size_t level) const { return fIndices[level]; }
    std::int32_t back() const { return fIndices.back(); }
    void push_back(std::int32_t index) { fIndices.push_back(index); }
    void clear() { fIndices.clear(); }
    const std::vector<std::int32_t>& indices() const { return fIndices; }

private:
    std::vector<std::int32_t> fIndices;
};
