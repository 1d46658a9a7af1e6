/*
 * Keeps the elements in one vector, in the order they were added, and searches from the front, so
 * the first match wins.
 */
#include "host/script/ScriptInfoManager.h"

bool ScriptInfoManager::AddElement(ScriptElementInfo element) {
    // A property and a method of one class cannot share a name either; object elements skip the
    // check.
    if (element.kind != ScriptElementKind::Object && FindMember(element.ownerClass, element.name) != nullptr)
        return false;
    fElements.push_back(std::move(element));
    return true;
}

// The pointer leads into the vector, so a later AddElement may invalidate it.
const ScriptElementInfo* ScriptInfoManager::FindMember(ScriptID scriptClass, std::string_view name) const {
    for (const ScriptElementInfo& element : fElements)
        if (element.kind != ScriptElementKind::Object && element.ownerClass == scriptClass && element.name == name)
            return &element;
    return nullptr;
}

PMString ScriptInfoManager::GetElementName(ScriptID id, ScriptElementKind kind) const {
    for (const ScriptElementInfo& element : fElements)
        if (element.kind == kind && element.id == id) return PMString(element.name, false);
    return PMString(std::string_view(), false);
}
