#pragma once

// Fills the structure tree model from the server as the user expands objects, and answers
// what the host views ask about its nodes: row texts, the preview file of an asset or of an
// object's primary image, the place request of a node and the marking of what the front
// document already holds. Logins and changes of version or display context start the tree
// anew.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dtpAttribID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpSubjectObserver.h"
#include "generic/ui/dtpIntPath.h"
#include "generic/ui/dtpNodeValue.h"

#include <cstdint>
#include <string>
#include <vector>

template <class T>
class dtpProcessSingleton;

class dtpTreeController : public Observer {
public:
    static dtpTreeController* it();

    dtpTreeController(const dtpTreeController&) = delete;
    dtpTreeController& operator=(const dtpTreeController&) = delete;
    ~dtpTreeController() override;

    // The root's path; the top level is fetched when the model is empty.
    const dtpIntPath& getRoot();
    // The node's detail, or the top level's for the root or an unknown path; a failed fetch
    // gives a detail with an empty status.
    dtpObjectDetail getObjectDetail(const dtpIntPath& path);
    // Stores the detail's children under the node; true when the model changed.
    bool setTreeModel(const dtpIntPath& path, const dtpNodeValue& node, const dtpObjectDetail& detail);
    // The same, the child objects' nodes taking their texts from the detail instead of copies.
    bool setTreeModel(const dtpIntPath& path, const dtpNodeValue& node, dtpObjectDetail&& detail);
    // The user opens the node: its children are fetched anew; true when the model changed.
    bool nodeExpanded(const dtpIntPath& path);
    static dtpPlaceData::TextType convertToTextType(dtpNodeValue::Type type);
    void assignPlaceData(dtpPlaceData& placeData, const dtpIntPath& path) const;
    bool isPublicationChild(const dtpIntPath& path) const;
    // The row text; the path must be valid.
    std::wstring getDisplayString(const dtpIntPath& path) const;
    static bool setNode(const dtpIntPath& path, const dtpObjectDetail& detail, std::int32_t childCount);
    static bool setNode(const dtpIntPath& path, const dtpKARNObjectRef& objectRef, const dtpAttribID& attribID,
                        const std::wstring& text, dtpNodeValue::Type type, const std::wstring& assetPath);
    static void cacheNames(const dtpObjectDetail& detail);
    void update(Subject* subject) override;
    static void toggleMarkingMountedItems();
    static void setMountedItems(const std::vector<dtpObjectDetailRequest>& requests);
    // The local file of an asset node, or of an object's primary image; empty when none.
    std::wstring getAssetPath(const dtpIntPath& path);

private:
    friend class dtpProcessSingleton<dtpTreeController>;
    dtpTreeController();
    // Children, when given, are the detail's own, whose texts the nodes take.
    bool storeChildren(const dtpIntPath& path, const dtpNodeValue& node, const dtpObjectDetail& detail,
                       std::vector<dtpObjectDetail>* children);
};
