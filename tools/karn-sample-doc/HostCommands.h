#pragma once

// The host commands the sample layouts are made with, processed as a designer's actions are:
// one at a time, each leaving the undo history of its document empty afterwards, since a sample
// is saved as it was laid out.

#include "host/cmd/ICommand.h"
#include "host/db/UIDList.h"

#include <functional>
#include <string>

namespace karnsample {

// Processes a command of the class on the items after `fill` (when given) put its data in; the
// command's item list afterwards goes to `result` (when given). False, with the host's error
// text in `error`, when the command cannot be made or fails; the global error is cleared.
bool processCommand(ClassID cls, const UIDList& items, const std::function<void(ICommand&)>& fill, std::string& error,
                    UIDList* result = nullptr);

}  // namespace karnsample
