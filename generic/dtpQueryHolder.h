#pragma once

// The server reads of one walk over page items and their reference tags, gathered so that
// one batched retrieval fetches them all. Reads are grouped per root object (context,
// workspace, object, version object and plan), one request each, in the order of first
// use. While the walk is inside a frame bound to an object or inside a repeat, a stack of
// selectors says where a read goes; its bottom entry is the root selector of the active
// request, and it is empty exactly while there is no active request.

#include "generic/dtpAttribID.h"
#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpWorkspaceID.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <vector>

class dtpKARNPageItemDataHolder;
class dtpObjectDetailSelector;
class dtpPlaceData;

class dtpQueryHolder {
public:
    // Empty defaults.
    dtpQueryHolder();
    // Reads without an object go to the request's current object, in its version.
    explicit dtpQueryHolder(const dtpPlaceData& place);
    ~dtpQueryHolder();
    dtpQueryHolder(const dtpQueryHolder&) = delete;
    dtpQueryHolder& operator=(const dtpQueryHolder&) = delete;

    // Reads that name no plan go to this planned page: a walk over template frames for a
    // placement on a planned page then asks what the placed frames will ask.
    void setDefaultPlan(const std::wstring& plan) { fDefaultPlan = plan; }
    // The object a placement binds the template's text tags to: a walk over template frames
    // before the placement reads what the tags will read once bound, not the template's
    // sample object. Empty outside a placement.
    void setPlacedObject(const dtpKARNObjectRef& object) { fPlacedObject = object; }
    const dtpKARNObjectRef& getPlacedObject() const { return fPlacedObject; }

    // Makes the request for these values (empty parts from the defaults; the plan has none)
    // the active one, and its root selector the only entry of the stack.
    void setRootQuery(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpKARNObjectRef& object,
                      const std::wstring& version, const std::wstring& plan);
    // setRootQuery, unless nothing names an object yet.
    void addObject(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpKARNObjectRef& object,
                   const std::wstring& version, const std::wstring& plan);

    // Opens and closes the reads of a frame bound to an object; the plan is the frame's
    // planned page.
    void enter(const dtpKARNPageItemDataHolder& data, const std::wstring& plan);
    void leave(const dtpKARNPageItemDataHolder& data);

    // Where a read of the attribute goes; null when there is no request to put it in.
    dtpObjectDetailSelector* getSelector(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                         const dtpKARNObjectRef& object, const std::wstring& version,
                                         const dtpAttribID& attribute, const std::wstring& plan);
    void addAttrib(const dtpAttribID& attribute, const dtpContextID& context, const dtpWorkspaceID& workspace,
                   const dtpKARNObjectRef& object, const std::wstring& version, const std::wstring& plan);
    void addTable(const dtpAttribID& table, const dtpContextID& context, const dtpWorkspaceID& workspace,
                  const dtpKARNObjectRef& object, const std::wstring& version, const std::wstring& plan);
    void addAttribGroup(const dtpAttribID& group, const dtpContextID& context, const dtpWorkspaceID& workspace,
                        const dtpKARNObjectRef& object, const std::wstring& version, const std::wstring& plan,
                        const std::set<dtpAttribID>& attributes);

    // Descends into the children of the given node filter below the current selector, and
    // back.
    void enterRepeat(const std::wstring& name);
    void leaveRepeat();

    // Copies of the requests with their selector trees, in the order they were made.
    std::vector<dtpObjectDetailRequest> getQueryRequests() const;
    // The requests themselves, in the same order, for a walk that is over: a whole document's
    // selector trees are not worth copying. The holder is left as a new one with the same
    // defaults, no frame or repeat open.
    std::vector<dtpObjectDetailRequest> takeQueryRequests();

private:
    // True when a read must be dropped: nothing names an object.
    bool nothingToRead(const dtpKARNObjectRef& object) const;
    // The reads of enter; whether a selector was pushed for the frame's source reference.
    bool enterFrame(const dtpKARNPageItemDataHolder& data, const std::wstring& plan);
    // The existing request equal to the given one (selectors aside), or a new copy of it.
    dtpObjectDetailRequest* findOrAppend(const dtpObjectDetailRequest& request);

    // What equalIgnoreSel compares: workspace, context, object id and type, version object and
    // plan, each by its exact text, read in place from a request or from the one looked for.
    using RequestKey = std::tuple<std::wstring_view, std::wstring_view, std::wstring_view, std::wstring_view,
                                  std::wstring_view, std::wstring_view>;
    static RequestKey keyOf(const dtpObjectDetailRequest& request);
    // Hash and equality of indexed requests by their keys, and of a request with a key looked
    // for. The hash is not noexcept on purpose: the set then keeps each entry's hash beside it,
    // so neither growing nor a walk along a bucket reads the texts of other requests again.
    struct RequestKeyHash {
        using is_transparent = void;
        size_t operator()(const RequestKey& key) const;
        size_t operator()(const dtpObjectDetailRequest* request) const { return (*this)(keyOf(*request)); }
    };
    struct RequestKeyEqual {
        using is_transparent = void;
        bool operator()(const dtpObjectDetailRequest* left, const dtpObjectDetailRequest* right) const {
            return keyOf(*left) == keyOf(*right);
        }
        bool operator()(const RequestKey& key, const dtpObjectDetailRequest* request) const {
            return key == keyOf(*request);
        }
        bool operator()(const dtpObjectDetailRequest* request, const RequestKey& key) const {
            return keyOf(*request) == key;
        }
    };

    std::vector<std::unique_ptr<dtpObjectDetailRequest>> fRootRequests;
    // The requests by their key, so that a walk over many objects finds a request without
    // going through all made before it. An entry is the request alone, whose texts live apart
    // and unchanged while indexed: a whole walk's requests are indexed in a few words each.
    std::unordered_set<dtpObjectDetailRequest*, RequestKeyHash, RequestKeyEqual> fRequestIndex;
    dtpObjectDetailRequest* fActiveRoot = nullptr;
    std::vector<dtpObjectDetailSelector*> fSelectorStack;
    // For each open enter of a frame read through a reference, innermost last: whether it
    // pushed a selector that its leave has to pop.
    std::vector<bool> fFrameDescents;
    dtpContextID fDefaultContext;
    dtpWorkspaceID fDefaultWorkspace;
    dtpKARNObjectRef fDefaultObject;
    std::wstring fDefaultVersion;
    std::wstring fDefaultPlan;
    dtpKARNObjectRef fPlacedObject;
};
