#pragma once

#include "host/core/ObjectModel.h"

#include <initializer_list>
#include <vector>

// How the model's command classes are registered: each is its implementation plus the data
// interfaces it carries.
struct CommandEntry {
    ClassID cls;
    ImplementationID impl;
    const char* name;
    ImplementationFactory factory;
    std::vector<PMIID> data;
};

void RegisterCommandData(ObjectModel& model);
void RegisterCommands(ObjectModel& model, std::initializer_list<CommandEntry> commands);

void RegisterPageCommands(ObjectModel& model);
void RegisterSectionCommands(ObjectModel& model);
void RegisterLayerCommands(ObjectModel& model);
void RegisterItemCommands(ObjectModel& model);
void RegisterGraphicCommands(ObjectModel& model);
void RegisterInteractiveCommands(ObjectModel& model);
void RegisterDocumentFileCommands(ObjectModel& model);
void RegisterDocumentUtilities(ObjectModel& model);
