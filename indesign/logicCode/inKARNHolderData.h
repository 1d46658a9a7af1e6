#pragma once

// The two forms of a data interface over one holder. The persistent form stores the holder
// in its database as exactly one wide string, the holder's text, and records every change
// for undo before making it; the plain form only carries a holder (on a command, on drag
// data). Both compare before they change anything, so that an unchanged holder leaves the
// document unchanged.

#include "host/core/HostImpl.h"
#include "host/core/IPMStream.h"
#include "host/core/WideString.h"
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

}  // namespace inKARNHolderText

template <class Interface, class Holder>
class inKARNPersistHolderData : public HostPersistImpl<Interface> {
public:
    using HostPersistImpl<Interface>::HostPersistImpl;

    const Holder& getData() const override { return fHolder; }
    void setData(const Holder& holder) override {
        if (holder == fHolder) return;
        this->PreDirty();
        changeHolder() = holder;
    }
    // A stored text in an older form marks the data changed, so that the next save stores
    // the current one.
    void ReadWrite(IPMStream* stream, ImplementationID) override {
        if (!stream->IsReading()) {
            // The host writes an object's image before every change to any of its parts,
            // which is mostly a change to something else: the stored form is kept until the
            // holder changes rather than made anew for each image.
            stored().ReadWrite(stream);
            return;
        }
        WideString read;
        read.ReadWrite(stream);
        const std::wstring text = inKARNStringUtils::toStdWstring(read);
        inKARNHolderText::load(fHolder, text);
        const std::wstring current = fHolder.toString();
        fStored = current == text ? std::move(read) : inKARNStringUtils::toWideString(current);
        fStoredKnown = true;
        if (current != text) this->PreDirty();
    }

protected:
    // The holder to change in place; the caller records the change for undo first.
    Holder& changeHolder() {
        fStoredKnown = false;
        return fHolder;
    }
    const Holder& holder() const { return fHolder; }

private:
    WideString& stored() {
        if (!fStoredKnown) {
            fStored = inKARNStringUtils::toWideString(fHolder.toString());
            fStoredKnown = true;
        }
        return fStored;
    }

    Holder fHolder;
    WideString fStored;
    bool fStoredKnown = false;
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
