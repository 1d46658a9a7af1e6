#pragma once

#include "host/core/InterfacePtr.h"
#include "host/core/PMString.h"
#include "host/db/UID.h"
#include "host/text/IStyleGroupManager.h"
#include "host/text/IStyleInfo.h"
#include "host/text/TextAttributes.h"

#include <optional>

class Database;

// The styles of a document's text, as the text commands and composition use them.
namespace TextStyles {
// The document's manager of that kind; empty without one.
InterfacePtr<IStyleGroupManager> QueryManager(const Database* db, IStyleInfo::StyleType type);
// Makes the root and default styles a document lacks (inside a command).
void EnsureDefaultStyles(Database* db);
// A new style in the group (invalid: the top); the invalid UID when the name is empty.
UID NewStyle(Database* db, IStyleInfo::StyleType type, const PMString& name, UID basedOn,
             const TextAttributes& attributes, UID group);
// The style of the same full name in the target, made there (with its groups and the
// styles it is based on) when missing.
UID CopyStyleInto(const Database* source, UID style, Database* target);
// The full name of a style of either kind; empty when there is none.
PMString GetFullName(const Database* db, UID style);
// The splits of a full name at U+E00B.
std::vector<std::u16string> SplitFullName(const std::u16string& fullName);

// The attribute's value for text with these formats: the character overrides, the
// character style and the styles it is based on, the paragraph overrides, then the
// paragraph style and its bases; none when nothing sets it.
std::optional<double> Resolve(const Database* db, const TextFormat& paragraph, const TextFormat& character,
                              ClassID attribute);
// The point size of such text (12 when nothing sets it).
double PointSize(const Database* db, const TextFormat& paragraph, const TextFormat& character);
inline constexpr double kDefaultPointSize = 12;
}  // namespace TextStyles
