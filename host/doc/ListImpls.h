/*
 * Declares the document's lists of spreads, master spreads, swatches and links. Each is a vector
 * of UIDs whose storage and index handling come from UIDVectorImpl, and the classes mostly give
 * its operations the names of their interface. The searches by name or by object are the exception
 * and have their own code.
 */
#pragma once

#include "host/doc/ILinkManager.h"
#include "host/doc/IMasterSpreadList.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/ISwatchList.h"
#include "host/doc/UIDVectorImpl.h"

class SpreadListImpl : public UIDVectorImpl<ISpreadList> {
public:
    using UIDVectorImpl<ISpreadList>::UIDVectorImpl;
    int32_t GetSpreadCount() const override { return Count(); }
    UID GetNthSpreadUID(int32_t index) const override { return Nth(index); }
    int32_t GetSpreadIndex(UID spread) const override { return IndexOf(spread); }
    std::vector<UID> GetSpreads() const override { return All(); }
    void InsertSpread(UID spread, int32_t index) override { Insert(spread, index); }
    /* Forwards to Remove alone: unlike LayerListImpl::RemoveLayer, it runs no DeleteContext on the
       object. */
    void RemoveSpread(UID spread) override { Remove(spread); }
};

class MasterSpreadListImpl : public UIDVectorImpl<IMasterSpreadList> {
public:
    using UIDVectorImpl<IMasterSpreadList>::UIDVectorImpl;
    int32_t GetMasterSpreadCount() const override { return Count(); }
    UID GetNthMasterSpreadUID(int32_t index) const override { return Nth(index); }
    int32_t GetMasterSpreadIndex(UID master) const override { return IndexOf(master); }
    std::vector<UID> GetMasterSpreads() const override { return All(); }
    /* Compares the full name, not a part of it, and returns the first match. */
    UID FindMasterSpread(const PMString& fullName) const override;
    void InsertMasterSpread(UID master, int32_t index) override { Insert(master, index); }
    void RemoveMasterSpread(UID master) override { Remove(master); }
};

class SwatchListImpl : public UIDVectorImpl<ISwatchList> {
public:
    using UIDVectorImpl<ISwatchList>::UIDVectorImpl;
    int32_t GetSwatchCount() const override { return Count(); }
    UID GetNthSwatchUID(int32_t index) const override { return Nth(index); }
    UID FindSwatch(const PMString& name) const override;
    /* The index is fixed at -1, so the caller has no choice of position. The class declares no
       call to take a swatch out. */
    void AddSwatch(UID swatch) override { Insert(swatch, -1); }
};

class LinkManagerImpl : public UIDVectorImpl<ILinkManager> {
public:
    using UIDVectorImpl<ILinkManager>::UIDVectorImpl;
    int32_t GetLinkCount() const override { return Count(); }
    UID GetNthLinkUID(int32_t index) const override { return Nth(index); }
    /* Returns the number of links of the object and appends them to the list if one is given. It
       uses an index kept in the database, so repeated questions do not walk all links again. */
    int32_t QueryLinksByObjectUID(UID object, UIDList* links) const override;
    void AddLink(UID link) override { Insert(link, -1); }
    void RemoveLink(UID link) override { Remove(link); }
};
