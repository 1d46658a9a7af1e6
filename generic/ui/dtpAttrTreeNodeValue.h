#pragma once

// The value the attribute tree keeps for one node: what it stands for, its stored name, how
// many children the model holds below it, and its check box.

#include "generic/dtpAttribID.h"

#include <cstdint>
#include <string>

class dtpAttrTreeNodeValue {
public:
    enum NodeType : std::int32_t { GROUP = 0, ATTRIBUTE = 1 };
    enum CheckState : std::int32_t { UNCHECKED = 0, CHECKED = 1, MIXED = 2 };

    dtpAttrTreeNodeValue() = default;
    dtpAttrTreeNodeValue(const dtpAttribID& attribID, const std::wstring& name, NodeType type, int childCount)
        : fAttribID(attribID), fName(name), fChildCount(childCount), fNodeType(type) {}

    // The stored name, followed by " [id]" while the preferences ask for identifiers after
    // names. Only for showing: comparisons with server names use getStoredName.
    std::wstring getNodeName() const;
    const std::wstring& getStoredName() const { return fName; }

    dtpAttribID fAttribID;
    std::wstring fName;
    std::int32_t fChildCount = 0;
    NodeType fNodeType = GROUP;
    std::int32_t fCheckState = UNCHECKED;
    bool fCheckBoxEnabled = true;
};
