#pragma once

// The host node ID of every tree the plug-in addresses by path: the path and the tree it
// belongs to. The host keeps these in its NodeID values, compares, copies and streams them.

#include "generic/ui/dtpIntPath.h"
#include "host/ui/NodeID.h"

#include <cstdint>

inline constexpr int32_t kinKARNUIIntNodeIDType = 0xa7b11;

class inKARNUIIntNodeID : public NodeIDClass {
public:
    inKARNUIIntNodeID(int32_t treeType, dtpIntPath path) : fPath(std::move(path)), fTreeType(treeType) {}
    ~inKARNUIIntNodeID() override = default;

    // A host node value owning a new node ID of the tree at the path.
    static NodeID_rv Create(int32_t treeType, const dtpIntPath& path) {
        return NodeID(new inKARNUIIntNodeID(treeType, path));
    }
    // The int node ID the value holds; null for the invalid node or a foreign one.
    static const inKARNUIIntNodeID* From(const NodeID& node);

    int32_t GetNodeType() const override { return kinKARNUIIntNodeIDType; }
    int32_t Compare(const NodeIDClass* other) const override;
    // Equal as Compare finds them: the same tree type and path.
    std::size_t Hash() const override { return fPath.hash() ^ static_cast<uint32_t>(fTreeType); }
    NodeIDClass* Clone() const override { return new inKARNUIIntNodeID(fTreeType, fPath); }
    void Read(IPMStream* stream) override { ReadWrite(stream); }
    void Write(IPMStream* stream) const override { const_cast<inKARNUIIntNodeID*>(this)->ReadWrite(stream); }
    PMString GetDescription() const override;
    // One layout for both directions: the count, then each index, as 32-bit integers. The
    // tree type is not streamed.
    virtual void ReadWrite(IPMStream* stream);

    NodeID_rv getParent() const { return Create(fTreeType, fPath.getParent()); }
    NodeID_rv getChild(int32_t index) const { return NodeID(new inKARNUIIntNodeID(fTreeType, fPath.getChild(index))); }

    const dtpIntPath& getPath() const { return fPath; }
    int32_t getTreeType() const { return fTreeType; }

    // Orders host node values holding int node IDs: by tree type, then depth first by path.
    struct inKARNUIIntNodeIDCompare {
        bool operator()(const NodeID& a, const NodeID& b) const;
    };

private:
    dtpIntPath fPath;
    int32_t fTreeType;
};
