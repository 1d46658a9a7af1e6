/*
 * Defines the shared subject instance, constructed with the other static objects.
 */
#include "generic/dtpProcessFolderChange.h"

dtpProcessFolderChange dtpProcessFolderChange::it;
