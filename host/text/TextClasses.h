#pragma once

class ObjectModel;

// Registers the text model with the host: stories, styles, the XML structure, tables,
// tagged text, their commands and utilities, and the interfaces the text model adds to
// the document model's classes. The document model must be registered first; the host
// calls it once per session.
void RegisterTextClasses(ObjectModel& model);
