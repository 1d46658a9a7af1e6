/*
 * Declares a stored section and the document's list of sections. The list stores bare UIDs, while
 * the queries it overrides are answered from the current page numbering, so the stored and the
 * reported lists can differ in order and length.
 */
#pragma once

#include "host/doc/ISection.h"
#include "host/doc/ISectionList.h"
#include "host/doc/UIDVectorImpl.h"

class SectionImpl : public HostPersistImpl<ISection> {
public:
    using HostPersistImpl<ISection>::HostPersistImpl;
    const SectionSettings& GetSettings() const override { return fSettings; }
    void SetSettings(const SectionSettings& settings) override;
    int32_t GetPageCount() const override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    // Change it through SetSettings, which calls PreDirty first; ReadWrite carries every setting
    // across in a fixed order.
    SectionSettings fSettings;
};

// The sections in the order they were made; the interface reports them in page order.
class SectionListImpl : public UIDVectorImpl<ISectionList> {
public:
    using UIDVectorImpl<ISectionList>::UIDVectorImpl;
    int32_t GetSectionCount() const override;
    UID GetNthSectionUID(int32_t index) const override;
    std::vector<UID> GetSections() const override;
    int32_t GetSectionIndexForPage(UID page) const override;
    int32_t GetSectionStartIndex(UID section) const override;
    void AddSection(UID section) override { Insert(section, -1); }
    void RemoveSection(UID section) override { Remove(section); }

    // Unlike GetSections, this also holds sections whose start page is gone.
    const std::vector<UID>& GetStoredSections() const { return All(); }
};
