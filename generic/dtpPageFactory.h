#pragma once

// What the host-independent code asks the host to make. Defined by the plug-in's host half.
// Every object it returns is new and belongs to the caller; "none" is an empty pointer.

#include "generic/dtpKARNCommandSequence.h"
#include "generic/dtpKARNProgressBar.h"
#include "generic/dtpPageItemIDData.h"

#include <memory>
#include <string>

class dtpPageItem;

class dtpPageFactory {
public:
    dtpPageFactory() = delete;

    // The identity of the owned item; empty for none.
    static dtpPageItemIDData getPageItemIDData(const std::unique_ptr<dtpPageItem>& item);
    // The identity of the host item the item's page-item adapter holds; empty without one.
    static dtpPageItemIDData getPageItemIDData(const dtpPageItem& item);
    // The page item of the identity; none for the empty identity or an item of no known
    // kind. The number has no effect.
    static std::unique_ptr<dtpPageItem> getPageItem(const dtpPageItemIDData& identity, int unused);
    // Whether the identity still names an object of its database.
    static bool exists(const dtpPageItemIDData& identity);

    // A sequence named by the localisation key (not translated here), abortable when asked.
    static std::unique_ptr<dtpKARNCommandSequence> createCommandSequence(const std::string& name, bool abortable);
    // A cancellable bar from 0 to 100 with the title, shown until it is destroyed; never null.
    static std::unique_ptr<dtpKARNProgressBar> createProgressBar(const std::wstring& title);
};
