#pragma once

// The plug-in's resources ('VIEW' layouts and the English string table), built into the
// plug-in from the readable files of indesign/uiPlugin/resources.

#include "host/ui/UIState.h"

#include <vector>

const std::vector<ResourceFile>& inKARNUIResources();
