#pragma once

// The structure tree as far as it was ever fetched, whatever the display preferences: every
// node's path mapped to its value, depth first. It also keeps the requests of what is placed
// in the front document, indexed by object, against which nodes are marked as mounted.

#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/ui/dtpIntPath.h"
#include "generic/ui/dtpNodeValue.h"

#include <cstdint>
#include <map>
#include <vector>

template <class T>
class dtpProcessSingleton;

class dtpTreeModel {
public:
    static dtpTreeModel* it();

    dtpTreeModel(const dtpTreeModel&) = delete;
    dtpTreeModel& operator=(const dtpTreeModel&) = delete;
    ~dtpTreeModel();

    // False (and traced) for every path while the model is empty.
    bool isValid(const dtpIntPath& path) const;
    // The node at path; null (and traced as isValid does) when there is none.
    const dtpNodeValue* findNode(const dtpIntPath& path) const;
    // Only for a valid path.
    const dtpNodeValue& getNodeData(const dtpIntPath& path) const { return nodes.find(path)->second; }
    dtpNodeValue& getNodeData(const dtpIntPath& path) { return nodes.find(path)->second; }
    bool isRoot(const dtpIntPath& path) const;
    void setRootNode(std::int32_t childCount);
    // Removes the node with its whole subtree; the parent counts one child less.
    void deleteChild(const dtpIntPath& path);
    // Removes everything below the node and keeps the node.
    void deleteDescendants(const dtpIntPath& path);
    // The first node after the one at node that is not below it.
    std::map<dtpIntPath, dtpNodeValue>::const_iterator subtreeEnd(
        std::map<dtpIntPath, dtpNodeValue>::const_iterator node) const;
    // The objects from the root down to the node, each once.
    void getPath(std::vector<dtpKARNObjectRef>& refs, const dtpIntPath& path) const;
    // Has the names of the node's attribute-value children fetched in one request.
    void cacheAttributeNames(const dtpIntPath& path) const;
    bool isMounted(const dtpNodeValue& node) const;

    // Replaces the placed items' requests and their index.
    void setMountedItems(const std::vector<dtpObjectDetailRequest>& requests);
    const std::vector<dtpObjectDetailRequest>& getMountedItems() const { return mountedItems; }

    const dtpIntPath rootPath{};
    std::map<dtpIntPath, dtpNodeValue> nodes;
    bool markMountedItems = false;

private:
    friend class dtpProcessSingleton<dtpTreeModel>;
    dtpTreeModel() = default;

    bool requestMarks(const dtpObjectDetailRequest& request, const dtpNodeValue& node) const;

    std::vector<dtpObjectDetailRequest> mountedItems;
    // Request positions by the object they read: a node asks only the requests of its object.
    std::multimap<dtpKARNObjectRef, std::size_t> mountedIndex;
};
