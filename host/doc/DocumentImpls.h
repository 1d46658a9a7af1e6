/*
 * Declares the objects behind a document: its workspace reference and template flag, its log, and
 * its count of presentations. DocumentImpl and DocumentLogImpl derive from HostPersistImpl and
 * stream their state in ReadWrite. PresentationListImpl is a plain HostImpl with no ReadWrite, so
 * its count lives only in memory and starts at 0 with each new object.
 */
#pragma once

#include "host/core/HostImpl.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentLog.h"
#include "host/doc/IPresentationList.h"

#include <vector>

class DocumentImpl : public HostPersistImpl<IDocument> {
public:
    using HostPersistImpl<IDocument>::HostPersistImpl;
    PMString GetName() const override;
    UIDRef GetDocWorkspace() const override;
    IDFile GetFile() const override;
    bool SetFile(const IDFile& file) override;
    /* Derived from the file rather than kept as a flag of its own, so the two cannot disagree: an
       empty file means the document is not saved. */
    bool IsSaved() const override { return !GetFile().IsEmpty(); }
    bool IsTemplate() const override { return fTemplate; }
    void SetTemplate(bool isTemplate) override;
    void SetDocWorkspaceUID(UID workspace) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    UID fWorkspace;
    bool fTemplate = false;
};

class DocumentLogImpl : public HostPersistImpl<IDocumentLog> {
public:
    using HostPersistImpl<IDocumentLog>::HostPersistImpl;
    int32_t GetEntryCount() const override { return static_cast<int32_t>(fEntries.size()); }
    bool GetEntry(int32_t index, DocumentLogEntry* entry) const override;
    void AppendEntry(const DocumentLogEntry& entry) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    std::vector<DocumentLogEntry> fEntries;
};

class PresentationListImpl : public HostImpl<IPresentationList> {
public:
    using HostImpl<IPresentationList>::HostImpl;
    int32_t GetPresentationCount() const override { return fCount; }
    void OpenPresentation() override { ++fCount; }
    bool ClosePresentation() override;

private:
    int32_t fCount = 0;
};
