/*
 * Getters match the held type exactly and write their output only on success. A held object is
 * reference counted, so the value keeps it alive.
 */
#include "host/script/ScriptData.h"

#include "host/script/IScript.h"

void ScriptData::SetObject(IScript* object) {
    if (object == nullptr) {
        Clear();
        return;
    }
    // The InterfacePtr takes over this reference; without it, the caller's own would be used up.
    object->AddRef();
    fValue = InterfacePtr<IScript>(object);
}

namespace {

template <class Value, class Variant>
ErrorCode copyHeld(const Variant& held, Value& out) {
    // Nothing is converted: a real 1.0 asked for as a boolean gives kFailure.
    const auto* value = std::get_if<Value>(&held);
    if (value == nullptr) return kFailure;
    out = *value;
    return kSuccess;
}

}  // namespace

ErrorCode ScriptData::GetPMString(PMString& text) const {
    return copyHeld(fValue, text);
}

ErrorCode ScriptData::GetBoolean(bool& value) const {
    return copyHeld(fValue, value);
}

ErrorCode ScriptData::GetReal(double& value) const {
    return copyHeld(fValue, value);
}

ErrorCode ScriptData::GetList(ScriptListData& list) const {
    return copyHeld(fValue, list);
}

ErrorCode ScriptData::GetObject(IScript*& object) const {
    const auto* held = std::get_if<InterfacePtr<IScript>>(&fValue);
    if (held == nullptr || held->get() == nullptr) return kFailure;
    object = held->get();
    object->AddRef();
    return kSuccess;
}
