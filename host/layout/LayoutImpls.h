#pragma once

#include "host/core/ObjectModel.h"
#include "host/doc/PMPoint.h"
#include "host/layout/ILayoutInterfaces.h"

#include <string>
#include <vector>

namespace LayoutHit {
// The index of the character nearest the point among the lines: in the first line whose
// bottom lies below the point (else the last), before the first character whose middle
// lies right of the point, else at the line's end (before its line end); -1 without lines.
TextIndex InLines(const StoryComposition& composition, const std::vector<int32_t>& lines, const PMPoint& point,
                  const std::u32string& text);
}  // namespace LayoutHit

void RegisterLayoutImplementations(ObjectModel& model);
