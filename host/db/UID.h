#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>

// The 32-bit identifier of an object in its database; 0 is the invalid UID.
class UID {
public:
    constexpr UID() = default;
    constexpr explicit UID(uint32_t value) : fValue(value) {}

    constexpr uint32_t Get() const { return fValue; }
    constexpr bool IsValid() const { return fValue != 0; }

    friend constexpr bool operator==(UID, UID) = default;
    friend constexpr auto operator<=>(UID, UID) = default;

private:
    uint32_t fValue = 0;
};

inline constexpr UID kInvalidUID{};

template <>
struct std::hash<UID> {
    size_t operator()(UID uid) const noexcept { return std::hash<uint32_t>{}(uid.Get()); }
};
