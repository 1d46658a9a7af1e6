#include "generic/ui/dtpAttrTreeModel.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpProcessSingleton.h"

#include <algorithm>
#include <utility>
#include <vector>

dtpAttrTreeModel& dtpAttrTreeModel::it() { return dtpProcessSingleton<dtpAttrTreeModel>::get(); }

void dtpAttrTreeModel::setRootNode(int childCount) {
    // The model's own consistency, nothing a user did or can mend: the log's, never an alert.
    if (contains(fRootPath))
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "root node not null when setRootNode called\n");
    if (const dtpAttrTreeNodeValue* old = findNode(fRootPath)) unindex(fRootPath, old->fAttribID.id);
    fNodes[fRootPath] = dtpAttrTreeNodeValue(dtpAttribID(), std::wstring(), dtpAttrTreeNodeValue::GROUP, childCount);
    index(fRootPath, std::wstring());
}

const std::set<dtpIntPath>* dtpAttrTreeModel::findPaths(const std::wstring& idText) const {
    auto found = fPathsByID.find(idText);
    return found == fPathsByID.end() ? nullptr : &found->second;
}

void dtpAttrTreeModel::index(const dtpIntPath& path, const std::wstring& idText) { fPathsByID[idText].insert(path); }

void dtpAttrTreeModel::unindex(const dtpIntPath& path, const std::wstring& idText) {
    auto found = fPathsByID.find(idText);
    if (found == fPathsByID.end()) return;
    found->second.erase(path);
    if (found->second.empty()) fPathsByID.erase(found);
}

const dtpAttrTreeNodeValue* dtpAttrTreeModel::findNode(const dtpIntPath& path) const {
    auto found = fNodes.find(path);
    return found == fNodes.end() ? nullptr : &found->second;
}

bool dtpAttrTreeModel::setNode(const dtpIntPath& path, const dtpAttribID& attribID, const std::wstring& name,
                               dtpAttrTreeNodeValue::NodeType type, int childCount) {
    auto found = fNodes.find(path);
    // The identifier says what a node stands for: a renamed attribute is still the one the user
    // ticked. Stored names are compared: the display name carries the identifier when the
    // preferences ask for it, and would make every refresh look like a rename.
    if (found != fNodes.end() && found->second.fAttribID.attribIDCompare(attribID) == 0 &&
        found->second.fNodeType == type) {
        bool changed = false;
        if (found->second.getStoredName() != name) {
            found->second.fName = name;
            changed = true;
        }
        if (childCount != -1 && found->second.fChildCount != childCount) {
            found->second.fChildCount = childCount;
            changed = true;
        }
        return changed;
    }
    dtpAttrTreeNodeValue value(attribID, name, type, childCount == -1 ? 0 : childCount);
    if (!path.empty()) {
        const dtpAttrTreeNodeValue* parent = findNode(path.getParent());
        if (parent && parent->fCheckState == dtpAttrTreeNodeValue::CHECKED) value.fCheckState = dtpAttrTreeNodeValue::CHECKED;
    }
    if (found != fNodes.end()) {
        // What lay below a node of another identifier was that node's: its metadata, its
        // loaded groups. Left behind, it would be found by identifier though nothing shows it.
        if (found->second.fAttribID.attribIDCompare(attribID) != 0) eraseBelow(path);
        unindex(path, found->second.fAttribID.id);
    }
    index(path, attribID.id);
    fNodes[path] = value;
    return true;
}

void dtpAttrTreeModel::arrangeChildren(const dtpIntPath& path, const std::vector<int>& from) {
    auto node = fNodes.find(path);
    if (node == fNodes.end()) return;
    const std::size_t level = path.size();
    // Everything below the node is one range in path order: taken out whole, and each node that
    // stays put back under its new index. The cost is that of the subtree, as a reload's is.
    auto first = fNodes.upper_bound(path);
    auto last = first;
    int oldCount = 0;
    while (last != fNodes.end() && last->first.size() > level &&
           std::equal(path.indices().begin(), path.indices().end(), last->first.indices().begin())) {
        oldCount = std::max(oldCount, last->first[level] + 1);
        ++last;
    }
    std::vector<int> to(static_cast<std::size_t>(oldCount), -1);
    for (std::size_t index = 0; index < from.size(); ++index)
        if (from[index] >= 0 && from[index] < oldCount) to[static_cast<std::size_t>(from[index])] = static_cast<int>(index);
    std::vector<std::pair<dtpIntPath, dtpAttrTreeNodeValue>> kept;
    for (auto moving = first; moving != last; ++moving) {
        unindex(moving->first, moving->second.fAttribID.id);
        const int target = to[static_cast<std::size_t>(moving->first[level])];
        if (target < 0) continue;
        std::vector<std::int32_t> indices = moving->first.indices();
        indices[level] = target;
        kept.emplace_back(dtpIntPath(std::move(indices)), std::move(moving->second));
    }
    fNodes.erase(first, last);
    for (auto& [moved, value] : kept) {
        index(moved, value.fAttribID.id);
        fNodes.emplace(std::move(moved), std::move(value));
    }
    fNodes.at(path).fChildCount = static_cast<std::int32_t>(from.size());
}

void dtpAttrTreeModel::deleteChild(const dtpIntPath& path) {
    auto found = fNodes.find(path);
    if (found == fNodes.end()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "delete called for invalid key\n");
        return;
    }
    if (!path.empty()) {
        auto parent = fNodes.find(path.getParent());
        if (parent != fNodes.end()) --parent->second.fChildCount;
    }
    eraseBelow(path);
    unindex(path, found->second.fAttribID.id);
    fNodes.erase(found);
}

void dtpAttrTreeModel::eraseBelow(const dtpIntPath& path) {
    // Everything below a node follows it in path order: one range, whatever the child counts say.
    auto first = fNodes.upper_bound(path);
    auto last = first;
    while (last != fNodes.end() && last->first.size() > path.size() &&
           std::equal(path.indices().begin(), path.indices().end(), last->first.indices().begin()))
        ++last;
    for (auto gone = first; gone != last; ++gone) unindex(gone->first, gone->second.fAttribID.id);
    fNodes.erase(first, last);
}

bool dtpAttrTreeModel::isRoot(const dtpIntPath& path) const {
    return contains(path) && contains(fRootPath) && path == fRootPath;
}
