#pragma once

#include "host/core/HostImpl.h"
#include "host/doc/ITextWrapSettings.h"

class ObjectModel;

// The wrap of a frame and a text frame's ignore-wrap option, kept with the item.
class TextWrapSettingsImpl : public HostPersistImpl<ITextWrapSettings> {
public:
    using HostPersistImpl<ITextWrapSettings>::HostPersistImpl;
    const TextWrap& GetWrap() const override { return fWrap; }
    void SetWrap(const TextWrap& wrap) override;
    bool GetIgnoreWrap() const override { return fIgnore; }
    void SetIgnoreWrap(bool ignore) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    TextWrap fWrap;
    bool fIgnore = false;
};

// The wrap settings on splines and multi-column items, their two commands and the
// text-wrap utilities.
void RegisterTextWrap(ObjectModel& model);
