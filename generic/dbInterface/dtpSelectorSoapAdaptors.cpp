/*
 * Turns a tree of object selectors into the tree of request records. Making an adaptor converts
 * its attribute, asset, table and group selections and then its children, each of which gets an
 * adaptor of the same kind, so the work recurses down to the selectors without children. buildData
 * afterwards only joins the prepared parts in one record. The records hold addresses of texts,
 * numbers and other records owned by the adaptors and holders, which therefore have to outlive the
 * call.
 */
#include "generic/dbInterface/dtpSelectorSoapAdaptors.h"

#include "generic/dbInterface/WstringSoapAdaptors.h"
#include "generic/dtpKARNStringUtils.h"

#include <map>

namespace {

std::string utf8(const std::wstring& text) {
    return requestText(text);
}

// The member when the text is set, else absent.
std::string* whenSet(std::string& text) {
    // The address given out is that of the caller's own string, so it has to be a member living as
    // long as the record.
    return text.empty() ? nullptr : &text;
}

}  // namespace

// Groups the attributes under their identifier without price number and collects the numbers of
// each group in a sorted set. An attribute asked for with the price numbers 3, 0 and 1 gives one
// selection with 1 and 3; asked for with 0 alone, it gives one selection without numbers.
std::set<ConvAttribSelector> makeConvAttribSelectors(const std::set<dtpAttribID>& attribIDs) {
    const dtpAttribID exportData = dtpAttribID::Factory::createExportData();
    std::map<dtpAttribID, std::set<int>> numbersByAttribute;
    for (const dtpAttribID& attribID : attribIDs) {
        if (attribID.attribIDCompare(exportData) == 0) continue;
        // Looking up the group creates it, so an attribute without a positive price number still
        // gets its selection.
        std::set<int>& numbers = numbersByAttribute[dtpAttribID::Factory::createNoNth(attribID)];
        if (attribID.priceNumber > 0) numbers.insert(attribID.priceNumber);
    }
    std::set<ConvAttribSelector> selections;
    // The hint only saves searching while the map's order matches that of the selections; a wrong
    // hint would cost time, not change the result.
    for (const auto& [attribID, numbers] : numbersByAttribute) selections.emplace_hint(selections.end(), attribID, numbers);
    return selections;
}

// ---- attribute selections ----

struct dtpAttribSelectorSoapArrayHolder::Selection {
    // The pointers in the record aim at the members below, so a copied or moved Selection would
    // still point into the one it came from.
    obj__AttribSelector record;
    std::string transformation;
    std::string refTypeID;
    std::string referenceID;
    std::string refTargetObjectID;
    std::string refTargetObjectTypeID;
    int termItem = 0;
    int valueMode = 0;

    void fill(const ConvAttribSelector& selection) {
        const dtpAttribID& attribID = selection.attribID;
        transformation = utf8(attribID.transformation.id);
        refTypeID = utf8(attribID.sourceRef.id);
        referenceID = utf8(attribID.attributeRef.id);
        refTargetObjectID = utf8(attribID.attributeRef.targetObject.objectID);
        refTargetObjectTypeID = utf8(attribID.attributeRef.targetObject.objectTypeID);
        termItem = attribID.termProperty;
        valueMode = attribID.valueMode;
        record.attribID = utf8(attribID.id);
        record.priceNumber.assign(selection.priceNumbers.begin(), selection.priceNumbers.end());
        // These three are left out when empty. whenSet tests the text at the moment of the call,
        // so the members must be filled before.
        record.transformation = whenSet(transformation);
        record.refTypeID = whenSet(refTypeID);
        record.referenceID = whenSet(referenceID);
        // The target ids, the term item and the value mode are sent even when empty or zero,
        // unlike the three texts above.
        record.refTargetObjectID = &refTargetObjectID;
        record.refTargetObjectTypeID = &refTargetObjectTypeID;
        record.termItem = &termItem;
        record.valueMode = &valueMode;
    }
};

// Defined here because deleting the array needs the complete Selection, which the header only
// declares.
dtpAttribSelectorSoapArrayHolder::~dtpAttribSelectorSoapArrayHolder() = default;

void dtpAttribSelectorSoapArrayHolder::setData(const std::set<ConvAttribSelector>& selections) {
    // The addresses go before the records they point to. Pointers taken from getVector earlier are
    // dead after this call, and an empty set leaves the holder empty.
    fAddresses.clear();
    fSelections.reset();
    if (selections.empty()) return;
    // Made once at their final size: the records point into their own selection.
    fSelections = std::make_unique<Selection[]>(selections.size());
    fAddresses.reserve(selections.size());
    std::size_t index = 0;
    for (const ConvAttribSelector& selection : selections) {
        fSelections[index].fill(selection);
        fAddresses.push_back(&fSelections[index].record);
        ++index;
    }
}

// ---- asset selections ----

std::unique_ptr<obj__AssetSelector> AssetSelectorSoapDataAdaptor::buildData() {
    auto record = std::make_unique<obj__AssetSelector>();
    record->referenceType = utf8(fSource.referenceType.id);
    // The two ids are sent together or not at all; the version below is decided on its own.
    if (!fSource.refObject.empty()) {
        fRefObjectID = utf8(fSource.refObject.objectID);
        fRefObjectTypeID = utf8(fSource.refObject.objectTypeID);
        record->refObjectID = &fRefObjectID;
        record->refObjectTypeID = &fRefObjectTypeID;
    }
    fRefObjectVersion = utf8(fSource.refObjectVersion);
    record->refObjectVersion = whenSet(fRefObjectVersion);
    return record;
}

