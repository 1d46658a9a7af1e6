#include "generic/dbInterface/dtpSelectorSoapAdaptors.h"

#include "generic/dtpKARNStringUtils.h"

#include <map>

namespace {

std::string utf8(const std::wstring& text) {
    return dtpKARNStringUtils::toUTF8(text);
}

// The member when the text is set, else absent.
std::string* whenSet(std::string& text) {
    return text.empty() ? nullptr : &text;
}

}  // namespace

std::set<ConvAttribSelector> makeConvAttribSelectors(const std::set<dtpAttribID>& attribIDs) {
    const dtpAttribID exportData = dtpAttribID::Factory::createExportData();
    std::map<dtpAttribID, std::set<int>> numbersByAttribute;
    for (const dtpAttribID& attribID : attribIDs) {
        if (attribID.attribIDCompare(exportData) == 0) continue;
        std::set<int>& numbers = numbersByAttribute[dtpAttribID::Factory::createNoNth(attribID)];
        if (attribID.priceNumber > 0) numbers.insert(attribID.priceNumber);
    }
    std::set<ConvAttribSelector> selections;
    for (const auto& [attribID, numbers] : numbersByAttribute) selections.emplace_hint(selections.end(), attribID, numbers);
    return selections;
}

// ---- attribute selections ----

AttribSelectorSoapDataAdaptor::AttribSelectorSoapDataAdaptor(const ConvAttribSelector& selection)
    : SoapDataAdaptor(selection), fAttribID(utf8(selection.attribID.id)),
      fTransformation(utf8(selection.attribID.transformation.id)), fRefTypeID(utf8(selection.attribID.sourceRef.id)),
      fReferenceID(utf8(selection.attribID.attributeRef.id)),
      fRefTargetObjectID(utf8(selection.attribID.attributeRef.targetObject.objectID)),
      fRefTargetObjectTypeID(utf8(selection.attribID.attributeRef.targetObject.objectTypeID)),
      fTermItem(selection.attribID.termProperty), fValueMode(selection.attribID.valueMode) {}

std::unique_ptr<obj__AttribSelector> AttribSelectorSoapDataAdaptor::buildData() {
    auto record = std::make_unique<obj__AttribSelector>();
    record->attribID = fAttribID;
    record->priceNumber.assign(fSource.priceNumbers.begin(), fSource.priceNumbers.end());
    record->transformation = whenSet(fTransformation);
    record->refTypeID = whenSet(fRefTypeID);
    record->referenceID = whenSet(fReferenceID);
    record->refTargetObjectID = &fRefTargetObjectID;
    record->refTargetObjectTypeID = &fRefTargetObjectTypeID;
    record->termItem = &fTermItem;
    record->valueMode = &fValueMode;
    return record;
}

void dtpAttribSelectorSoapArrayHolder::setData(const std::set<ConvAttribSelector>& selections) {
    fRecords.clear();
    fAdaptors.clear();
    fAdaptors.reserve(selections.size());
    for (const ConvAttribSelector& selection : selections) {
        fAdaptors.add(std::make_unique<AttribSelectorSoapDataAdaptor>(selection));
    }
}

// ---- asset selections ----

std::unique_ptr<obj__AssetSelector> AssetSelectorSoapDataAdaptor::buildData() {
    auto record = std::make_unique<obj__AssetSelector>();
    record->referenceType = utf8(fSource.referenceType.id);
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
    for (const dtpAttribID& attribID : selector.attribIDs) fSelections.emplace(attribID, std::set<int>());
    fAttribSelectors.setData(fSelections);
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
        fAdaptors.add(std::make_unique<ObjDetailSelectorSoapDataAdaptor>(child, source.nodeFilter));
    }
    const std::vector<obj__ObjectSelector*>& records = getVector();

    const std::wstring childrenSource = dtpAttribID::Factory::createChildrenSource(L"").sourceRef.id;
    fRefTypeIDs.reserve(children.size());
    std::size_t i = 0;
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
    fSelections = makeConvAttribSelectors(selector.attribSelectors);
    fAttribSelectors.setData(fSelections);
    fChildren.setData(selector.children);
}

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
    record->nodeFilterID = &fNodeFilter;
    return record;
}
