#pragma once

#include "host/core/TypedID.h"

// Identifiers of the export module, chosen here (0x1F80 to 0x1F9F of each kind).

inline constexpr PMIID IID_ISNAPSHOTFAULTS{0x1F80};

inline constexpr ImplementationID kSnapshotFaultsImpl{0x1F80};

// The PDF export command and the data it carries; the session workspace's PDF preferences
// and presets. These take the host's own numbers, which the plug-ins name.
inline constexpr ClassID kPDFExportCmdBoss{0x2505};
inline constexpr PMIID IID_IPDFEXPORTPREFS{0x2507};
inline constexpr PMIID IID_ISYSFILEDATA{0xE03};
inline constexpr PMIID IID_IPDFSECURITYPREFS{0x2510};
inline constexpr PMIID IID_IUIFLAGDATA{0xE20};
inline constexpr PMIID IID_IOUTPUTPAGES{0x16318};
inline constexpr PMIID IID_IPDFPRESETLIST{0x2513};

inline constexpr ImplementationID kPDFExportCmdImpl{0x1F81};
inline constexpr ImplementationID kPDFExportPrefsImpl{0x1F82};
inline constexpr ImplementationID kSysFileDataImpl{0x1F83};
inline constexpr ImplementationID kPDFSecurityPrefsImpl{0x1F84};
inline constexpr ImplementationID kUIFlagDataImpl{0x1F85};
inline constexpr ImplementationID kOutputPagesImpl{0x1F86};
inline constexpr ImplementationID kPDFPresetListImpl{0x1F87};
inline constexpr ImplementationID kSessionPDFExportPrefsImpl{0x1F88};
inline constexpr ImplementationID kSessionPDFSecurityPrefsImpl{0x1F89};
