#pragma once

// A node of a tree view, as the plug-ins' hierarchy adapters name it: a NodeID value owns one
// node-ID object (a NodeIDClass of the plug-in) and copies it with Clone. Node IDs are
// compared only with node IDs of the same node type; an empty NodeID is the invalid node.

#include "host/core/PMString.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class IPMStream;

class NodeIDClass {
public:
    virtual ~NodeIDClass() = default;
    virtual int32_t GetNodeType() const = 0;
    // -1, 0 or 1 against another node ID of the same node type.
    virtual int32_t Compare(const NodeIDClass* other) const = 0;
    virtual NodeIDClass* Clone() const = 0;
    virtual void Read(IPMStream* stream) = 0;
    virtual void Write(IPMStream* stream) const = 0;
    virtual PMString GetDescription() const = 0;
    // Node IDs that compare equal hash equal. The default puts every node ID of a type in one
    // bucket, which is sound but leaves a lookup to compare them one by one: a node type that
    // is shown by the thousand gives its own.
    virtual std::size_t Hash() const { return 0; }
};

class NodeID {
public:
    NodeID() = default;
    // Takes the object over.
    NodeID(NodeIDClass* adopted) : fNode(adopted) {}
    NodeID(const NodeID& other) : fNode(other.fNode ? other.fNode->Clone() : nullptr) {}
    NodeID(NodeID&&) noexcept = default;
    NodeID& operator=(const NodeID& other) {
        if (this != &other) fNode.reset(other.fNode ? other.fNode->Clone() : nullptr);
        return *this;
    }
    NodeID& operator=(NodeID&&) noexcept = default;

    bool IsValid() const { return fNode != nullptr; }
    NodeIDClass* Get() const { return fNode.get(); }
    NodeIDClass* operator->() const { return fNode.get(); }
    int32_t GetNodeType() const { return fNode ? fNode->GetNodeType() : 0; }

    // Invalid nodes first, then by node type, then as the node IDs compare.
    friend bool operator<(const NodeID& a, const NodeID& b) {
        if (!a.fNode || !b.fNode) return !a.fNode && b.fNode;
        if (a.GetNodeType() != b.GetNodeType()) return a.GetNodeType() < b.GetNodeType();
        return a.fNode->Compare(b.fNode.get()) < 0;
    }
    friend bool operator==(const NodeID& a, const NodeID& b) {
        if (!a.fNode || !b.fNode) return !a.fNode && !b.fNode;
        return a.GetNodeType() == b.GetNodeType() && a.fNode->Compare(b.fNode.get()) == 0;
    }
    // Equal node IDs hash equal: the node type mixed with the node ID's own hash.
    std::size_t Hash() const {
        if (!fNode) return 0;
        const auto type = static_cast<std::size_t>(static_cast<uint32_t>(fNode->GetNodeType()));
        return fNode->Hash() ^ (type * 0x9E3779B97F4A7C15ull);
    }

private:
    std::unique_ptr<NodeIDClass> fNode;
};

// What the host's interfaces return: a node the caller owns.
using NodeID_rv = NodeID;
inline const NodeID kInvalidNodeID;

template <>
struct std::hash<NodeID> {
    std::size_t operator()(const NodeID& node) const { return node.Hash(); }
};
