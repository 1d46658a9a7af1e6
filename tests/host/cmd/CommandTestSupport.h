/*
 * Supplies the commands, their registration and the fixture that the command tests share. A test
 * hands a value to Make or Run, which stores it on a new command; the processor then calls Do,
 * which reads it back with DataOf and applies it to the item list. Some commands fail on purpose
 * after changing their items, so that there is something to roll back. Two global variables
 * collect what ran and was notified, and the fixture's constructor clears them for each test.
 */
#pragma once

// Commands over the test objects: each carries the value it works with in its own
// ITestValue (a plain one) and acts on the objects of its item list.

#include "host/cmd/CmdUtils.h"
#include "host/cmd/Command.h"
#include "host/cmd/CommandProcessor.h"
#include "host/cmd/ErrorUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/db/Database.h"
#include "tests/host/TestObjects.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace cmdtest {
using namespace hosttest;

inline constexpr ClassID kSetValueCmd{0x7E20};
inline constexpr ClassID kFailingCmd{0x7E21};
inline constexpr ClassID kNewItemCmd{0x7E22};
inline constexpr ClassID kDeleteItemsCmd{0x7E23};
inline constexpr ClassID kThrowingCmd{0x7E24};
inline constexpr ClassID kRecordingCmd{0x7E25};

// Being inline, these are one variable each across all test sources that include the header, so
// counts carry over between tests unless they are cleared.
inline int gNotified = 0;
inline std::vector<int32_t> gRecorded;

// Gives 0 when the command has no ITestValue, which cannot be told from a stored 0.
inline int32_t DataOf(const ICommand* cmd) {
    InterfacePtr<ITestValue> data(cmd, IID_ITESTVALUE);
    return data ? data->Get() : 0;
}

// Objects in the list without an ITestValue are passed over silently.
inline void SetEach(const UIDList& items, int32_t value) {
    for (int32_t i = 0; i < items.Length(); ++i)
        if (InterfacePtr<ITestValue> target(items.GetRef(i), IID_ITESTVALUE); target)
            target->Set(value);
}

// FailingCmd and ThrowingCmd derive from this and keep its DoNotify and CreateName. They therefore
// share its name, and would raise gNotified if they were ever notified.
class SetValueCmd : public Command {
public:
    using Command::Command;
    void Do() override { SetEach(GetItemList(), DataOf(this)); }
    void DoNotify() override { ++gNotified; }
    PMString CreateName() override { return PMString("kSetValueCmdKey"); }
};

// Changes its items, then reports failure as the logic plug-in's commands do.
class FailingCmd : public SetValueCmd {
public:
    using SetValueCmd::SetValueCmd;
    void Do() override {
        SetValueCmd::Do();
        ErrorUtils::SetGlobalErrorCode(kFailure);
    }
};

// Makes an item in the item list's database with the command's value and returns its UID
// in the same data.
class NewItemCmd : public Command {
public:
    using Command::Command;
    // The list is needed only for its database; its items are not read. The command's data is
    // input and output at once, so the value must be copied to the new item before the UID
    // overwrites it: with 7 in the data, the item gets 7 and the data then holds the item's UID.
    void Do() override {
        Database* db = GetItemList().GetDataBase();
        const UID uid = db->NewUID(kItemClass);
        InterfacePtr<ITestValue>(UIDRef(db, uid), IID_ITESTVALUE)->Set(DataOf(this));
        InterfacePtr<ITestValue>(this, IID_ITESTVALUE)->Set(static_cast<int32_t>(uid.Get()));
    }
};

class DeleteItemsCmd : public Command {
public:
    using Command::Command;
    void Do() override {
        for (int32_t i = 0; i < GetItemList().Length(); ++i)
            GetItemList().GetDataBase()->DeleteUID(GetItemList().At(i));
    }
    PMString CreateName() override { return PMString("kDeleteItemsCmdKey"); }
};

class ThrowingCmd : public SetValueCmd {
public:
    using SetValueCmd::SetValueCmd;
    // The items are changed before the throw, so a test can see whether the change was undone.
    void Do() override {
        SetValueCmd::Do();
        throw std::runtime_error("escaped");
    }
};

// Touches no item; gRecorded then shows which commands ran and in what order.
class RecordingCmd : public Command {
public:
    using Command::Command;
    void Do() override { gRecorded.push_back(DataOf(this)); }
};

