#pragma once

// Retrieval requests as the obj__ObjectDetailRetriever records of the object-retrieval service:
// one request, or a list of them for getObjectList. The selector tree goes along as the root
// selector record, absent when the request has no tree; version object and plan are left out
// when empty; the format is "InDesign" while the retrieval client asks for it, else empty.

#include "generic/dbInterface/SoapDataAdaptor.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpSelectorSoapAdaptors.h"

#include "karnWSStub.h"

#include <memory>
#include <string>
#include <vector>

class ObjDetailSoapDataAdaptor : public SoapDataAdaptor<dtpObjectDetailRequest, obj__ObjectDetailRetriever> {
public:
    // useFormat: the retrieval client's format switch.
    explicit ObjDetailSoapDataAdaptor(const dtpObjectDetailRequest& request, bool useFormat = true);
    ~ObjDetailSoapDataAdaptor() override = default;

protected:
    std::unique_ptr<obj__ObjectDetailRetriever> buildData() override;

private:
    bool fUseFormat;
    std::string fContextID;
    std::string fObjectID;
    std::string fObjectTypeID;
    std::string fWorkspaceID;
    std::string fVersionObjectID;
    std::string fPlanID;
    std::string fDisplayContextID;
    std::unique_ptr<ObjDetailSelectorSoapDataAdaptor> fSelector;
};

// One request record per request, in list order.
class ObjDetailSoapArrayHolder : public SoapArrayHolder<dtpObjectDetailRequest, obj__ObjectDetailRetriever> {
public:
    // Refers to the requests of the list, which must outlive the holder unchanged.
    explicit ObjDetailSoapArrayHolder(const std::vector<dtpObjectDetailRequest>& requests, bool useFormat = true);
    ~ObjDetailSoapArrayHolder() override = default;
};
