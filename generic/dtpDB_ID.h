#pragma once

// The base of every server identifier: one identifier text, empty when no identifier is set.
// Identifiers compare by the text order of dtpTextOrder; the subclasses that carry more than
// the text (attribute identifiers and their parts) replace compare.

#include <string>

class dtpDB_ID {
public:
    dtpDB_ID() = default;
    explicit dtpDB_ID(const std::wstring& text) : id(text) {}
    dtpDB_ID(const dtpDB_ID&) = default;
    dtpDB_ID(dtpDB_ID&&) noexcept = default;
    dtpDB_ID& operator=(const dtpDB_ID&) = default;
    dtpDB_ID& operator=(dtpDB_ID&&) noexcept = default;
    virtual ~dtpDB_ID() = default;

    // Negative, 0 or positive by the two texts alone, whatever the other identifier's class.
    virtual int compare(const dtpDB_ID& other) const;
    virtual bool empty() const;
    virtual void clear();

    std::wstring id;
};

// The key order of ordered sets and maps of identifiers.
inline bool operator<(const dtpDB_ID& a, const dtpDB_ID& b) {
    return a.compare(b) < 0;
}
