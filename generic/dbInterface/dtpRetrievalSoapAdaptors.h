#pragma once

// The other request records of the object-retrieval service: page-mount and table-mount
// requests, search parameters, page-plan states and asset details.

#include "generic/dtpAssetDetail.h"
#include "generic/dtpSearchParameters.h"
#include "generic/dbInterface/SoapDataAdaptor.h"
#include "generic/dbInterface/dtpMount.h"
#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/dbInterface/dtpTableMount.h"

#include "karnWSStub.h"

#include <memory>
#include <string>
#include <vector>

// The page number as its low 32 bits; version and section by their ids.
class MountRequestSoapDataAdaptor : public SoapDataAdaptor<dtpMount::Request, obj__MountRequest> {
public:
    explicit MountRequestSoapDataAdaptor(const dtpMount::Request& request) : SoapDataAdaptor(request) {}
    ~MountRequestSoapDataAdaptor() override = default;

protected:
    std::unique_ptr<obj__MountRequest> buildData() override;

private:
    std::string fProcessID;
    std::string fPreviousErrorMessages;
};

// Everything by value in the record.
class TableMountRequestSoapDataAdaptor : public SoapDataAdaptor<dtpTableMount::Request, obj__TableMounted> {
public:
    explicit TableMountRequestSoapDataAdaptor(const dtpTableMount::Request& request) : SoapDataAdaptor(request) {}
    ~TableMountRequestSoapDataAdaptor() override = default;

protected:
    std::unique_ptr<obj__TableMounted> buildData() override;
};

// Context, search text and workspace always; the search-under object only when it is set.
class SearchSoapDataAdaptor : public SoapDataAdaptor<dtpSearchParameters, obj__SearchParameters> {
public:
    explicit SearchSoapDataAdaptor(const dtpSearchParameters& parameters);
    ~SearchSoapDataAdaptor() override = default;

protected:
    std::unique_ptr<obj__SearchParameters> buildData() override;

private:
    std::string fContextID;
    std::string fWorkspaceID;
    std::string fSearchString;
    obj__ObjectRef fSearchUnder;
};

// Page number, plan id and plan path; never the state.
class PagePlanStateSoapDataAdaptor : public SoapDataAdaptor<dtpPagePlanState, obj__PagePlanState> {
public:
    explicit PagePlanStateSoapDataAdaptor(const dtpPagePlanState& state) : SoapDataAdaptor(state) {}
    ~PagePlanStateSoapDataAdaptor() override = default;

protected:
    std::unique_ptr<obj__PagePlanState> buildData() override;

private:
    std::string fPlanID;
    std::string fPlanPath;
};

class PagePlanStateArrayHolder : public SoapArrayHolder<dtpPagePlanState, obj__PagePlanState> {
public:
    // Refers to the states of the list, which must outlive the holder unchanged.
    explicit PagePlanStateArrayHolder(const std::vector<dtpPagePlanState>& states);
    ~PagePlanStateArrayHolder() override = default;
};

// Name, object, version and size; the reference type and edit date as empty texts; never the
// content, path, size texts or transformation.
class AssetDetailSoapDataAdaptor : public SoapDataAdaptor<dtpAssetDetail, obj__AssetDetail> {
public:
    explicit AssetDetailSoapDataAdaptor(const dtpAssetDetail& asset) : SoapDataAdaptor(asset) {}
    ~AssetDetailSoapDataAdaptor() override = default;

protected:
    std::unique_ptr<obj__AssetDetail> buildData() override;
};

class AssetDetailArrayHolder : public SoapArrayHolder<dtpAssetDetail, obj__AssetDetail> {
public:
    // Refers to the assets of the list, which must outlive the holder unchanged.
    explicit AssetDetailArrayHolder(const std::vector<dtpAssetDetail>& assets);
    ~AssetDetailArrayHolder() override = default;
};
