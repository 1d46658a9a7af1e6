#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/core/TypedID.h"

#include <cstdint>

// A scripting identifier: a four-character code, written in reading order ('iSLe').
struct ScriptIDKind {};
using ScriptID = TypedID<ScriptIDKind>;

constexpr ScriptID FourCharCode(const char (&code)[5]) {
    return ScriptID((static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
                    (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
                    (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
                    static_cast<uint32_t>(static_cast<unsigned char>(code[3])));
}

// Interfaces.
inline constexpr PMIID IID_ISCRIPT{0x7703};
inline constexpr PMIID IID_ISCRIPTERRORUTILS{0x770C};
inline constexpr PMIID IID_ISCRIPTPROVIDER{0x7704};
inline constexpr PMIID IID_ISCRIPTRUNNER{0x7705};

// Script classes of the host's objects. Plug-ins define their preference objects on the
// application's class.
inline constexpr ScriptID kApplicationScriptClass{0x770A};
inline constexpr ScriptID kDocumentScriptClass = FourCharCode("docu");
inline constexpr ScriptID kPageScriptClass = FourCharCode("page");
inline constexpr ScriptID kPageItemScriptClass = FourCharCode("pitm");

// The host's own members.
inline constexpr ScriptID kActiveDocumentProperty = FourCharCode("pacd");
inline constexpr ScriptID kDocumentsProperty = FourCharCode("docs");
inline constexpr ScriptID kPagesProperty = FourCharCode("pags");
inline constexpr ScriptID kAllPageItemsProperty = FourCharCode("aPgi");
inline constexpr ScriptID kIDProperty = FourCharCode("ID  ");
inline constexpr ScriptID kNameProperty = FourCharCode("pnam");

// The type codes the script error utilities are told: a list of texts.
inline constexpr ScriptID kListOfStringsType{0x770D};

// Errors of the scripting engine.
inline constexpr ErrorCode kScriptWrongParameterTypeError = 0x7720;
inline constexpr ErrorCode kScriptMissingParameterError = 0x7721;
inline constexpr ErrorCode kScriptNoProviderError = 0x7722;

// Classes and implementations of the module.
inline constexpr ClassID kScriptProviderHomeClass{0x7730};
inline constexpr ImplementationID kScriptObjectImpl{0x7731};
inline constexpr ImplementationID kScriptEngineUtilsImpl{0x7732};
inline constexpr ImplementationID kScriptErrorUtilsImpl{0x7733};
inline constexpr ImplementationID kHostScriptProviderImpl{0x7734};