inline constexpr ImplementationID kSetValueCmdImpl{0x7E20};
inline constexpr ImplementationID kFailingCmdImpl{0x7E21};
inline constexpr ImplementationID kNewItemCmdImpl{0x7E22};
inline constexpr ImplementationID kDeleteItemsCmdImpl{0x7E23};
inline constexpr ImplementationID kThrowingCmdImpl{0x7E24};
inline constexpr ImplementationID kRecordingCmdImpl{0x7E25};

inline void RegisterTestCommands(ObjectModel& model) {
    RegisterTestObjects(model);
    struct Entry {
        ClassID cls;
        ImplementationID impl;
        ImplementationFactory factory;
    };
    // A new command needs its class ID, its implementation ID and a row here, or it cannot be
    // created by its class.
    const Entry entries[] = {
        {kSetValueCmd, kSetValueCmdImpl, &MakeImplementation<SetValueCmd>},
        {kFailingCmd, kFailingCmdImpl, &MakeImplementation<FailingCmd>},
        {kNewItemCmd, kNewItemCmdImpl, &MakeImplementation<NewItemCmd>},
        {kDeleteItemsCmd, kDeleteItemsCmdImpl, &MakeImplementation<DeleteItemsCmd>},
        {kThrowingCmd, kThrowingCmdImpl, &MakeImplementation<ThrowingCmd>},
        {kRecordingCmd, kRecordingCmdImpl, &MakeImplementation<RecordingCmd>},
    };
    for (const Entry& e : entries) {
        model.RegisterImplementation(e.impl, "test command", e.factory);
        // Each class joins its own ICommand with the shared plain ITestValue, which is what lets
        // Make store a value on the command and DataOf read it.
        model.RegisterClass({e.cls, kInvalidClass, "command", {{IID_ICOMMAND, e.impl}, {IID_ITESTVALUE, kPlainValueImpl}}});
    }
}

// A processor with two attached databases holding one item each.
class CommandFixture : public ::testing::Test {
public:
    // The comma expression registers the classes in the model before the processor is constructed
    // from it.
    CommandFixture() : processor((RegisterTestCommands(model), model)) {
        gNotified = 0;
        gRecorded.clear();
        // Attaching waits for the constructor's body because the databases are declared after the
        // processor and do not exist while it is being initialized.
        processor.Attach(doc);
        processor.Attach(other);
        item = doc.NewUID(kItemClass);
        otherItem = other.NewUID(kItemClass);
        doc.SetRootUID(item);
    }

    // Prepares the command without running it, so a test can keep it and look at its name or
    // target afterwards.
    InterfacePtr<ICommand> Make(ClassID cls, const UIDList& items, int32_t value) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
        EXPECT_TRUE(cmd);
        cmd->SetItemList(items);
        InterfacePtr<ITestValue>(cmd, IID_ITESTVALUE)->Set(value);
        return cmd;
    }
    ErrorCode Run(ClassID cls, const UIDList& items, int32_t value) {
        return CmdUtils::ProcessCommand(Make(cls, items, value));
    }
    ErrorCode SetValue(UIDRef ref, int32_t value) { return Run(kSetValueCmd, UIDList(ref), value); }
    ErrorCode RunOn(ClassID cls, UIDRef ref, int32_t value) { return Run(cls, UIDList(ref), value); }
    // The same, for a case that has no fixture at hand.
    static ErrorCode SetValueOf(UIDRef ref, int32_t value) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetValueCmd));
        // Reports a command that could not be made as an ordinary failure, without a test
        // expectation of its own.
        if (!cmd) return kFailure;
        cmd->SetItemList(UIDList(ref));
        InterfacePtr<ITestValue>(cmd, IID_ITESTVALUE)->Set(value);
        return CmdUtils::ProcessCommand(cmd);
    }
    static int32_t ValueOf(UIDRef ref) {
        InterfacePtr<ITestValue> value(ref, IID_ITESTVALUE);
        // The -1 marks a missing object or value, as distinct from the 0 of an item not yet set.
        return value ? value->Get() : -1;
    }
    // The reference points into the fixture, so it must not be kept beyond the test.
    UIDRef Item() { return UIDRef(&doc, item); }
    UIDRef OtherItem() { return UIDRef(&other, otherItem); }

    // The order of these members matters: the model is built first and destroyed last, and both
    // databases are destroyed before the processor they are attached to.
    ObjectModel model;
    CommandProcessor processor;
    Database doc{model, "doc"};
    Database other{model, "other"};
    UID item;
    UID otherItem;
};
}  // namespace cmdtest
