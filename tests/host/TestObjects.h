/*
 * Gives host tests objects that hold an integer, a UTF-16 name or both, each value behind its own
 * interface. RegisterTestObjects has to run on a model first: it ties implementations to their
 * identifiers and lists which interface each class answers with which implementation. The
 * persistent implementations announce a change through PreDirty and pass their field through
 * ReadWrite, while the plain one just stores its value.
 */
#pragma once

// Small classes the host tests build their objects from: a value interface with a
// persistent and a plain implementation, and the classes that carry them.

#include "host/core/HostImpl.h"
#include "host/core/IPMStream.h"
#include "host/core/ObjectModel.h"
#include "host/core/WideString.h"

#include <cstdint>
#include <string>

namespace hosttest {

// Numbers repeat between the kinds of identifier but not within one: 0x7E01 is an interface, an
// implementation and a class.
inline constexpr PMIID IID_ITESTVALUE{0x7E01};
inline constexpr PMIID IID_ITESTNAME{0x7E02};

inline constexpr ImplementationID kPersistValueImpl{0x7E01};
inline constexpr ImplementationID kPlainValueImpl{0x7E02};
inline constexpr ImplementationID kPersistNameImpl{0x7E03};

inline constexpr ClassID kItemClass{0x7E01};       // persistent value and name
inline constexpr ClassID kPlainClass{0x7E02};      // plain value only
inline constexpr ClassID kOtherItemClass{0x7E03};  // persistent value only

class ITestValue : public IPMUnknown {
public:
    virtual int32_t Get() const = 0;
    virtual void Set(int32_t value) = 0;
};

class ITestName : public IPMUnknown {
public:
    virtual std::u16string Get() const = 0;
    virtual void Set(const std::u16string& name) = 0;
};

class PersistValue : public HostPersistImpl<ITestValue> {
public:
    using HostPersistImpl<ITestValue>::HostPersistImpl;
    int32_t Get() const override { return fValue; }
    void Set(int32_t value) override {
        // Setting the value already held, such as 0 on a new object, does not reach PreDirty.
        if (value == fValue)
            return;
        // Called while the field still holds the old value; keep it ahead of the assignment.
        PreDirty();
        fValue = value;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) override { stream->XferInt32(fValue); }

private:
    int32_t fValue = 0;
};

class PlainValue : public HostImpl<ITestValue> {
public:
    using HostImpl<ITestValue>::HostImpl;
    int32_t Get() const override { return fValue; }
    // Stores without PreDirty, even when the value changes.
    void Set(int32_t value) override { fValue = value; }

private:
    int32_t fValue = 0;
};

class PersistName : public HostPersistImpl<ITestName> {
public:
    using HostPersistImpl<ITestName>::HostPersistImpl;
    std::u16string Get() const override { return fName.GetUTF16(); }
    void Set(const std::u16string& name) override {
        // Compared as UTF-16, the form in which callers pass and receive the name.
        if (name == fName.GetUTF16())
            return;
        PreDirty();
        fName = WideString(name);
    }
    void ReadWrite(IPMStream* stream, ImplementationID) override { fName.ReadWrite(stream); }

private:
    WideString fName;
};

// Both persistent classes share kPersistValueImpl; kOtherItemClass differs from kItemClass in
// having no name.
inline void RegisterTestObjects(ObjectModel& model) {
    model.RegisterImplementation(kPersistValueImpl, "kPersistValueImpl", &MakeImplementation<PersistValue>);
    model.RegisterImplementation(kPlainValueImpl, "kPlainValueImpl", &MakeImplementation<PlainValue>);
    model.RegisterImplementation(kPersistNameImpl, "kPersistNameImpl", &MakeImplementation<PersistName>);
    model.RegisterClass({kItemClass, kInvalidClass, "kItemClass",
                         {{IID_ITESTVALUE, kPersistValueImpl}, {IID_ITESTNAME, kPersistNameImpl}}});
    model.RegisterClass({kPlainClass, kInvalidClass, "kPlainClass", {{IID_ITESTVALUE, kPlainValueImpl}}});
    model.RegisterClass({kOtherItemClass, kInvalidClass, "kOtherItemClass", {{IID_ITESTVALUE, kPersistValueImpl}}});
}

}  // namespace hosttest
