#pragma once

// The two forms of a data interface over one holder. The persistent form stores the holder
// in its database as exactly one wide string, the holder's text, and records every change
// for undo before making it; the plain form only carries a holder (on a command, on drag
// data). Both compare before they change anything, so that an unchanged holder leaves the
// document unchanged.

#include "host/core/HostImpl.h"
#include "host/core/IPMStream.h"
#include "indesign/common/inKARNStringUtils.h"

#include <string>

namespace inKARNHolderText {

// Sets the holder from its stored text: in place where the holder reads text, else as a
// new holder built from it.
template <class Holder>
void load(Holder& holder, const std::wstring& text) {
    if constexpr (requires { holder.fromString(text); }) {
        holder.fromString(text);
    } else {
        holder = Holder(text);
    }
}

// Transfers the holder's text. True when the stream read a text that the holder, once
// set from it, writes differently: the stored form is then out of date.
template <class Holder>
bool readWrite(IPMStream* stream, Holder& holder) {
    std::wstring text = holder.toString();
    inKARNStringUtils::readWrite(stream, text);
    if (!stream->IsReading()) return false;
    load(holder, text);
    return holder.toString() != text;
}

}  // namespace inKARNHolderText

template <class Interface, class Holder>
class inKARNPersistHolderData : public HostPersistImpl<Interface> {
public:
    using HostPersistImpl<Interface>::HostPersistImpl;

    const Holder& getData() const override { return fHolder; }
    void setData(const Holder& holder) override {
        if (holder == fHolder) return;
        this->PreDirty();
        fHolder = holder;
    }
    // A stored text in an older form marks the data changed, so that the next save stores
    // the current one.
    void ReadWrite(IPMStream* stream, ImplementationID) override {
        if (inKARNHolderText::readWrite(stream, fHolder)) this->PreDirty();
    }

protected:
    Holder fHolder;
};

template <class Interface, class Holder>
class inKARNPlainHolderData : public HostImpl<Interface> {
public:
    using HostImpl<Interface>::HostImpl;

    const Holder& getData() const override { return fHolder; }
    void setData(const Holder& holder) override {
        if (!(holder == fHolder)) fHolder = holder;
    }

protected:
    Holder fHolder;
};
