#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/core/InterfacePtr.h"
#include "host/core/PMString.h"
#include "host/script/IScript.h"

#include <variant>
#include <vector>

class ScriptData;
using ScriptListData = std::vector<ScriptData>;

// One value passed between scripts and providers: text, boolean, real, list, script object
// or none. A getter of another kind than the value's answers kFailure and leaves its output.
class ScriptData {
public:
    enum class Kind { None, Text, Boolean, Real, List, Object };

    ScriptData() = default;

    Kind GetKind() const { return static_cast<Kind>(fValue.index()); }
    bool IsNone() const { return GetKind() == Kind::None; }

    void SetPMString(const PMString& text) { fValue = text; }
    void SetBoolean(bool value) { fValue = value; }
    void SetReal(double value) { fValue = value; }
    void SetList(const ScriptListData& list) { fValue = list; }
    // A null object is the none value.
    void SetObject(IScript* object);
    void Clear() { fValue = std::monostate(); }

    ErrorCode GetPMString(PMString& text) const;
    ErrorCode GetBoolean(bool& value) const;
    ErrorCode GetReal(double& value) const;
    ErrorCode GetList(ScriptListData& list) const;
    // The object with a reference for the caller.
    ErrorCode GetObject(IScript*& object) const;

private:
    std::variant<std::monostate, PMString, bool, double, ScriptListData, InterfacePtr<IScript>> fValue;
};
