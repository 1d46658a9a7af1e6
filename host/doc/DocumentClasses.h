#pragma once

class ObjectModel;

// Registers the document model with the host: its implementations, its object and command
// classes, and its utilities on the session's utilities object. The host calls it once
// per session before any document is made or opened.
void RegisterDocumentClasses(ObjectModel& model);
