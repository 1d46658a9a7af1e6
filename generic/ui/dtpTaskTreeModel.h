#pragma once

// The task panel's tree: the root, one group per publication below it, the tasks of that
// publication below each group. Children are numbered in the order they were added.

#include "generic/dtpTaskInfo.h"
#include "generic/ui/dtpIntPath.h"

#include <cstdint>
#include <map>
#include <string>

template <class T>
class dtpProcessSingleton;

class dtpTaskTreeNodeValue {
public:
    enum Type { Root = 0, Group = 1, Task = 2 };

    dtpTaskTreeNodeValue() = default;
    dtpTaskTreeNodeValue(const dtpTaskInfo& taskInfo, const std::wstring& taskName, const std::wstring& taskDescription,
                         const std::wstring& groupName)
        : type(Task), name(groupName), task(taskInfo), taskName(taskName), description(taskDescription) {}
    static dtpTaskTreeNodeValue group(const std::wstring& publicationName) {
        dtpTaskTreeNodeValue value;
        value.type = Group;
        value.name = publicationName;
        return value;
    }

    std::int32_t type = Root;
    std::int32_t childCount = 0;
    // A group's publication; for a task, the publication it was grouped under.
    std::wstring name;
    dtpTaskInfo task;
    std::wstring taskName;
    std::wstring description;
    // "free/all", counted when first asked for and kept until the tree is rebuilt.
    std::wstring summary;
};

class dtpTaskTreeModel : public std::map<dtpIntPath, dtpTaskTreeNodeValue> {
public:
    static dtpTaskTreeModel& it();

    // The default value for a path not in the tree.
    dtpTaskTreeNodeValue getNodeData(const dtpIntPath& path) const;
    bool isRoot(const dtpIntPath& path) const;
    const dtpIntPath& getRootPath() const { return fRootPath; }
    void setRootNode();
    // The child's path; the empty path, reported, when the parent is not in the tree.
    dtpIntPath addChild(const dtpIntPath& parent, const dtpTaskTreeNodeValue& value);

private:
    friend class dtpProcessSingleton<dtpTaskTreeModel>;
    dtpTaskTreeModel() = default;

    const dtpIntPath fRootPath{};
};
