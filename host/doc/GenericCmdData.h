#pragma once

#include "host/cmd/ICommand.h"
#include "host/core/InterfacePtr.h"
#include "host/db/UIDRef.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/ICommandData.h"
#include "host/doc/IDataExchangeHandler.h"
#include "host/doc/PMPoint.h"

#include <cstdint>
#include <vector>

// Data of many commands: a flag, an object, a number, an event.
class IBoolData : public ICommandData<bool, IID_IBOOLDATA.Get()> {};
class IUIDData : public ICommandData<UIDRef, IID_IUIDDATA.Get()> {};
class IRealNumberData : public ICommandData<PMReal, IID_IREALNUMBERDATA.Get()> {};
class IBehaviorEventData : public ICommandData<int32_t, IID_IBEHAVIOREVENTDATA.Get()> {};
class IBindingLocationData : public ICommandData<int32_t, IID_IBINDINGLOCATIONDATA.Get()> {};
class IClassIDData : public ICommandData<ClassID, IID_ICLASSIDDATA.Get()> {};

// The commands of a command collection, processed in order.
class ICommandList : public ICommandData<std::vector<InterfacePtr<ICommand>>, IID_ICOMMANDLIST.Get()> {};

