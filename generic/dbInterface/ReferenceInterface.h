#pragma once

// The reference types of one kind (asset, product, classification or entity references) from
// the server's ReferenceTypeWS service. Each kind client keeps the list of the last context it
// was asked for, until it is asked for another context or its cache is cleared.
// Main thread only; nothing is locked.

#include "generic/dbInterface/dtpAttributeDetail.h"
#include "generic/dbInterface/dtpCacheFill.h"
#include "generic/dtpContextID.h"

#include <string>
#include <vector>

class ReferenceTypeWSSoapBinding;
class refType__ReferenceTypeDetail;
class refType__ReferenceTypeDetailList;
class refType__UserDetail;

class ReferenceInterface {
public:
    ReferenceInterface() = default;
    ReferenceInterface(const ReferenceInterface&) = delete;
    ReferenceInterface& operator=(const ReferenceInterface&) = delete;

    // The list of the context, fetched unless it is the list already held for that context.
    // A question for another context empties the list first, so it answers nothing of the
    // former context. Without a login it is empty; a fetch the server refused leaves it unread
    // and empty, and the next reader asks again (dtpCacheFill). Valid until the list next
    // changes.
    const std::vector<dtpAttributeDetail>& getReferenceTypeList(const dtpContextID& context);
    // Empties the list and forgets its context; the next question calls the server.
    virtual void clearCache();
    // The kind's label, "get...ReferenceTypeList: ".
    virtual std::wstring getSnoopMethodName() const = 0;

    // One reference type: an identifier holding the id text only, the name, an empty status;
    // the empty detail for a null record.
    static dtpAttributeDetail convert(const refType__ReferenceTypeDetail* record);

protected:
    // Never deleted through the base.
    ~ReferenceInterface() = default;

    // Calls the kind's operation with the display context (the context's identifier in
    // UTF-8); the reply's list (null when it has none), or null after a failed call, which is
    // reported.
    virtual const refType__ReferenceTypeDetailList* performSoapCall(ReferenceTypeWSSoapBinding& binding,
                                                                    refType__UserDetail* user,
                                                                    const std::string& displayContext) = 0;
    // The one report of a failed call: the fault text, under the server's operation.
    static void reportFault(ReferenceTypeWSSoapBinding& binding, const char* operationName);
    // What every kind's performSoapCall does with its own operation of the binding.
    template <class Response>
    static const refType__ReferenceTypeDetailList* callOperation(
        ReferenceTypeWSSoapBinding& binding,
        int (ReferenceTypeWSSoapBinding::*operation)(refType__UserDetail*, const std::string&, Response&),
        const char* operationName, refType__UserDetail* user, const std::string& displayContext);

private:
    std::vector<dtpAttributeDetail> fList;
    dtpCacheFill fFill;
    dtpContextID fLastContext;
};

class AssetRefInterface final : public ReferenceInterface {
public:
    std::wstring getSnoopMethodName() const override;

protected:
    const refType__ReferenceTypeDetailList* performSoapCall(ReferenceTypeWSSoapBinding& binding,
                                                            refType__UserDetail* user,
                                                            const std::string& displayContext) override;
};

class ProductRefInterface final : public ReferenceInterface {
public:
    std::wstring getSnoopMethodName() const override;

protected:
    const refType__ReferenceTypeDetailList* performSoapCall(ReferenceTypeWSSoapBinding& binding,
                                                            refType__UserDetail* user,
                                                            const std::string& displayContext) override;
};

class ClassificationRefInterface final : public ReferenceInterface {
public:
    std::wstring getSnoopMethodName() const override;

protected:
    const refType__ReferenceTypeDetailList* performSoapCall(ReferenceTypeWSSoapBinding& binding,
                                                            refType__UserDetail* user,
                                                            const std::string& displayContext) override;
};

class EntityRefInterface final : public ReferenceInterface {
public:
    std::wstring getSnoopMethodName() const override;

protected:
    const refType__ReferenceTypeDetailList* performSoapCall(ReferenceTypeWSSoapBinding& binding,
                                                            refType__UserDetail* user,
                                                            const std::string& displayContext) override;
};
