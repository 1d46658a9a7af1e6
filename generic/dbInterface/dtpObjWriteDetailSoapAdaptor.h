#pragma once

// The write record as the ObjectWriteWS request record: one adaptor per record and one holder
// per list, each owning the texts and sub-records its record points to, so that the whole tree
// ends with the top adaptor. Building the top record posts the record's document bytes to the
// server's document upload first; the record carries the path the server answered.

#include "generic/dbInterface/SoapDataAdaptor.h"
#include "generic/dbInterface/WstringSoapAdaptors.h"
#include "generic/dbInterface/dtpObjectWriteDetail.h"
#include "generic/dtpKARNObjectRef.h"

#include "karnWSStub.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class dtpKARNObjectRefSoapDataAdaptor : public SoapDataAdaptor<dtpKARNObjectRef, objw__ObjectRef> {
public:
    explicit dtpKARNObjectRefSoapDataAdaptor(const dtpKARNObjectRef& source) : SoapDataAdaptor(source) {}
    ~dtpKARNObjectRefSoapDataAdaptor() override = default;

protected:
    std::unique_ptr<objw__ObjectRef> buildData() override;
};

class AttributeWriteSoapDataAdaptor
    : public SoapDataAdaptor<dtpObjectWriteDetail::Attrib, objw__AttributeWriteValue> {
public:
    explicit AttributeWriteSoapDataAdaptor(const dtpObjectWriteDetail::Attrib& source);
    ~AttributeWriteSoapDataAdaptor() override = default;

protected:
    std::unique_ptr<objw__AttributeWriteValue> buildData() override;

private:
    WstringSoapArrayHolder fValues;
};

class dtpAttributeWriteSoapPointerArrayHolder
    : public SoapPointerArrayHolder<dtpObjectWriteDetail::Attrib, objw__AttributeWriteValue> {
public:
    explicit dtpAttributeWriteSoapPointerArrayHolder(const std::vector<dtpObjectWriteDetail::Attrib>& list);
    ~dtpAttributeWriteSoapPointerArrayHolder() override = default;
};

class AutoPageSectionSoapDataAdaptor
    : public SoapDataAdaptor<dtpObjectWriteDetail::AutopageSection, objw__AutopageSection> {
public:
    explicit AutoPageSectionSoapDataAdaptor(const dtpObjectWriteDetail::AutopageSection& source)
        : SoapDataAdaptor(source) {}
    ~AutoPageSectionSoapDataAdaptor() override = default;

protected:
    std::unique_ptr<objw__AutopageSection> buildData() override;
};

class AutopageSectionSoapPointerArrayHolder
    : public SoapPointerArrayHolder<dtpObjectWriteDetail::AutopageSection, objw__AutopageSection> {
public:
    explicit AutopageSectionSoapPointerArrayHolder(const std::vector<dtpObjectWriteDetail::AutopageSection>& list);
    ~AutopageSectionSoapPointerArrayHolder() override = default;
};

class PlacedObjectDetailSoapDataAdaptor
    : public SoapDataAdaptor<dtpObjectWriteDetail::PlacedObjectDetail, objw__PlacedItem> {
public:
    explicit PlacedObjectDetailSoapDataAdaptor(const dtpObjectWriteDetail::PlacedObjectDetail& source);
    ~PlacedObjectDetailSoapDataAdaptor() override = default;

protected:
    std::unique_ptr<objw__PlacedItem> buildData() override;

private:
    dtpKARNObjectRefSoapDataAdaptor fItem;
    AutopageSectionSoapPointerArrayHolder fSections;
};

class PlacedObjectDetailPointerArrayHolder
    : public SoapPointerArrayHolder<dtpObjectWriteDetail::PlacedObjectDetail, objw__PlacedItem> {
public:
    explicit PlacedObjectDetailPointerArrayHolder(const std::vector<dtpObjectWriteDetail::PlacedObjectDetail>& list);
    ~PlacedObjectDetailPointerArrayHolder() override = default;
};

class NoteSettingSoapDataAdaptor : public SoapDataAdaptor<dtpObjectWriteDetail::NoteSetting, objw__NoteSetting> {
public:
    explicit NoteSettingSoapDataAdaptor(const dtpObjectWriteDetail::NoteSetting& source);
    ~NoteSettingSoapDataAdaptor() override = default;

protected:
    std::unique_ptr<objw__NoteSetting> buildData() override;

private:
    std::string fNewText;
    bool fStatus;
};

