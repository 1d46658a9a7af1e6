#pragma once

// The options of a repeat tag: the line styles of its first, even, odd, last even and last
// odd lines and the node filter of the objects it repeats over.

#include <string>

class dtpRepeatOptionsData {
public:
    bool operator==(const dtpRepeatOptionsData& other) const = default;

    const std::wstring& getFirstLineStyle() const { return firstLineStyle; }
    void setFirstLineStyle(const std::wstring& style) { firstLineStyle = style; }
    const std::wstring& getEvenLineStyle() const { return evenLineStyle; }
    void setEvenLineStyle(const std::wstring& style) { evenLineStyle = style; }
    const std::wstring& getOddLineStyle() const { return oddLineStyle; }
    void setOddLineStyle(const std::wstring& style) { oddLineStyle = style; }
    const std::wstring& getLastEvenLineStyle() const { return lastEvenLineStyle; }
    void setLastEvenLineStyle(const std::wstring& style) { lastEvenLineStyle = style; }
    const std::wstring& getLastOddLineStyle() const { return lastOddLineStyle; }
    void setLastOddLineStyle(const std::wstring& style) { lastOddLineStyle = style; }
    const std::wstring& getNodeFilter() const { return nodeFilter; }
    void setNodeFilter(const std::wstring& filter) { nodeFilter = filter; }

private:
    std::wstring firstLineStyle;
    std::wstring evenLineStyle;
    std::wstring oddLineStyle;
    std::wstring lastEvenLineStyle;
    std::wstring lastOddLineStyle;
    std::wstring nodeFilter;
};
