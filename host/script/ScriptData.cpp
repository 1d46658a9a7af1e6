#include "host/script/ScriptData.h"

#include "host/script/IScript.h"

void ScriptData::SetObject(IScript* object) {
    if (object == nullptr) {
        Clear();
        return;
    }
    object->AddRef();
    fValue = InterfacePtr<IScript>(object);
}

ErrorCode ScriptData::GetPMString(PMString& text) const {
    const auto* held = std::get_if<PMString>(&fValue);
    if (held == nullptr) return kFailure;
    text = *held;
    return kSuccess;
}

ErrorCode ScriptData::GetBoolean(bool& value) const {
    const auto* held = std::get_if<bool>(&fValue);
    if (held == nullptr) return kFailure;
    value = *held;
    return kSuccess;
}

ErrorCode ScriptData::GetReal(double& value) const {
    const auto* held = std::get_if<double>(&fValue);
    if (held == nullptr) return kFailure;
    value = *held;
    return kSuccess;
}

ErrorCode ScriptData::GetList(ScriptListData& list) const {
    const auto* held = std::get_if<ScriptListData>(&fValue);
    if (held == nullptr) return kFailure;
    list = *held;
    return kSuccess;
}

ErrorCode ScriptData::GetObject(IScript*& object) const {
    const auto* held = std::get_if<InterfacePtr<IScript>>(&fValue);
    if (held == nullptr || held->get() == nullptr) return kFailure;
    object = held->get();
    object->AddRef();
    return kSuccess;
}
