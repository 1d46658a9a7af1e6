#pragma once

// The one object that fills and changes the attribute tree model: it builds the six root
// branches when a tree first asks for its root, loads groups and reference types as they are
// expanded, keeps check states and turns them into update options, prepares the place data of
// a drag, offers the transformations of an attribute, and finds the path of an attribute, a
// table type, the place data of a drag or a type-ahead result, loading what it needs. A login, a
// reload or a context or workspace change throws the tree away and rebuilds every view.

#include "generic/dbInterface/dtpAttributeDetail.h"
#include "generic/dbInterface/dtpAttributeGroupDetail.h"
#include "generic/dbInterface/dtpTypeAheadSearchResult.h"
#include "generic/dtpAttribID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpSubjectObserver.h"
#include "generic/dtpTransformation.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/ui/dtpAttrTreeNodeValue.h"
#include "generic/ui/dtpIntPath.h"

#include <set>
#include <string>
#include <vector>

template <class T>
class dtpProcessSingleton;
class dtpPlaceData;
class dtpTreeView;

class dtpAttrTreeController : public Observer {
public:
    // First indices of the root branches, and of the reference groups below branch 4.
    static constexpr int ATTRIBUTEGROUPS_ROOT = 0;
    static constexpr int OBJECTPSEUDO_ROOT = 1;
    static constexpr int PRICETERMS_ROOT = 2;
    static constexpr int TABLETYPES_ROOT = 3;
    static constexpr int REFERENCETYPES_ROOT = 4;
    static constexpr int TABLEPSEUDO_ROOT = 5;
    static constexpr int ASSETREFERENCETYPES_ROOT = 0;
    static constexpr int PRODUCTREFERENCETYPES_ROOT = 1;
    static constexpr int CLASSIFICATIONREFERENCETYPES_ROOT = 2;
    static constexpr int ENTITYREFERENCETYPES_ROOT = 3;

    static dtpAttrTreeController* it();
    ~dtpAttrTreeController() override;

    // Views register themselves; the controller does not own them.
    void addView(dtpTreeView* view) { fViews.insert(view); }
    void removeView(dtpTreeView* view) { fViews.erase(view); }
    // Removes the view from the controller when there is one, without making it.
    static void forgetView(dtpTreeView* view);

    // Building and expanding.
    dtpIntPath getRoot();
    bool nodeExpanded(const dtpIntPath& path);
    bool nodeExpanded(const dtpIntPath& path, const dtpAttrTreeNodeValue& value);
    bool isExpandable(const dtpIntPath& path, bool withAttributeMetadata) const;
    // The last expansion could not load the node's content: the node was left as it was, and
    // opening it again asks the server again.
    bool lastExpansionFailed() const { return fExpansionFailed; }
    std::wstring getIconFileName(const dtpIntPath& path) const;
    // The server's group with its groups and attributes sorted by name.
    dtpAttributeGroupDetail getAttributeGroupDetail(const dtpAttribID& group, bool full) const;
    void update(Subject* subject) override;

    // Check states and update options.
    void setCheckedState(const dtpIntPath& path, bool checked);
    void recalcParentState(const dtpIntPath& path);
    void enableCheckBox(const dtpIntPath& path, bool enabled);
    void selectAllBelowNode(const dtpIntPath& path);
    void deselectAllBelowNode(const dtpIntPath& path);
    int getNumSelected(const dtpIntPath& path) const;
    int getTotalNumAttrs(const dtpIntPath& path) const;
    dtpUpdateOptions& getUpdateOptions();
    // The options as last filled, with what the update dialog added to the ticks; not rebuilt.
    const dtpUpdateOptions& currentUpdateOptions() const { return fUpdateOptions; }
    void getAttrList(const dtpIntPath& path, dtpUpdateOptions& options) const;
    void addTableChildren(const dtpAttribID& tableGroup, dtpUpdateOptions& options) const;
    void addAttrFromModel(const dtpIntPath& path, dtpUpdateOptions& options) const;

    // Place data and transformations.
    bool isAssetPath(const dtpIntPath& path) const;
    bool priceWithNEntry(const dtpIntPath& path) const;
    bool isReferenceSourceAllowed(const dtpIntPath& path) const;
    void assignPlaceData(dtpPlaceData& placeData, const dtpIntPath& path, const dtpKARNObjectRef& object) const;
    const std::vector<dtpTransformation>& getGenericTransformations();
    const std::vector<dtpTransformation>& getSpecificTransformations(const dtpAttribID& attribID);
    std::vector<dtpTransformation> getMatchingGenericTransformations(const std::wstring& prefix);
    std::vector<dtpTransformation> getMatchingSpecificTransformations(const std::wstring& prefix,
                                                                      const dtpAttribID& attribID);
    std::vector<dtpTransformation> getMatchingSpecificTransformations(const std::wstring& prefix,
                                                                      const std::vector<dtpIntPath>& paths);

