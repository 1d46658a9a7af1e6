#pragma once

class ObjectModel;

// Registers the toolkit's implementations and adds the font manager to the session.
void RegisterUIClasses(ObjectModel& model);
