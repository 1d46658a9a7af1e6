/*
 * Holds the state behind a document: its workspace, template mark and log, plus a count of
 * windows. Changes to the stored fields call PreDirty first, and ReadWrite moves those fields
 * through a stream. Name and file are not kept here but asked of the database and the application.
 */
#include "host/doc/DocumentImpls.h"

#include "host/core/IPMStream.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocStream.h"
#include "host/session/Application.h"
#include "host/session/Session.h"

PMString DocumentImpl::GetName() const {
    const Database* db = GetDataBase(this);
    return PMString(db ? db->GetName() : std::string(), false);
}

UIDRef DocumentImpl::GetDocWorkspace() const {
    return UIDRef(GetDataBase(this), fWorkspace);
}

IDFile DocumentImpl::GetFile() const {
    Session* session = Session::Current();
    return session ? session->GetApplication().GetDocumentFile(GetDataBase(this)) : IDFile();
}

bool DocumentImpl::SetFile(const IDFile& file) {
    Session* session = Session::Current();
    return session && session->GetApplication().SetDocumentFile(GetDataBase(this), file);
}

void DocumentImpl::SetTemplate(bool isTemplate) {
    if (isTemplate == fTemplate)
        return;
    PreDirty();
    fTemplate = isTemplate;
}

void DocumentImpl::SetDocWorkspaceUID(UID workspace) {
    PreDirty();
    fWorkspace = workspace;
}

void DocumentImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    // One routine serves reading and writing, so the order of these two calls fixes the stored
    // layout: workspace, then template mark.
    DocStream::XferUID(stream, fWorkspace);
    stream->XferBool(fTemplate);
}

bool DocumentLogImpl::GetEntry(int32_t index, DocumentLogEntry* entry) const {
    if (index < 0 || index >= GetEntryCount())
        return false;
    // A null entry is allowed and turns the call into a test of the index.
    if (entry)
        *entry = fEntries[static_cast<size_t>(index)];
    return true;
}

void DocumentLogImpl::AppendEntry(const DocumentLogEntry& entry) {
    PreDirty();
    fEntries.push_back(entry);
}

void DocumentLogImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    DocStream::XferList(stream, fEntries, [](IPMStream* s, DocumentLogEntry& e) {
        s->XferInt32(e.platform);
        DocStream::XferString(s, e.text);
    });
}

bool PresentationListImpl::ClosePresentation() {
    if (fCount == 0)
        return false;
    // With a count of 2 the calls answer true, true, false, which is what ends the loop in Close.
    --fCount;
    return true;
}