    // Walks through server answers (collecting table types, loading subtrees to find a node)
    // go no deeper than this below where they start, and do not expand a group again below
    // itself: a server's answer may list a group inside itself.
    static constexpr std::size_t kMaxWalkDepth = 32;
    // The most groups one such walk expands.
    static constexpr std::size_t kMaxWalkExpansions = 2000;

    // Path finding. The answers stay valid until the next query or connection change. A
    // lookup whose walk had to stop at a cycle or at the bounds tells the user once.
    const dtpIntPath& getPathToAttribute(const dtpAttribID& attribID, bool asset);
    const dtpIntPath& getPathToTable(const dtpAttribID& tableType);
    const dtpIntPath& getPathToPlaceData(const dtpPlaceData& placeData);
    const dtpIntPath& getPathToSelectedResult(const dtpTypeAheadSearchResult& result, bool fetch);
    bool searchTree(dtpIntPath& candidate);
    bool expandableSearchTree();
    void expandSubTree(const dtpIntPath& path, bool recursive);
    bool recursiveNodeExpanded(const dtpIntPath& path);

    // Written by the template panel before a drag.
    int priceNumber = 0;
    dtpTransformation::ID transformationID;
    std::wstring referenceSource;

    // Set by the update options dialog when the user confirms it; the update action reads it.
    bool updateRequested = false;

private:
    friend class dtpProcessSingleton<dtpAttrTreeController>;
    dtpAttrTreeController();

    bool setTreeModel(const dtpIntPath& path, const dtpAttrTreeNodeValue& value, const dtpAttributeGroupDetail& group);
    void mergeIntoModel(const dtpIntPath& path, const dtpAttributeGroupDetail& group);
    bool nodeValueMatches(const dtpIntPath& path, const dtpAttributeGroupDetail& group) const;
    void removeNodeAndChildren(const dtpIntPath& path);
    void removeAnyChildrenOfChildren(const dtpIntPath& path);
    void addObjectPseudoAttr(int branch);
    void addPricePseudoAttr(int branch);
    void addTableTypes(int branch);
    void addReferenceTypesInfo(int branch);
    void addTablePseudoAttr(int branch);
    void buildPricePseudoGroup();
    void buildAttributeMetadata();
    bool addRefListInfo(const std::vector<dtpAttributeDetail>& references, dtpAttributeGroupDetail& group,
                        const dtpIntPath& path, const dtpAttrTreeNodeValue& value);
    bool addAssetInfo(const dtpIntPath& path, const dtpAttrTreeNodeValue& value);
    bool addProductInfo(const dtpIntPath& path, const dtpAttrTreeNodeValue& value);
    bool addClassificationInfo(const dtpIntPath& path, const dtpAttrTreeNodeValue& value);
    bool addEntityInfo(const dtpIntPath& path, const dtpAttrTreeNodeValue& value);
    bool addReferenceAttributeInfo(const dtpIntPath& path, const dtpAttrTreeNodeValue& value);
    bool addTableTypeInfo(const dtpIntPath& path, const dtpAttrTreeNodeValue& value);
    bool addAttributeMetadataInfo(const dtpIntPath& path, const dtpAttrTreeNodeValue& value);
    void setSubtreeState(const dtpIntPath& path, int state);
    void addTableChildren(const dtpAttribID& tableGroup, dtpUpdateOptions& options, std::set<std::wstring>& asked,
                          std::size_t depth, bool& cut) const;
    // Whether a walk that started at the top path may expand the path: false, logged once and
    // remembered in fWalkCut, when it lies more than kMaxWalkDepth below the top, when its node has the
    // identifier of one of its ancestors, or when the walk has expanded kMaxWalkExpansions groups.
    bool mayWalkInto(const dtpIntPath& top, const dtpIntPath& path);
    void expandSubTree(const dtpIntPath& top, const dtpIntPath& path);
    bool recursiveNodeExpanded(const dtpIntPath& top, const dtpIntPath& path);
    // Starts a walk's bookkeeping; endWalk alerts once when the walk was cut.
    void beginWalk();
    void endWalk();

    bool expandNode(const dtpIntPath& path, const dtpAttrTreeNodeValue& value);
    bool addGroupInfo(const dtpIntPath& path, const dtpAttrTreeNodeValue& value);

    std::set<dtpTreeView*> fViews;
    bool fExpansionFailed = false;
    dtpIntPath fLastPath;
    dtpAttribID fLastKey;
    bool fLastAssetFlag = false;
    dtpIntPath fMetadataPath;
    dtpIntPath fResultPath;
    dtpUpdateOptions fUpdateOptions;
    bool fWalkCut = false;
    std::size_t fWalkExpansions = 0;

    // Built on demand: the pseudo groups once, the price terms and the attribute metadata
    // once per connection or context.
    dtpAttributeGroupDetail fObjectPseudoGroup;
    bool fObjectPseudoGroupValid = false;
    dtpAttributeGroupDetail fTablePseudoGroup;
    bool fTablePseudoGroupValid = false;
    dtpAttributeGroupDetail fPricePseudoGroup;
    bool fPriceGroupValid = false;
    dtpAttributeGroupDetail fAttributeMetadata;
    bool fAttributeMetadataValid = false;
};
