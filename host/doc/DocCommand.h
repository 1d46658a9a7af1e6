#pragma once

#include "host/cmd/Command.h"
#include "host/cmd/ErrorUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/db/Database.h"
#include "host/doc/DocQuery.h"

#include <string_view>

// The base of the document model's commands: its Do checks its data and items first and
// fails with a code and text, changing nothing, when they do not fit.
class DocCommand : public Command {
public:
    using Command::Command;

    // Sets the global error code with the text and returns false.
    static bool FailWith(ErrorCode code, std::string_view text) {
        const PMString message(text, false);
        ErrorUtils::SetGlobalErrorCode(code, &message);
        return false;
    }

protected:
    static bool Fail(ErrorCode code, std::string_view text) { return FailWith(code, text); }

    Database* GetItemDataBase() const { return GetItemList().GetDataBase(); }

    // The command's data of that kind (defaults when the command lacks it).
    template <class D>
    typename D::Data GetData() const {
        InterfacePtr<D> data = QueryOn<D>(this);
        return data ? data->Get() : typename D::Data{};
    }

    static PMString Name(std::string_view text) { return PMString(text, false); }
};
