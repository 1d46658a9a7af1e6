#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>

// A 32-bit host identifier of one kind. The host reuses the same numbers across kinds (a
// class and an interface may both be 0xa7a01), so every kind is its own type and a number
// never converts silently into an identifier.
template <class Kind>
class TypedID {
public:
    constexpr TypedID() = default;
    constexpr explicit TypedID(uint32_t value) : fValue(value) {}

    constexpr uint32_t Get() const { return fValue; }
    constexpr bool IsValid() const { return fValue != 0; }

    friend constexpr bool operator==(TypedID, TypedID) = default;
    friend constexpr auto operator<=>(TypedID, TypedID) = default;

private:
    uint32_t fValue = 0;
};

struct ClassIDKind {};
struct InterfaceIDKind {};
struct ImplementationIDKind {};
struct ServiceIDKind {};
struct WidgetIDKind {};
struct ActionIDKind {};

using ClassID = TypedID<ClassIDKind>;
using PMIID = TypedID<InterfaceIDKind>;
using ImplementationID = TypedID<ImplementationIDKind>;
using ServiceID = TypedID<ServiceIDKind>;
using WidgetID = TypedID<WidgetIDKind>;
using ActionID = TypedID<ActionIDKind>;

inline constexpr ClassID kInvalidClass{};
inline constexpr PMIID kInvalidInterfaceID{};
inline constexpr ImplementationID kInvalidImpl{};
inline constexpr ServiceID kInvalidService{};
inline constexpr WidgetID kInvalidWidgetID{};
inline constexpr ActionID kInvalidActionID{};

template <class Kind>
struct std::hash<TypedID<Kind>> {
    size_t operator()(TypedID<Kind> id) const noexcept { return std::hash<uint32_t>{}(id.Get()); }
};