dtpAssetSelectorSoapArrayHolder::dtpAssetSelectorSoapArrayHolder(const std::set<dtpAssetSelector>& selectors) {
    fAdaptors.reserve(selectors.size());
    for (const dtpAssetSelector& selector : selectors) {
        fAdaptors.add(std::make_unique<AssetSelectorSoapDataAdaptor>(selector));
    }
}

// ---- attribute groups ----

AttribGroupSelectorSoapDataAdaptor::AttribGroupSelectorSoapDataAdaptor(const dtpAttribGroupSelector& selector)
    : SoapDataAdaptor(selector) {
    std::set<ConvAttribSelector> selections;
    // The export-data attribute is not filtered out here, as it is in makeConvAttribSelectors. The
    // set may be local, since setData copies what the records need.
    for (const dtpAttribID& attribID : selector.attribIDs) selections.emplace(attribID, std::set<int>());
    fAttribSelectors.setData(selections);
}

std::unique_ptr<obj__AttributeGroupSelector> AttribGroupSelectorSoapDataAdaptor::buildData() {
    auto record = std::make_unique<obj__AttributeGroupSelector>();
    record->attributeGroupID = utf8(fSource.attributeGroupID);
    record->attribSelectors = fAttribSelectors.getVector();
    return record;
}

dtpAttribGroupSoapArrayHolder::dtpAttribGroupSoapArrayHolder(const std::set<dtpAttribGroupSelector>& selectors) {
    fAdaptors.reserve(selectors.size());
    for (const dtpAttribGroupSelector& selector : selectors) {
        fAdaptors.add(std::make_unique<AttribGroupSelectorSoapDataAdaptor>(selector));
    }
}

// ---- child selectors ----

void dtpObjSrcSelMapSoapArrayHolder::setData(const dtpObjectDetailSelector::Children& children) {
    fRecords.clear();
    fAdaptors.clear();
    fRefTypeIDs.clear();
    if (children.empty()) return;

    fAdaptors.reserve(children.size());
    for (const auto& [source, child] : children) {
        // The constructor called here converts the child's own children in turn, so the stack
        // grows with the depth of the selector tree.
        fAdaptors.add(std::make_unique<ObjDetailSelectorSoapDataAdaptor>(child, source.nodeFilter));
    }
    // The reference type is known only from the key, not to the child's adaptor, so it is written
    // into the finished record. All adaptors must have been added before the records are fetched.
    const std::vector<obj__ObjectSelector*>& records = getVector();

    const std::wstring childrenSource = dtpAttribID::Factory::createChildrenSource(L"").sourceRef.id;
    // An upper bound, as children of the pseudo source add no text.
    fRefTypeIDs.reserve(children.size());
    std::size_t i = 0;
    // The index counts each child, the texts only those with a reference type. With three
    // children, the second from the pseudo source, records 0 and 2 point at texts 0 and 1.
    for (const auto& [source, child] : children) {
        if (source.id != childrenSource) {
            fRefTypeIDs.push_back(utf8(source.id));
            records[i]->refTypeID = &fRefTypeIDs.back();
        }
        ++i;
    }
}

// ---- one selector ----

ObjDetailSelectorSoapDataAdaptor::ObjDetailSelectorSoapDataAdaptor(const dtpObjectDetailSelector& selector,
                                                                   const std::wstring& nodeFilter)
    : SoapDataAdaptor(selector), fAssetSelectors(selector.assetSelectors), fTableIDs(selector.tableIDs),
      fAttribGroups(selector.attribGroupSelectors), fNodeFilter(utf8(nodeFilter)),
      fVersionListRequest(selector.versionListRequest) {
    // Only the selector's own attributes are merged by price number; those of its attribute groups
    // are taken as they are.
    fAttribSelectors.setData(makeConvAttribSelectors(selector.attribSelectors));
    fChildren.setData(selector.children);
}

// For a child, refTypeID is not set here but by the parent's holder afterwards.
std::unique_ptr<obj__ObjectSelector> ObjDetailSelectorSoapDataAdaptor::buildData() {
    auto record = std::make_unique<obj__ObjectSelector>();
    record->assetForm = fSource.assetForm;
    record->getAllAttr = fSource.getAllAttr;
    record->getAllAsset = fSource.getAllAsset;
    record->tableForm = fSource.tableForm;
    record->getDefaultTemplate = fSource.getDefaultTemplate;
    record->getPriceTemplate = fSource.getPriceTemplate;
    record->versionListRequest = &fVersionListRequest;
    record->assetRefTypes = fAssetSelectors.getVector();
    record->attribSelectors = fAttribSelectors.getVector();
    record->objectSelector = fChildren.getVector();
    record->tableIDs = fTableIDs.getVector();
    record->attributeGroups = fAttribGroups.getVector();
    // Sent even when empty, as it is for the root selector.
    record->nodeFilterID = &fNodeFilter;
    return record;
}
