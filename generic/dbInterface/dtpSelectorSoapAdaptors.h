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

// The records of a selector's attribute selections, each built at once with the texts it points
// to beside it: a whole document's selections go in one call, so neither the selections nor an
// adaptor per selection are kept while it is sent.
class dtpAttribSelectorSoapArrayHolder {
public:
    dtpAttribSelectorSoapArrayHolder() = default;
    dtpAttribSelectorSoapArrayHolder(const dtpAttribSelectorSoapArrayHolder&) = delete;
    dtpAttribSelectorSoapArrayHolder& operator=(const dtpAttribSelectorSoapArrayHolder&) = delete;
    ~dtpAttribSelectorSoapArrayHolder();

    // One record per selection in set order; records made before are dropped.
    void setData(const std::set<ConvAttribSelector>& selections);
    // The addresses of the records, in set order.
    const std::vector<obj__AttribSelector*>& getVector() const { return fAddresses; }

private:
    struct Selection;

    std::unique_ptr<Selection[]> fSelections;
    std::vector<obj__AttribSelector*> fAddresses;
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
    dtpAttribSelectorSoapArrayHolder fAttribSelectors;
    dtpAssetSelectorSoapArrayHolder fAssetSelectors;
    dtpAttribIDSoapArrayHolder fTableIDs;
    dtpAttribGroupSoapArrayHolder fAttribGroups;
    dtpObjSrcSelMapSoapArrayHolder fChildren;
    std::string fNodeFilter;
    int fVersionListRequest = 0;
};
