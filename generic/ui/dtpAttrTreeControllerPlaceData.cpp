// What a drag from the attribute tree places, and the transformations an attribute offers.

#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpPlaceData.h"
#include "generic/ui/dtpAttrTreeController.h"
#include "generic/ui/dtpAttrTreeModel.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "indesign/uiCode/dtpUIDBInterface.h"

#include <algorithm>

namespace {

// Works on its own copy of the list. Entries that compare as equal keep the order in which they
// came.
std::vector<dtpTransformation> sortedTransformations(std::vector<dtpTransformation> list) {
    std::stable_sort(list.begin(), list.end());
    return list;
}

// The comparison is case-sensitive, and an empty prefix matches every name.
bool transformationMatches(const dtpTransformation& transformation, const std::wstring& prefix) {
    return transformation.name.size() >= prefix.size() && transformation.name.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// True for the asset reference types node, for its direct children, and for the one pseudo
// attribute that stands for the object's own asset. A path of four elements below the reference
// types is not an asset path.
bool dtpAttrTreeController::isAssetPath(const dtpIntPath& path) const {
    if ((path.size() == 2 || path.size() == 3) && path[0] == REFERENCETYPES_ROOT && path[1] == ASSETREFERENCETYPES_ROOT)
        return true;
    // The pseudo attribute is recognised by its identifier, not by its position, so this case
    // needs the node to be in the model.
    if (path.empty() || path[0] != OBJECTPSEUDO_ROOT) return false;
    const dtpAttrTreeNodeValue* node = dtpAttrTreeModel::it().findNode(path);
    return node && node->fAttribID.attribIDCompare(dtpAttribID::Factory::createAsset(dtpAttribID::SourceRefID())) == 0;
}

// Holds only for nodes exactly two levels below the price terms branch. assignPlaceData uses it to
// decide whether the chosen price number applies.
bool dtpAttrTreeController::priceWithNEntry(const dtpIntPath& path) const {
    if (path.size() != 3 || path[0] != PRICETERMS_ROOT) return false;
    const dtpAttrTreeNodeValue* node = dtpAttrTreeModel::it().findNode(path);
    return node && node->fAttribID.termProperty != 4;
}

bool dtpAttrTreeController::isReferenceSourceAllowed(const dtpIntPath& path) const {
    const dtpAttrTreeNodeValue* node = dtpAttrTreeModel::it().findNode(path);
    // The test for an empty path has to stand before path[0] is read. Of the remaining nodes only
    // attributes qualify, and of these all but the key letter.
    if (!node || path.empty() || isAssetPath(path) || path[0] == TABLETYPES_ROOT ||
        node->fNodeType != dtpAttrTreeNodeValue::ATTRIBUTE)
        return false;
    return node->fAttribID.attribIDCompare(dtpAttribID::Factory::createKeyletter()) != 0;
}

// Appends one item for the node, combining its identifier with the price number, transformation
// and reference source currently set in the controller. An unknown or empty path appends nothing.
void dtpAttrTreeController::assignPlaceData(dtpPlaceData& placeData, const dtpIntPath& path,
                                            const dtpKARNObjectRef& object) const {
    const dtpAttrTreeModel& tree = dtpAttrTreeModel::it();
    const dtpAttrTreeNodeValue* node = tree.findNode(path);
    if (!node || path.empty()) return;
    const bool attribute = node->fNodeType == dtpAttrTreeNodeValue::ATTRIBUTE;
    // The order of the tests matters: an attribute node below the table types becomes TABLE_TEXT,
    // and an asset node becomes ASSET_TEXT, before the attribute test is reached.
    const dtpPlaceData::TextType type = path[0] == TABLETYPES_ROOT ? dtpPlaceData::TABLE_TEXT
                                        : isAssetPath(path)          ? dtpPlaceData::ASSET_TEXT
                                        : attribute                  ? dtpPlaceData::ATTRIBUTE_AS_TEMPLATE_TEXT
                                                                     : dtpPlaceData::ATTRIBUTE_GROUP_TEXT;
    // The settings go into a copy, so the identifier stored in the tree stays as it was loaded.
    dtpAttribID id = node->fAttribID;
    id.setPriceNumber(priceWithNEntry(path) ? priceNumber : 0);
    id.setTransformationID(transformationID);
    // This one source is set for every kind of node, without asking isReferenceSourceAllowed. Any
    // other source is set only where that method permits it.
    if (referenceSource == dtpKARNStringSupport::TEMPLATE_SECTION_PSEUDO_ATT_REF)
        id.setAttributeRef(referenceSource);
    else if (isReferenceSourceAllowed(path))
        id.setSourceRef(referenceSource, std::wstring());
    dtpKARNObjectRef target = object;
    const dtpAttrTreeNodeValue* parent = path.size() > 1 ? tree.findNode(path.getParent()) : nullptr;
    // An entry of an attribute's metadata reads the attribute itself as a server object.
    if (attribute && path[0] == ATTRIBUTEGROUPS_ROOT && parent && parent->fNodeType == dtpAttrTreeNodeValue::ATTRIBUTE)
        target = dtpKARNObjectRef::Factory::createAttributeObjectRef(parent->fAttribID);
    // A path of four elements here is a node directly below a reference type, so the parent's
    // identifier goes along to say which reference it is read through.
    if (path.size() == 4 && path[0] == REFERENCETYPES_ROOT && parent)
        placeData.appendItem(target, id, type, parent->fAttribID);
    else
        placeData.appendItem(target, id, type);
}

// Asks the server only while the list is marked stale. The reference leads into the model, so its
// content changes with the next reload.
const std::vector<dtpTransformation>& dtpAttrTreeController::getGenericTransformations() {
    dtpAttrTreeModel& tree = dtpAttrTreeModel::it();
    if (tree.fGenericTransformationsStale) {
        // The mark has to be made before the request, so that failedSince covers that request and
        // not earlier failures.
        const dtpUIDBInterface::FailureMark mark;
        tree.fGenericTransformations =
            sortedTransformations(dtpUIDBFacade::it()->getTransformations(std::wstring(), true));
        // A failed request is not the list: the next one asks the server again.
        tree.fGenericTransformationsStale = mark.failedSince();
    }
    return tree.fGenericTransformations;
}

const std::vector<dtpTransformation>& dtpAttrTreeController::getSpecificTransformations(const dtpAttribID& attribID) {
    dtpAttrTreeModel& tree = dtpAttrTreeModel::it();
    // Lookup and storing both use this converted key, not the identifier passed in.
    const dtpAttribID key = dtpAttribID::Factory::createStandardTermProperty(attribID);
    auto found = tree.fSpecificTransformations.find(key);
    if (found != tree.fSpecificTransformations.end()) return found->second;
    // A price term's identifier is its user type's, which the server does not know as an
    // attribute.
    const dtpUIDBInterface::FailureMark mark;
    std::vector<dtpTransformation> list =
        sortedTransformations(dtpUIDBFacade::it()->getTransformations(key.id, key.termProperty == 0));
    // A failed request is not kept as the attribute's list: the next one asks the server again.
    if (mark.failedSince()) {
        // The method returns a reference, so a failed request needs an empty list that outlives
        // the call. Nothing is stored in the cache for it.
        static const std::vector<dtpTransformation> kNone;
        return kNone;
    }
    return tree.fSpecificTransformations[key] = std::move(list);
}

// Returns copies in the order of the sorted list, so the result stays valid when the list is
// loaded again.
std::vector<dtpTransformation> dtpAttrTreeController::getMatchingGenericTransformations(const std::wstring& prefix) {
    std::vector<dtpTransformation> matching;
    for (const dtpTransformation& transformation : getGenericTransformations())
        if (transformationMatches(transformation, prefix)) matching.push_back(transformation);
    return matching;
}

std::vector<dtpTransformation> dtpAttrTreeController::getMatchingSpecificTransformations(const std::wstring& prefix,
                                                                                         const dtpAttribID& attribID) {
    // The set returns the matches sorted and drops those that compare as equal.
    std::set<dtpTransformation> matching;
    for (const dtpTransformation& transformation : getSpecificTransformations(attribID))
        if (transformationMatches(transformation, prefix)) matching.insert(transformation);
    return std::vector<dtpTransformation>(matching.begin(), matching.end());
}

std::vector<dtpTransformation> dtpAttrTreeController::getMatchingSpecificTransformations(
    const std::wstring& prefix, const std::vector<dtpIntPath>& paths) {
    std::set<dtpTransformation> matching;
    for (std::size_t index = 0; index < paths.size(); ++index) {
        const dtpAttrTreeNodeValue* node = dtpAttrTreeModel::it().findNode(paths[index]);
        if (!node) continue;
        for (const dtpTransformation& transformation : getSpecificTransformations(node->fAttribID)) {
            if (!transformationMatches(transformation, prefix))
                matching.erase(transformation);
            else if (index == 0)
                matching.insert(transformation);
        }
    }
    // Copying from the set gives a sorted list in which each transformation appears once, even if
    // several nodes offer it.
    return std::vector<dtpTransformation>(matching.begin(), matching.end());
}
