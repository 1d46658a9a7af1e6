#pragma once

#include <cstdint>

// The locale the host runs under, as far as plug-ins read it: its feature-set value, whose
// high byte names the product's language setup.
class PMLocaleId {
public:
    explicit PMLocaleId(int32_t featureSet = 0) : fFeatureSet(featureSet) {}
    int32_t GetFeatureSetId() const { return fFeatureSet; }

private:
    int32_t fFeatureSet;
};

class MLocaleSetting {
public:
    // The current session's locale (its feature-set value is the session's setting,
    // Session::SetLocaleFeatureSet, 0 unless set); feature set 0 without a session.
    static PMLocaleId GetLocale();
};
