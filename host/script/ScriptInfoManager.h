#pragma once

#include "host/core/PMString.h"
#include "host/core/TypedID.h"
#include "host/script/ScriptIDs.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class ScriptElementKind : int32_t { Object = 1, Property = 2, Parameter = 3, Method = 4 };

struct ScriptParameterInfo {
    ScriptID id;
    std::string name;
    bool optional = false;
};

// One element of the scripting vocabulary: an object class, a property or a method of a
// class, with its script-visible name and the provider (by implementation) that answers it.
// A method's parameters are listed in the order scripts pass them.
struct ScriptElementInfo {
    ScriptID id;
    std::string name;
    ScriptElementKind kind = ScriptElementKind::Property;
    ScriptID ownerClass;
    ImplementationID provider;
    std::vector<ScriptParameterInfo> parameters;
};

// The script-info table: what plug-ins registered, looked up by class and name for scripts
// and by ID for the providers.
class ScriptInfoManager {
public:
    // False, and nothing added, when the class already has a member of that name.
    bool AddElement(ScriptElementInfo element);

    // The property or method of that name of the class; null when there is none.
    const ScriptElementInfo* FindMember(ScriptID scriptClass, std::string_view name) const;
    // The name of the first element of the kind with the ID; empty when there is none.
    PMString GetElementName(ScriptID id, ScriptElementKind kind) const;
    const std::vector<ScriptElementInfo>& GetElements() const { return fElements; }

private:
    std::vector<ScriptElementInfo> fElements;
};
