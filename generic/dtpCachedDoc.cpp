#include "generic/dtpCachedDoc.h"

#include "generic/dtpKARNUtils.h"

void dtpCachedDoc::startup() { dtpKARNUtils::startup(); }

void dtpCachedDoc::shutdownCache() {}
