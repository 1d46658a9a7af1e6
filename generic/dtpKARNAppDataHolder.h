#pragma once

// The application preferences and connection settings: working folder, placement options,
// server, user name, version and display context, panel and search options, notes and the
// two network time-outs. A plain value type; the host keeps one instance on its session
// workspace as the text of toString(), a self-closing element KARNAPPDATA. No password.
//
// Reading follows "absent means zero" (a missing key gives 0, false or the empty text, not
// the constructor's default) except where a key's own rule says otherwise.

#include <cstdint>
#include <string>

class dtpXMLElement;

class dtpKARNAppDataHolder {
public:
    // Where placement takes the presentation template from.
    enum PresentationSource : std::int32_t {
        USE_LOCAL = 0,
        USE_SERVER_DEFAULT = 1,
        USE_SERVER_RULES = 2,
    };

    // Which attribute values the trees show.
    enum ShowAttributesOption : std::int32_t {
        SHOW_NO_ATTRIBUTES = 0,
        SHOW_ALL_ATTRIBUTES = 1,
        SHOW_ATTRIBUTES_WITH_TEXT = 2,
    };

    // Layouts of the publication view, written by name ("PO" ... "AL").
    enum PubView : std::int32_t {
        PLANONLY_VALUE = 0,
        ACTUALONLY_VALUE = 1,
        PLANTOP_VALUE = 2,
        ACTUALTOP_VALUE = 3,
        PLANLEFT_VALUE = 4,
        ACTUALLEFT_VALUE = 5,
    };

    dtpKARNAppDataHolder() = default;
    // The defaults, then whatever the text holds.
    explicit dtpKARNAppDataHolder(const std::wstring& text);

    // All 41 fields; the multi gap compares numerically (NaN equals nothing).
    bool operator==(const dtpKARNAppDataHolder& other) const = default;

    dtpXMLElement toXML() const;
    std::wstring toString() const;
    // Reads every key over the present values.
    void fromXML(const dtpXMLElement& element);
    void fromString(const std::wstring& text);

    // A number a user sets and what it takes, as the preferences dialog checks it. A time-out
    // of 0 would mean "never" to the server clients and a negative one fails every call, so a
    // time-out is at least a second.
    struct NumberRange {
        const wchar_t* key;
        double minimum;
        double maximum;
    };
    static constexpr NumberRange kMultiGapRange{L"MG", 0, 1000};
    static constexpr NumberRange kMultiDropCommitCountRange{L"MDCC", 0, 100000};
    static constexpr NumberRange kCacheSizeRange{L"CS", 0, 1000};
    static constexpr NumberRange kCurlTimeoutRange{L"CTO", 1, 3600};
    static constexpr NumberRange kSoapTimeoutRange{L"STO", 1, 3600};
    // Whether the text is one finite number within the range, blanks around it allowed and
    // nothing else beside it, as a number field of the dialog takes it; the number in value.
    static bool readNumber(const std::wstring& text, const NumberRange& range, double& value);
    // Checks the element's numbers of those ranges as the dialog checks its fields: empty when
    // each present one is taken, each then written in the form fromXML reads (an integer
    // truncated towards zero as the dialog truncates it), else which one is not, in words.
    static std::wstring refusedNumber(dtpXMLElement& element);

    // The text toXML writes for the key; false, value untouched, when it writes none.
    bool getPreference(const std::wstring& key, std::wstring& value) const;

    // The note layer, "Notes" when empty.
    std::wstring getNoteLayer() const;
    // The process folder setting, or when it is empty the derived default: the user's
    // home folder, "karn-dtp", "indesign" (with "-" and the host's instance number when it
    // is above 0) and a trailing "/".
    std::wstring getProcessFolder() const;
    // Nothing is notified here; storing the data does that.
    void setProcessFolder(const std::wstring& folder) { processFolder = folder; }

private:
    std::wstring processFolder;

public:
    std::wstring templateName;
    PresentationSource presentationSource = USE_SERVER_DEFAULT;
    bool snapToColumn = true;
    bool galleyPlace = false;
    bool freeSpace = true;
    double multiGap = 3.0;
    std::wstring templatePath;
    std::int32_t cacheSize = 0;
    std::wstring assetLocation;
    bool promptForVersion = true;
    bool excludeDoneNotes = false;
    std::wstring noteLayer = L"Notes";
    std::wstring noteColour;
    bool showAdornments = false;
    std::wstring taskFilter;
    bool showTasksForCurrentPub = false;
    std::wstring userName;
    std::wstring server;
    std::wstring version;
    std::wstring displayContext;
    std::int32_t pubView = PLANTOP_VALUE;
    bool pubViewScroll = true;
    bool tableFit = true;
    bool autoShowVersionUpdate = false;
    bool autoSaveBeforeDB = false;
    bool autoRelinkAssets = false;
    ShowAttributesOption showAttributes = SHOW_ALL_ATTRIBUTES;
    bool showTables = true;
    bool showImages = true;
    bool isCaseSensitive = false;
    bool isUseFullTextIndex = false;
    bool isShowDetails = false;
    bool showHiddenTextMarkers = true;
    std::wstring hiddenTextColour = L"Cyan";
    std::int32_t tableMismatch = 1;
    bool useDefaultAssetPath = true;
    std::int32_t multiDropCommitCount = 0;
    bool showIdAfterName = false;
    std::int32_t soapTimeout = 900;   // seconds
    std::int32_t curlTimeout = 900;   // seconds
};
