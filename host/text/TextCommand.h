#pragma once

#include "host/core/ObjectModel.h"
#include "host/doc/DocCommand.h"
#include "host/doc/DocumentErrors.h"
#include "host/doc/ObjectTree.h"
#include "host/text/TextAccess.h"
#include "host/text/TextErrors.h"
#include "host/text/TextImpls.h"
#include "host/text/XMLStructure.h"

#include <initializer_list>
#include <utility>
#include <vector>

class ObjectModel;

// The base of the text model's commands.
class TextCommand : public DocCommand {
public:
    using DocCommand::DocCommand;

protected:
    // The story named by the target, else by the first item.
    StoryImpl* GetStory() const {
        const UIDRef target = GetTarget();
        if (StoryImpl* story = TextAccess::GetStory(target.GetDataBase(), target.GetUID()); story)
            return story;
        return TextAccess::GetStory(GetItemDataBase(), GetItemList().At(0));
    }
};

// How the text model's command classes are registered: each is its implementation plus its
// data interfaces, each with the implementation behind it.
struct TextCommandEntry {
    ClassID cls;
    ImplementationID impl;
    const char* name;
    ImplementationFactory factory;
    std::vector<std::pair<PMIID, ImplementationID>> data;
};
void RegisterTextCommandClasses(ObjectModel& model, std::initializer_list<TextCommandEntry> commands);

void RegisterTextCommands(ObjectModel& model);
void RegisterStyleCommands(ObjectModel& model);
void RegisterXMLCommands(ObjectModel& model);
void RegisterTableCommands(ObjectModel& model);
void RegisterTaggedText(ObjectModel& model);
void RegisterTextUtilities(ObjectModel& model);
void RegisterXMLImport(ObjectModel& model);
