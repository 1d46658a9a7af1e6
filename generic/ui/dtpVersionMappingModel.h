#pragma once

// Which version of the receiving page plan each version found in a picked-up document goes
// to. Process-wide: page pickup loads it, the version mapping dialog edits it in place, and
// page pickup reads it back when the apply flag says the mapping was confirmed (or made
// without asking, for one source and one target).

#include <cstddef>
#include <map>
#include <set>
#include <string>

class dtpVersionMappingModel {
public:
    using VersionMap = std::map<std::wstring, std::wstring>;

    dtpVersionMappingModel() = delete;

    // Reloads everything: the names of both sets in one server request, every source unmapped,
    // and one source with one target mapped at once (the apply flag then set).
    static void setVersions(const std::set<std::wstring>& fromVersions, const std::set<std::wstring>& toVersions);
    static const std::set<std::wstring>& getToVersions() { return fToVersions; }
    static size_t size() { return fVersionMap.size(); }
    static VersionMap::iterator begin() { return fVersionMap.begin(); }
    static VersionMap::iterator end() { return fVersionMap.end(); }
    // end() when n is not below size().
    static VersionMap::iterator getNthMapping(size_t n);
    // Maps source n to the target of that display name (the last such target in identifier
    // order); an unknown name keeps the previous target, a row out of range changes nothing.
    static void mapVersion(int n, const std::wstring& targetName);
    // An identifier without a name is entered with an empty one.
    static const std::wstring& getVersionName(const std::wstring& id);
    // Every source has a target and no target is chosen twice.
    static bool allVersionsMapped();
    static void setApplyMappings(bool apply) { fApplyMappings = apply; }
    static bool applyMappings() { return fApplyMappings; }

    // Back to the state of a freshly loaded plug-in.
    static void reset();

private:
    static VersionMap fVersionMap;
    static std::map<std::wstring, std::wstring> fVersionNames;
    static std::set<std::wstring> fToVersions;
    static bool fApplyMappings;
};
