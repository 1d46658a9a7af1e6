#pragma once

// The fixture of the document model's tests: a session with the model registered, a
// builder, and short forms to process commands and read the dump.

#include "host/cmd/CmdUtils.h"
#include "host/cmd/CommandProcessor.h"
#include "host/cmd/ErrorUtils.h"
#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocumentErrors.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/ItemCmdData.h"
#include "host/doc/LayerCmdData.h"
#include "host/doc/PageCmdData.h"
#include "host/doc/SectionCmdData.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/DocumentSession.h"
#include "host/doc/testsupport/PageDump.h"

#include <gtest/gtest.h>

#include <functional>

#include <ostream>

inline void PrintTo(const PMRect& r, std::ostream* os) {
    *os << "[" << r.Left() << " " << r.Top() << " " << r.Right() << " " << r.Bottom() << "]";
}
inline void PrintTo(const PMPoint& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}
inline void PrintTo(const UID& uid, std::ostream* os) {
    *os << "UID " << uid.Get();
}

namespace doctests {

using docfixture::DocumentBuilder;

template <class D>
std::function<void(ICommand*)> With(const typename D::Data& value) {
    return [value](ICommand* cmd) {
        InterfacePtr<D> data = QueryOn<D>(cmd);
        ASSERT_TRUE(data) << "the command lacks the data";
        data->Set(value);
    };
}

// Processes a command of that class on the items, filled first when asked; the error code, the
// global error text (reset afterwards) in lastError and the command's items in result. A class
// the host lacks fails the test when expected to exist.
inline ErrorCode RunCommand(ClassID cls, const UIDList& items, const std::function<void(ICommand*)>& fill,
                            UIDList* result, std::string& lastError, bool classExpected = false) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    if (classExpected)
        EXPECT_TRUE(cmd) << "no command class " << cls.Get();
    if (!cmd)
        return kFailure;
    cmd->SetItemList(items);
    if (fill)
        fill(cmd);
    const ErrorCode code = CmdUtils::ProcessCommand(cmd);
    lastError = ErrorUtils::GetGlobalErrorString().GetUTF8String();
    ErrorUtils::ResetGlobalErrorCode();
    if (result)
        *result = cmd->GetItemList();
    return code;
}

// Public, so that tables of test cases can drive it.
class DocFixture : public ::testing::Test {
public:
    Session& GetSession() { return env.GetSession(); }
    CommandProcessor& Processor() { return env.GetSession().GetCommandProcessor(); }

    // Processes a command; the error code (reset afterwards) and the command's items.
    ErrorCode Run(ClassID cls, const UIDList& items, const std::function<void(ICommand*)>& fill = nullptr,
                  UIDList* result = nullptr) {
        return RunCommand(cls, items, fill, result, lastError, true);
    }

    std::string Dump(const Database* db = nullptr, const docfixture::DumpOptions& options = {}) {
        return docfixture::DumpDocument(db ? db : builder.GetDataBase(), options);
    }
    Database* DB() { return builder.GetDataBase(); }
    UIDList Items(std::initializer_list<UIDRef> refs) {
        UIDList list(DB());
        for (const UIDRef& ref : refs)
            list.Append(ref.GetUID());
        return list;
    }

    docfixture::DocumentSession env;
    DocumentBuilder builder;
    std::string lastError;
};

}  // namespace doctests
