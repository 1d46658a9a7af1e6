#pragma once

// The identity of one host page item, as the host-independent code passes it around: a
// value that names the item by the host's reference (its database and UID) without a
// document object. Defined by the plug-in's host integration, which alone knows the
// reference; it stays a valid value after the item is deleted.
//
// Identities order strictly: the empty identity comes before every other, two empty ones
// are equivalent, and non-empty ones order by database, then UID. So any identity may key
// an ordered container.

#include <string>

class UIDRef;

class dtpPageItemIDData {
public:
    dtpPageItemIDData();
    // The host's null reference gives the empty identity.
    explicit dtpPageItemIDData(const UIDRef& reference);
    dtpPageItemIDData(const dtpPageItemIDData& other);
    dtpPageItemIDData& operator=(const dtpPageItemIDData& other);
    // The reference is handed over; the moved-from identity is the empty one.
    dtpPageItemIDData(dtpPageItemIDData&& other) noexcept : fReference(other.fReference) { other.fReference = nullptr; }
    dtpPageItemIDData& operator=(dtpPageItemIDData&& other) noexcept;
    virtual ~dtpPageItemIDData();

    bool operator<(const dtpPageItemIDData& other) const;
    bool operator==(const dtpPageItemIDData& other) const;
    bool operator!=(const dtpPageItemIDData& other) const { return !(*this == other); }

    bool isEmpty() const { return fReference == nullptr; }
    // The UID in decimal as a signed 32-bit number; empty for the empty identity.
    std::wstring toString() const;
    // Whether the database still holds an object under the UID; false for the empty
    // identity and for references without database or UID.
    bool existsInDatabase() const;

private:
    friend class inKARNLogicUtils;
    // The user-interface plug-in's way back to the host's item.
    friend UIDRef inKARNUIPageItemRef(const dtpPageItemIDData& item);

    UIDRef* fReference;
};
