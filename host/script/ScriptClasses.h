#pragma once

class ObjectModel;

// Registers the scripting engine: the script utilities with runners and the script-info
// table, the script error utilities, the host's own provider, and the scripting object on the
// application's workspace, documents, pages and page items. The document model's classes
// must be registered first.
void RegisterScriptClasses(ObjectModel& model);
