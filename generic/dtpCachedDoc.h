#pragma once

// The process-wide cache of documents the logic plug-in opened from files. What is here is
// the part the plug-in's start-up and shutdown reach; nothing is cached yet, so shutting the
// cache down has nothing to release.

class dtpCachedDoc {
public:
    dtpCachedDoc() = delete;

    // Before anything is cached: empties the download folders (dtpKARNUtils::startup).
    static void startup();
    // Deletes every cached document's adapter without closing its document.
    static void shutdownCache();
};
