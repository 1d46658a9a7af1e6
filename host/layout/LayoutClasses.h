#pragma once

class ObjectModel;

// Registers composition with the host: the interfaces through which stories, text frames,
// tables, table frames and documents report it, and the fit command. The text model must
// be registered first; the host calls it once per session.
void RegisterLayoutClasses(ObjectModel& model);
