#pragma once

// The selector tree of a retrieval request as the request records of the object-retrieval
// service: one obj__ObjectSelector per selector with its attribute, asset, table and
// attribute-group selections, and one child record per child selector. A selector adaptor
// converts its whole subtree when it is made: the child records are built before the
// children's refTypeID is written, and the root record is built when the call first reads it.

#include "generic/dtpAttribID.h"
#include "generic/dbInterface/SoapDataAdaptor.h"
#include "generic/dbInterface/WstringSoapAdaptors.h"
#include "generic/dbInterface/dtpObjectDetailSelector.h"

#include "karnWSStub.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

// One attribute selection: the attribute and the price numbers asked for (ascending, possibly
// none). Ordered by the attribute identifier.
class ConvAttribSelector {
public:
    ConvAttribSelector(const dtpAttribID& id, const std::set<int>& numbers) : attribID(id), priceNumbers(numbers) {}

    bool operator<(const ConvAttribSelector& other) const { return attribID.attribIDCompare(other.attribID) < 0; }

    dtpAttribID attribID;
    std::set<int> priceNumbers;
};

// The attribute selections of one selector's attributes: the export-data pseudo attribute is
// never sent, and attributes that differ only in their price number become one selection with
// all their positive price numbers.
std::set<ConvAttribSelector> makeConvAttribSelectors(const std::set<dtpAttribID>& attribIDs);

class AttribSelectorSoapDataAdaptor : public SoapDataAdaptor<ConvAttribSelector, obj__AttribSelector> {
public:
    explicit AttribSelectorSoapDataAdaptor(const ConvAttribSelector& selection);
    ~AttribSelectorSoapDataAdaptor() override = default;

protected:
    std::unique_ptr<obj__AttribSelector> buildData() override;

private:
    std::string fAttribID;
    std::string fTransformation;
    std::string fRefTypeID;
    std::string fReferenceID;
    std::string fRefTargetObjectID;
    std::string fRefTargetObjectTypeID;
    int fTermItem = 0;
    int fValueMode = 0;
};

class dtpAttribSelectorSoapArrayHolder : public SoapPointerArrayHolder<ConvAttribSelector, obj__AttribSelector> {
public:
    ~dtpAttribSelectorSoapArrayHolder() override = default;
    // One adaptor per selection in set order, over the set's elements (which must outlive the
    // holder); records read before are forgotten.
    void setData(const std::set<ConvAttribSelector>& selections);
};

class AssetSelectorSoapDataAdaptor : public SoapDataAdaptor<dtpAssetSelector, obj__AssetSelector> {
public:
    explicit AssetSelectorSoapDataAdaptor(const dtpAssetSelector& selector) : SoapDataAdaptor(selector) {}
    ~AssetSelectorSoapDataAdaptor() override = default;

protected:
    std::unique_ptr<obj__AssetSelector> buildData() override;

private:
    std::string fRefObjectID;
    std::string fRefObjectTypeID;
    std::string fRefObjectVersion;
};

class dtpAssetSelectorSoapArrayHolder : public SoapPointerArrayHolder<dtpAssetSelector, obj__AssetSelector> {
public:
    explicit dtpAssetSelectorSoapArrayHolder(const std::set<dtpAssetSelector>& selectors);
    ~dtpAssetSelectorSoapArrayHolder() override = default;
};

class AttribGroupSelectorSoapDataAdaptor
    : public SoapDataAdaptor<dtpAttribGroupSelector, obj__AttributeGroupSelector> {
public:
    // One selection per attribute of the group, unchanged and without price numbers.
    explicit AttribGroupSelectorSoapDataAdaptor(const dtpAttribGroupSelector& selector);
    ~AttribGroupSelectorSoapDataAdaptor() override = default;

protected:
    std::unique_ptr<obj__AttributeGroupSelector> buildData() override;

private:
    std::set<ConvAttribSelector> fSelections;
    dtpAttribSelectorSoapArrayHolder fAttribSelectors;
};

class dtpAttribGroupSoapArrayHolder
    : public SoapPointerArrayHolder<dtpAttribGroupSelector, obj__AttributeGroupSelector> {
public:
    explicit dtpAttribGroupSoapArrayHolder(const std::set<dtpAttribGroupSelector>& selectors);
    ~dtpAttribGroupSoapArrayHolder() override = default;
};

// The child selectors of one selector, in key order. A child reached through a reference type
// carries that type as refTypeID; a child of the children pseudo source carries none (the
// server tells them apart by its absence and by nodeFilterID).
class dtpObjSrcSelMapSoapArrayHolder : public SoapPointerArrayHolder<dtpObjectDetailSelector, obj__ObjectSelector> {
public:
    ~dtpObjSrcSelMapSoapArrayHolder() override = default;
    // Converts the children (which must outlive the holder) and builds their records at once;
    // whatever the holder held before is dropped.
    void setData(const dtpObjectDetailSelector::Children& children);

private:
    // The refTypeID texts the child records point at; reserved once, so none ever moves.
    std::vector<std::string> fRefTypeIDs;
};

class ObjDetailSelectorSoapDataAdaptor : public SoapDataAdaptor<dtpObjectDetailSelector, obj__ObjectSelector> {
public:
    // The root selector has the empty node filter, a child the node filter of its key.
    ObjDetailSelectorSoapDataAdaptor(const dtpObjectDetailSelector& selector, const std::wstring& nodeFilter);
    ~ObjDetailSelectorSoapDataAdaptor() override = default;

protected:
    std::unique_ptr<obj__ObjectSelector> buildData() override;

private:
    std::set<ConvAttribSelector> fSelections;
    dtpAttribSelectorSoapArrayHolder fAttribSelectors;
    dtpAssetSelectorSoapArrayHolder fAssetSelectors;
    dtpAttribIDSoapArrayHolder fTableIDs;
    dtpAttribGroupSoapArrayHolder fAttribGroups;
    dtpObjSrcSelMapSoapArrayHolder fChildren;
    std::string fNodeFilter;
    int fVersionListRequest = 0;
};
