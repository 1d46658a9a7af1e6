/*
 * Sets up what the script runs of a session share: the member table, the script manager, the
 * providers and the heap. The table is filled on construction, while the heap and each provider
 * are made on first request and then kept. Runners call back into this object for the heap and the
 * manager, and the destructor takes the parts down in a fixed order.
 */
#include "host/script/ScriptEngineUtils.h"

#include "host/core/HostObject.h"
#include "host/core/ObjectModel.h"
#include "host/script/DuktapeScriptRunner.h"
#include "host/script/IScriptProvider.h"
#include "host/script/IScriptRequestData.h"

#include <filesystem>

namespace {

void addHostMembers(ScriptInfoManager& table) {
    struct Member {
        ScriptID id;
        const char* name;
        ScriptID owner;
    };
    // Lookup goes by exact class, so a member shared by several classes needs a row for each: "id"
    // has three rows with one ID.
    static const Member kMembers[] = {
        {kActiveDocumentProperty, "activeDocument", kApplicationScriptClass},
        {kDocumentsProperty, "documents", kApplicationScriptClass},
        {kPagesProperty, "pages", kDocumentScriptClass},
        {kAllPageItemsProperty, "allPageItems", kDocumentScriptClass},
        {kAllPageItemsProperty, "allPageItems", kPageScriptClass},
        {kIDProperty, "id", kDocumentScriptClass},
        {kIDProperty, "id", kPageScriptClass},
        {kIDProperty, "id", kPageItemScriptClass},
        {kNameProperty, "name", kDocumentScriptClass},
        {kNameProperty, "name", kPageScriptClass},
        {kNameProperty, "name", kPageItemScriptClass},
    };
    for (const Member& member : kMembers)
        table.AddElement({member.id, member.name, ScriptElementKind::Property, member.owner, kHostScriptProviderImpl, {}});
}

}  // namespace

ScriptEngineUtils::ScriptEngineUtils(HostObject& owner) : ScriptUtilsImpl(owner) {
    addHostMembers(fTable);
    AddScriptManager(&fManager);
}

ScriptEngineUtils::~ScriptEngineUtils() {
    // Finalizers the heap still runs as it goes find no run, and call no provider.
    fHeap.reset();
    // The manager was registered by address, so it is removed before the member is destroyed.
    RemoveScriptManager(&fManager);
    // Providers were built on the home object, so they go before its reference is released.
    fProviders.clear();
    if (fProviderHome != nullptr) fProviderHome->Release();
}

void ScriptEngineUtils::ProviderDeleter::operator()(IScriptProvider* provider) const {
    delete provider;
}

IScriptRunner* ScriptEngineUtils::QueryScriptRunner(const IDFile& file) const {
    const std::string extension = std::filesystem::path(file.GetPath()).extension().string();
    // The comparison is case-sensitive: "a.jsx" gets a runner, "a.JSX" gets null.
    if (extension != ".jsx" && extension != ".jsxbin") return nullptr;
    return new DuktapeScriptRunner(const_cast<ScriptEngineUtils&>(*this));
}

const ScriptInfoManager* ScriptEngineUtils::GetScriptInfoManager(const IScriptRequestData* request) const {
    return request != nullptr ? request->GetScriptInfoContext() : nullptr;
}

// The map owns the provider, so callers get a borrowed pointer. A failure is not remembered: the
// same ID is tried again at the next call.
IScriptProvider* ScriptEngineUtils::GetProvider(ImplementationID impl) {
    const auto found = fProviders.find(impl);
    if (found != fProviders.end()) return found->second.get();
    const ObjectModel& model = GetHostObject()->GetObjectModel();
    if (fProviderHome == nullptr) {
        fProviderHome = new HostObject(model, kScriptProviderHomeClass);
        fProviderHome->AddRef();
    }
    IPMUnknown* made = model.NewImplementation(impl, *fProviderHome);
    auto* provider = dynamic_cast<IScriptProvider*>(made);
    // The cast also gives null for a null pointer, and deleting null does nothing, so both
    // failures end here.
    if (provider == nullptr) {
        delete made;
        return nullptr;
    }
    fProviders.emplace(impl, std::unique_ptr<IScriptProvider, ProviderDeleter>(provider));
    return provider;
}

DuktapeHeap& ScriptEngineUtils::GetHeap() {
    if (!fHeap) fHeap = std::make_unique<DuktapeHeap>();
    return *fHeap;
}
