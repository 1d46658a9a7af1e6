#pragma once

// The user interface's one way to the server, and its cache of object-type icons. This is
// the facade's least form: the icon cache, its look-up and its emptying. Icons are kept
// once made: a name maps to an index into the icon list, and several names may share one.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

template <class T>
class dtpProcessSingleton;

class dtpUIDBFacade {
public:
    // The base of every cached icon: the bytes of its file.
    class UIData {
    public:
        explicit UIData(std::vector<std::uint8_t> bytes = {}) : fileBytes(std::move(bytes)) {}
        virtual ~UIData() = default;
        std::vector<std::uint8_t> fileBytes;
    };

    // Makes the icon data of an icon file's bytes; the facade owns what it makes.
    class UIDataFactory {
    public:
        virtual ~UIDataFactory() = default;
        virtual UIData* createUIDData(std::vector<std::uint8_t> bytes) = 0;
    };

    static dtpUIDBFacade* it();

    dtpUIDBFacade(const dtpUIDBFacade&) = delete;
    dtpUIDBFacade& operator=(const dtpUIDBFacade&) = delete;
    ~dtpUIDBFacade();

    // The cached icon of the name; null when none is cached for it.
    UIData* getUIData(const std::wstring& name, UIDataFactory& factory);
    // Maps the name to a new icon made from the bytes, at the end of the list.
    UIData* cacheUIData(const std::wstring& name, std::vector<std::uint8_t> bytes, UIDataFactory& factory);
    // Deletes every cached icon, last to first, and empties the index.
    void clearIconCache();

private:
    friend class dtpProcessSingleton<dtpUIDBFacade>;
    dtpUIDBFacade() = default;

    std::vector<UIData*> fIcons;
    std::map<std::wstring, std::uint64_t> fIconIndex;
};
