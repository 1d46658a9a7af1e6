/*
 * Gives path-addressed node IDs their order, their text for the trace and their stream form. From
 * turns a host node value back into this class, and the comparator relies on it for both operands.
 * Compare and the comparator keep the same order, so sorted containers and the host agree.
 */
#include "indesign/uiCode/inKARNUIIntNodeID.h"

#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/core/IPMStream.h"

#include <string>

namespace {
std::string narrow(const PMString& text) {
    std::string out;
    for (char ch : text.GetPlatformString()) out += ch;
    return out;
}
}  // namespace

const inKARNUIIntNodeID* inKARNUIIntNodeID::From(const NodeID& node) {
    if (!node.IsValid() || node.GetNodeType() != kinKARNUIIntNodeIDType)
        return nullptr;
    // A matching type number does not prove the class, so the cast checks it too; a mismatch ends
    // in null like an invalid node.
    return dynamic_cast<const inKARNUIIntNodeID*>(node.Get());
}

int32_t inKARNUIIntNodeID::Compare(const NodeIDClass* theNodeID) const {
    if (!theNodeID) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "theNodeID");
        return 0;
    }
    DTP_TRACE_FLOW("inKARNUI::inKARNUIIntNodeID", "Compare 'this': %s with: %s\n", narrow(GetDescription()).c_str(),
                   narrow(theNodeID->GetDescription()).c_str());
    // The host compares node IDs of one node type only; anything else is not ours to order.
    const auto* other = dynamic_cast<const inKARNUIIntNodeID*>(theNodeID);
    if (!other) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "theNodeID");
        return 0;
    }
    // Nodes of different trees never compare equal, even on the same path.
    if (fTreeType != other->fTreeType)
        return fTreeType < other->fTreeType ? -1 : 1;
    return fPath.compare(other->fPath);
}

PMString inKARNUIIntNodeID::GetDescription() const {
    std::string text = "inKARNUIIntNodeID - tree type: " + std::to_string(fTreeType) + " Path: ";
    for (int32_t index : fPath.indices()) text += std::to_string(index) + ", ";
    return PMString(text.c_str());
}

void inKARNUIIntNodeID::ReadWrite(IPMStream* stream) {
    if (!stream)
        return;
    const bool reading = stream->IsReading();
    // The path is emptied before its size is taken, so reading starts from count 0 and takes the
    // count from the stream. Writing {3, 1} sends 2, 3, 1. A count of zero or less leaves the path
    // empty.
    if (reading)
        fPath.clear();
    int32_t count = dtpKARNUtils::asInt32(fPath.size());
    stream->XferInt32(count);
    for (int32_t i = 0; i < count; ++i) {
        // While reading, -1 is only a placeholder for the transfer to replace.
        int32_t value = !reading && static_cast<size_t>(i) < fPath.size() ? fPath[i] : -1;
        stream->XferInt32(value);
        if (reading) {
            // A stream that ends before its count (damaged, or a hostile count) adds nothing
            // it did not hold, and the loop stops instead of running up to the count.
            if (stream->GetStreamState() != kStreamStateGood)
                break;
            fPath.push_back(value);
        }
    }
}

bool inKARNUIIntNodeID::inKARNUIIntNodeIDCompare::operator()(const NodeID& a, const NodeID& b) const {
    const inKARNUIIntNodeID* nodeA = From(a);
    if (!nodeA) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeA");
        return false;
    }
    const inKARNUIIntNodeID* nodeB = From(b);
    if (!nodeB) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeB");
        return false;
    }
    if (nodeA->fTreeType != nodeB->fTreeType)
        return nodeA->fTreeType < nodeB->fTreeType;
    // Strictly less: equal nodes give false both ways round, as ordered containers require.
    return nodeA->fPath.compare(nodeB->fPath) < 0;
}
