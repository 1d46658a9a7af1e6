/*
 * Gives the diagnostics panel its compile-time constants, each defined once for the whole program
 * however many sources include them. Implementations and widgets have ID types of their own, while
 * resource numbers and node tree types are plain int32_t, so the compiler cannot notice one of
 * those passed for another.
 */
#pragma once

// Identifiers of the diagnostics panel and its two trees.

#include "host/core/TypedID.h"

#include <cstdint>

// A number identifies something only together with its kind: 0xa7b2a is the tree's implementation
// here and the tree's widget below.
inline constexpr ImplementationID kinKARNDiagnosticDisplayObserverImpl{0xa7b28};
inline constexpr ImplementationID kinKARNDiagnosticPanelControlViewImpl{0xa7b29};
inline constexpr ImplementationID kinKARNDiagnosticDisplayCompositeTreeImpl{0xa7b2a};
inline constexpr ImplementationID kinKARNDiagnosticDisplayCompositeLogImpl{0xa7b2b};

inline constexpr int32_t kinKARNDiagnosticPanelResourceID = 4721;
inline constexpr int32_t kinKARNDiagnosticTreeRowResourceID = 4722;
inline constexpr int32_t kinKARNDiagnosticLogRowResourceID = 4723;

inline constexpr WidgetID kinKARNDiagnosticPanelWidgetID{0xa7b88};
// The panel's and the rows' widgets together fill 0xa7b2a to 0xa7b35 without a gap, so a new
// widget needs a number outside that run.
inline constexpr WidgetID kinKARNDiagnosticContinueWidgetID{0xa7b2c};
inline constexpr WidgetID kinKARNDiagnosticTreeWidgetID{0xa7b2a};
inline constexpr WidgetID kinKARNDiagnosticLogWidgetID{0xa7b33};
inline constexpr WidgetID kinKARNDiagnosticEnterTitleWidgetID{0xa7b30};
inline constexpr WidgetID kinKARNDiagnosticMessageTitleWidgetID{0xa7b31};
inline constexpr WidgetID kinKARNDiagnosticExitTitleWidgetID{0xa7b32};
inline constexpr WidgetID kinKARNDiagnosticSizedAreaWidgetID{0xa7b35};

// Row widgets.
inline constexpr WidgetID kinKARNDiagnosticExpanderWidgetID{0x61E};
inline constexpr WidgetID kinKARNDiagnosticBlockNameWidgetID{0xa7b2b};
inline constexpr WidgetID kinKARNDiagnosticBreakOnEnterWidgetID{0xa7b2d};
inline constexpr WidgetID kinKARNDiagnosticBreakOnMessageWidgetID{0xa7b2e};
inline constexpr WidgetID kinKARNDiagnosticBreakOnExitWidgetID{0xa7b2f};
inline constexpr WidgetID kinKARNDiagnosticLogLineWidgetID{0xa7b34};

// Node tree types.
inline constexpr int32_t kinKARNDiagnosticTreeType = 0xa7b98;
inline constexpr int32_t kinKARNDiagnosticLogType = 0xa7b9b;