class NoteSettingSoapPointerArrayHolder
    : public SoapPointerArrayHolder<dtpObjectWriteDetail::NoteSetting, objw__NoteSetting> {
public:
    explicit NoteSettingSoapPointerArrayHolder(const std::vector<dtpObjectWriteDetail::NoteSetting>& list);
    ~NoteSettingSoapPointerArrayHolder() override = default;
};

class PageDetailSoapDataAdaptor : public SoapDataAdaptor<dtpObjectWriteDetail::PageDetail, objw__PageDetail> {
public:
    explicit PageDetailSoapDataAdaptor(const dtpObjectWriteDetail::PageDetail& source);
    ~PageDetailSoapDataAdaptor() override = default;

protected:
    std::unique_ptr<objw__PageDetail> buildData() override;

private:
    PlacedObjectDetailPointerArrayHolder fPlacedItems;
    dtpAttributeWriteSoapPointerArrayHolder fAttributes;
    NoteSettingSoapPointerArrayHolder fNotes;
    std::string fContent;
    std::string fVersionObjectID;
    std::string fPlannedPageObjectID;
};

class dtpPageDetailSoapPointerArrayHolder
    : public SoapPointerArrayHolder<dtpObjectWriteDetail::PageDetail, objw__PageDetail> {
public:
    explicit dtpPageDetailSoapPointerArrayHolder(const std::vector<dtpObjectWriteDetail::PageDetail>& list);
    ~dtpPageDetailSoapPointerArrayHolder() override = default;
};

class AdditionalWritesSoapDataAdaptor
    : public SoapDataAdaptor<dtpObjectWriteDetail::AdditionalWrites, objw__AdditionalWrites> {
public:
    explicit AdditionalWritesSoapDataAdaptor(const dtpObjectWriteDetail::AdditionalWrites& source);
    ~AdditionalWritesSoapDataAdaptor() override = default;

protected:
    std::unique_ptr<objw__AdditionalWrites> buildData() override;

private:
    dtpAttributeWriteSoapPointerArrayHolder fAttributes;
    dtpKARNObjectRef fObject;
    objw__ObjectRef fObjectRecord;
};

class dtpAdditionalWritesSoapPointerArrayHolder
    : public SoapPointerArrayHolder<dtpObjectWriteDetail::AdditionalWrites, objw__AdditionalWrites> {
public:
    explicit dtpAdditionalWritesSoapPointerArrayHolder(const std::vector<dtpObjectWriteDetail::AdditionalWrites>& list);
    ~dtpAdditionalWritesSoapPointerArrayHolder() override = default;
};

class ObjWriteDetailSoapDataAdaptor : public SoapDataAdaptor<dtpObjectWriteDetail, objw__ObjectWriteDetail> {
public:
    // Refers to the write record, which must outlive the adaptor unchanged.
    explicit ObjWriteDetailSoapDataAdaptor(const dtpObjectWriteDetail& source);
    ~ObjWriteDetailSoapDataAdaptor() override = default;

    // Posts the bytes under the name to the server's document upload; the server path it
    // answered (control characters dropped), empty when nothing was stored.
    static std::string sendDocumentToServer(const std::string& name, const std::vector<unsigned char>& bytes);

protected:
    std::unique_ptr<objw__ObjectWriteDetail> buildData() override;

private:
    dtpPageDetailSoapPointerArrayHolder fPages;
    dtpAdditionalWritesSoapPointerArrayHolder fAdditionalWrites;
    dtpAttributeWriteSoapPointerArrayHolder fAttributes;
    std::string fObjectID;
    std::string fParentObjectID;
    std::string fParentObjectType;
    std::string fFilePath;
    std::string fBeforePageInternalID;
    bool fCanWriteInheritedAttribute;
};

// Whether an upload's answer, as it came, says where the bytes were stored: one line (a line
// break at its end allowed) that is neither empty nor markup. Anything else (an empty answer,
// an HTML page that came with a success status, several lines) means nothing is known to be
// stored.
bool isStoredPathAnswer(const std::string& answer);

// The receiver that keeps an upload's answer as it came in the string at answer.
std::size_t CollectAnswerFunction(void* block, std::size_t size, std::size_t count, void* answer);

// The receiver of the document upload's answer: appends the block's bytes to the string at
// answer, without control characters (so a line break after the path is dropped); with no
// string it only accepts the block. Always accepts the whole block.
std::size_t SendWriteFunction(void* block, std::size_t size, std::size_t count, void* answer);
