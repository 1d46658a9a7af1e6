/*
 * Carries the tagged text and a destination reference to the import and brings the outcome back:
 * getDest gives the destination passed to set until setDest replaces it with the reference of what
 * was imported.
 */
#pragma once

// The text-import command's data, kept for the command's life only.

#include "host/core/HostImpl.h"
#include "indesign/logicCode/IinKARNTextImportData.h"

class inKARNTextImportData : public HostImpl<IinKARNTextImportData> {
public:
    using HostImpl<IinKARNTextImportData>::HostImpl;

    void set(const std::wstring& text, const UIDRef& destination) override {
        fText = text;
        fDestination = destination;
    }
    std::wstring getString() const override { return fText; }
    UIDRef getDest() const override { return fDestination; }
    void setDest(const UIDRef& destination) override { fDestination = destination; }

private:
    std::wstring fText;
    UIDRef fDestination;
};
