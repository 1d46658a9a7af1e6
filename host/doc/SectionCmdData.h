#pragma once

#include "host/db/UIDRef.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/ICommandData.h"
#include "host/doc/ISection.h"

// The settings of a new or changed section; the start page names where it begins.
struct SectionCmdData {
    UIDRef sectionList;
    UIDRef startPage;
    SectionSettings settings;
};
class ISectionCmdData : public ICommandData<SectionCmdData, IID_ISECTIONCMDDATA.Get()> {};
