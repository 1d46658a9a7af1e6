/*
 * Looks up catalogue records by id and lets a group of changes be taken back. Objects sit in a
 * vector in catalogue order, with a map from id to position beside it; the other record kinds are
 * searched linearly. Between beginUndo and undo or endUndo, the finds that hand out a changeable
 * object or task first copy it, so undo can restore the copies and cut off what was appended.
 */
#include "tools/karn-sim/CatalogueModel.h"

#include <algorithm>

namespace karnsim {

namespace {

// The first match wins when ids repeat. The pointer goes into the vector, so growing the vector
// can invalidate it.
template <class T>
T* findById(std::vector<T>& items, std::string_view id)
{
    auto it = std::find_if(items.begin(), items.end(), [&](const T& item) { return item.id == id; });
    return it == items.end() ? nullptr : &*it;
}

template <class T>
const T* findById(const std::vector<T>& items, std::string_view id)
{
    auto it = std::find_if(items.begin(), items.end(), [&](const T& item) { return item.id == id; });
    return it == items.end() ? nullptr : &*it;
}

}  // namespace

const CatalogueObject* Catalogue::findObject(std::string_view id) const
{
    auto it = fObjectIndex.find(id);
    return it == fObjectIndex.end() ? nullptr : &fObjects[it->second];
}

CatalogueObject* Catalogue::findObject(std::string_view id)
{
    auto it = fObjectIndex.find(id);
    if (it == fObjectIndex.end()) {
        return nullptr;
    }
    // The copy must be taken before the pointer leaves, as edits made through it are not seen
    // here.
    keepForUndo(it->second);
    return &fObjects[it->second];
}

void Catalogue::keepForUndo(size_t objectIndex)
{
    // Only the first copy counts, since a later one would hold half-made changes. With objectCount
    // 3, an object added at position 3 is not copied because undo removes it.
    if (fUndo.on && objectIndex < fUndo.objectCount && fUndo.objects.count(objectIndex) == 0) {
        fUndo.objects.emplace(objectIndex, fObjects[objectIndex]);
    }
}

void Catalogue::beginUndo()
{
    fUndo = Undo{};
    fUndo.on = true;
    fUndo.objectCount = fObjects.size();
    fUndo.taskCount = tasks.size();
}

void Catalogue::undo()
{
    if (!fUndo.on) {
        return;
    }
    // The ids are read from the added objects, so their index entries must go before the resize
    // destroys them.
    for (size_t i = fUndo.objectCount; i < fObjects.size(); ++i) {
        fObjectIndex.erase(fObjects[i].id);
    }
    fObjects.resize(fUndo.objectCount);
    for (auto& [index, object] : fUndo.objects) {
        fObjects[index] = std::move(object);
    }
    if (tasks.size() > fUndo.taskCount) {
        tasks.erase(tasks.begin() + static_cast<std::ptrdiff_t>(fUndo.taskCount), tasks.end());
    }
    for (auto& [index, task] : fUndo.tasks) {
        // The task list is public and may have become shorter since the copy was made.
        if (index < tasks.size()) {
            tasks[index] = std::move(task);
        }
    }
    // This drops every change not yet taken, including those noted before beginUndo.
    fChanges = Changes{};
    fUndo = Undo{};
}

void Catalogue::endUndo() { fUndo = Undo{}; }

bool Catalogue::addObject(CatalogueObject object)
{
    if (fObjectIndex.count(object.id) != 0) {
        return false;
    }
    // The size before the append is the new object's position, and the id must be read before the
    // object is moved.
    fObjectIndex.emplace(object.id, fObjects.size());
    fObjects.push_back(std::move(object));
    return true;
}

bool Catalogue::replaceObject(CatalogueObject object)
{
    auto it = fObjectIndex.find(object.id);
    if (it == fObjectIndex.end()) {
        return false;
    }
    keepForUndo(it->second);
    // The id is the same, so the index entry stays valid.
    fObjects[it->second] = std::move(object);
    return true;
}

std::vector<const CatalogueObject*> Catalogue::parentsOf(std::string_view id) const
{
    std::vector<const CatalogueObject*> parents;
    for (const CatalogueObject& object : fObjects) {
        for (const ChildLink& child : object.children) {
            if (child.id == id) {
                parents.push_back(&object);
                // A parent that lists the child twice is still returned once.
                break;
            }
        }
    }
    return parents;
}

const User* Catalogue::findUser(std::string_view name) const
{
    auto it = std::find_if(users.begin(), users.end(), [&](const User& user) { return user.name == name; });
    return it == users.end() ? nullptr : &*it;
}

const ObjectType* Catalogue::findObjectType(std::string_view id) const { return findById(objectTypes, id); }
const UserType* Catalogue::findUserType(std::string_view id) const { return findById(userTypes, id); }
const Attribute* Catalogue::findAttribute(std::string_view id) const { return findById(attributes, id); }
Attribute* Catalogue::findAttribute(std::string_view id) { return findById(attributes, id); }
const Version* Catalogue::findVersion(std::string_view id) const { return findById(versions, id); }
Task* Catalogue::findTask(std::string_view id)
{
    Task* task = findById(tasks, id);
    if (task != nullptr && fUndo.on) {
        // The pointer's distance from the start of the vector gives the position that undo uses as
        // its key.
        const size_t index = static_cast<size_t>(task - tasks.data());
        if (index < fUndo.taskCount && fUndo.tasks.count(index) == 0) {
            fUndo.tasks.emplace(index, *task);
        }
    }
    return task;
}
const Task* Catalogue::findTask(std::string_view id) const { return findById(tasks, id); }

}  // namespace karnsim
