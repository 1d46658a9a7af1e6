#pragma once

// Lets a test see each command about to be processed in its session and, where it wants to,
// answer in the host's place: the handler returns kCmdHandled for a command it dealt with,
// kCmdNotHandled to let the host process it. The hook is installed for its own life.

#include "host/cmd/CommandProcessor.h"
#include "host/cmd/ICommand.h"
#include "host/cmd/ICommandInterceptor.h"
#include "host/core/HostImpl.h"
#include "host/core/ObjectModel.h"

#include <functional>
#include <utility>

namespace logictest {

class CommandHook {
public:
    using Handler = std::function<ICommandInterceptor::InterceptResult(ICommand*)>;

    CommandHook(ObjectModel& model, CommandProcessor& processor, Handler handler) : fProcessor(processor) {
        // A second hook in the same session finds both already registered.
        model.RegisterImplementation(kImpl, "command hook", &MakeImplementation<Interceptor>);
        model.RegisterClass({kClass, kInvalidClass, "command hook", {{IID_ICOMMANDINTERCEPTOR, kImpl}}});
        fInterceptor = InterfacePtr<ICommandInterceptor>(
            static_cast<ICommandInterceptor*>(model.CreateObject(kClass, IID_ICOMMANDINTERCEPTOR)));
        static_cast<Interceptor*>(fInterceptor.get())->handler = std::move(handler);
        fProcessor.InstallInterceptor(fInterceptor);
    }
    ~CommandHook() { fProcessor.DeinstallInterceptor(fInterceptor); }
    CommandHook(const CommandHook&) = delete;
    CommandHook& operator=(const CommandHook&) = delete;

private:
    class Interceptor : public HostImpl<ICommandInterceptor> {
    public:
        using HostImpl<ICommandInterceptor>::HostImpl;
        InterceptResult InterceptProcessCommand(ICommand* cmd) override {
            return handler ? handler(cmd) : kCmdNotHandled;
        }
        InterceptResult InterceptScheduleCommand(ICommand*) override { return kCmdNotHandled; }
        InterceptResult InterceptExecuteDynamic(ICommand*) override { return kCmdNotHandled; }
        InterceptResult InterceptExecuteImmediate(ICommand*) override { return kCmdNotHandled; }
        void InstallSelf() override {}
        void DeinstallSelf() override {}

        Handler handler;
    };

    static constexpr ImplementationID kImpl{0x7E40};
    static constexpr ClassID kClass{0x7E40};

    CommandProcessor& fProcessor;
    InterfacePtr<ICommandInterceptor> fInterceptor;
};

}  // namespace logictest
