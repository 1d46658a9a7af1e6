#pragma once

// What the host-independent code asks the host to make. Defined by the plug-in's host half.
// Every object it returns is new and belongs to the caller; "none" is an empty pointer.

#include "generic/dtpKARNCommandSequence.h"
#include "generic/dtpKARNProgressBar.h"
#include "generic/dtpPageItemIDData.h"

#include <memory>
#include <string>

class dtpDocument;
class dtpKARNTextIterator;
class dtpPageItem;
class dtpPageItemIterator;
class dtpPageItemAssetNew;
class dtpPageItemTextNew;
class dtpPageItemTextHelper;
struct dtpLocation;
struct dtpPageItemFilter;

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
    // The first item the filter lets through whose box holds the location, in iteration
    // order; with a layer name, only an item on the layer of exactly that name. None when no
    // item matches.
    static std::unique_ptr<dtpPageItem> findPageItemAt(dtpDocument& document, const dtpLocation& location,
                                                       const dtpPageItemFilter& filter, std::wstring layerName);

    // Iterators keep a reference to the filter, which must outlive them.
    // Over the host document of the document's adapter; over no document for null.
    static std::unique_ptr<dtpPageItemIterator> createPageItemIterator(const dtpPageItemFilter& filter,
                                                                       dtpDocument* document);
    // Over the whole document that holds the item.
    static std::unique_ptr<dtpPageItemIterator> createPageItemIterator(const dtpPageItemFilter& filter,
                                                                       const dtpPageItem* item);
    // Over the members of a group, or the tables and inline items of a text item; none for
    // other items.
    static std::unique_ptr<dtpPageItemIterator> createChildIterator(const dtpPageItemFilter& filter,
                                                                    const dtpPageItem* item);
    // Over the tagged elements of the text the adapter covers; the adapter must outlive it.
    static std::unique_ptr<dtpKARNTextIterator> createKARNTextIterator(dtpPageItemTextHelper* textHelper);
    // The page item of the document whose UID the text gives in decimal; none when there is
    // none or the document's adapter is not the host's.
    static std::unique_ptr<dtpPageItem> getPageItem(const dtpDocument& document, const std::wstring& uidText);
    // The document that holds the item; none for null.
    static std::unique_ptr<dtpDocument> getDocument(const dtpPageItem* item);
    // Opens the file as a document; none when it cannot be opened.
    static std::unique_ptr<dtpDocument> openDocument(const std::wstring& path, bool withoutUserInterface);
    // A text frame still to be made, with no document, location or layer; never null.
    static std::unique_ptr<dtpPageItemTextNew> createTextPageItem();
    // A graphic frame still to be made, with no document, location or layer; never null.
    static std::unique_ptr<dtpPageItemAssetNew> createAssetPageItem();

    // A sequence named by the localisation key (not translated here), abortable when asked.
    static std::unique_ptr<dtpKARNCommandSequence> createCommandSequence(const std::string& name, bool abortable);
    // A cancellable bar from 0 to 100 with the title, shown until it is destroyed; never null.
    static std::unique_ptr<dtpKARNProgressBar> createProgressBar(const std::wstring& title);
};
