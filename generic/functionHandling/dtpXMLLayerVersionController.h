#pragma once

template <class T>
class dtpProcessSingleton;

// The "layerMapping" document action: reports which server version each document layer
// carries and, asked to apply, moves layers to other versions through the document's layer
// action. It answers the layer version questions from the document of the running action
// (held only while it runs) and from the server.

#include "generic/functionHandling/dtpLayerVersionInit.h"

#include <string>

class dtpDocument;
class dtpXMLElement;

class dtpXMLLayerVersionController : public dtpLayerVersionInit {
public:
    static dtpXMLLayerVersionController* it();

    dtpXMLLayerVersionController(const dtpXMLLayerVersionController&) = delete;
    dtpXMLLayerVersionController& operator=(const dtpXMLLayerVersionController&) = delete;

    static const wchar_t* getElementName() { return L"layerMapping"; }

    // False without a document.
    bool canUpdateLayer(const std::wstring& layerName) override;
    // Empty without a document.
    dtpLayerMap getLayerMap() override;
    // In the main workspace, without version or plan.
    std::vector<std::vector<dtpObjectDetail>> getPathsToPubObject(const dtpContextID& context,
                                                                  const dtpKARNObjectRef& object) override;
    dtpVersionDetail getVersionDetail(const std::wstring& versionID) override;

    // Applies the action's layers when it says "apply" and answers the layers' state: a
    // "layerMapping" element with the publication's name holding one "layer" element per model
    // row, each on a line of its own.
    std::wstring perform(dtpDocument& document, const std::wstring& action);

private:
    friend class dtpProcessSingleton<dtpXMLLayerVersionController>;
    dtpXMLLayerVersionController() = default;

    void apply(const std::wstring& action, const dtpXMLElement& element);
    static std::wstring reply();

    dtpDocument* fDocument = nullptr;
};
