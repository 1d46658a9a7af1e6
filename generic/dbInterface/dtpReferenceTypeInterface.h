#pragma once

template <class T>
class dtpProcessSingleton;

// The server's reference types of the four kinds (asset, product, classification and entity
// references) for one context. Each kind keeps the list of the last context asked; all four
// are emptied whenever the server facade clears its caches (every login that reaches the
// server, every reload). Main thread only; nothing is locked.

#include "generic/dbInterface/dtpAttributeDetail.h"
#include "generic/dtpContextID.h"
#include "generic/dtpSubjectObserver.h"

#include <vector>

class dtpReferenceTypeInterface : public Observer {
public:
    // The instance: made on first use and registered with the server facade.
    static dtpReferenceTypeInterface* it();

    // The lists of the four kinds go with the client.
    ~dtpReferenceTypeInterface() override;

    // For the server facade only: clears the asset, product, classification and entity lists.
    // Any other subject changes nothing.
    void update(Subject* subject) override;

    // The kind's list for the context (ReferenceInterface::getReferenceTypeList); valid until
    // that list next changes.
    const std::vector<dtpAttributeDetail>& getAssetReferenceTypeList(const dtpContextID& context);
    const std::vector<dtpAttributeDetail>& getProductReferenceTypeList(const dtpContextID& context);
    const std::vector<dtpAttributeDetail>& getClassificationReferenceTypeList(const dtpContextID& context);
    const std::vector<dtpAttributeDetail>& getEntityReferenceTypeList(const dtpContextID& context);

private:
    friend class dtpProcessSingleton<dtpReferenceTypeInterface>;
    static void clearLists();
    dtpReferenceTypeInterface();
};
