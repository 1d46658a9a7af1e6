#pragma once

// Identifiers of the logic plug-in's interfaces, classes and implementations; the
// user-interface plug-in reaches them by these numbers.

#include "host/core/TypedID.h"

// The plug-in's prefix: error codes, localisation keys.
inline constexpr uint32_t kinKARNLogicPrefix = 0xa7a00;

// The command facade every document carries.
inline constexpr PMIID IID_IINKARNLOGICDOCCMD{0xa7a04};
inline constexpr ImplementationID kinKARNLogicDocCmdImpl{0xa7a0c};
// The document's scripting object.
inline constexpr ImplementationID kinKARNLogicDocScriptProviderImpl{0xa7a0e};

// Interfaces.
inline constexpr PMIID IID_IINKARNLOGICCMD{0xa7a00};
inline constexpr PMIID IID_IINKARNLOGICAPPPERSISTDATA{0xa7a06};

// Command classes.
inline constexpr ClassID kinKARNSetAppDataCmdBoss{0xa7a09};

// Implementations.
inline constexpr ImplementationID kinKARNLogicUICmdImpl{0xa7a01};
inline constexpr ImplementationID kinKARNLogicAppPersistDataImpl{0xa7a10};
inline constexpr ImplementationID kinKARNSetAppDataCmdImpl{0xa7a11};

// The change the set-application-data command announces on the workspace.
inline constexpr ClassID kinKARNAppDataChange{0x102};

// The tagged-text import command and its data.
inline constexpr PMIID IID_IINKARNTEXTIMPORTDATA{0xa7a03};
inline constexpr ClassID kinKARNTextImportCmdBoss{0xa7a02};
inline constexpr ImplementationID kinKARNTextImportCmdImpl{0xa7a06};
inline constexpr ImplementationID kinKARNTextImportDataImpl{0xa7a07};

// The command that sets and restores the session's tagged-text export preferences.
inline constexpr ClassID kinKARNSetTTExportPrefsCmdBoss{0xa7a03};
inline constexpr ImplementationID kinKARNSetTTExportPrefsCmdImpl{0xa7a08};

// Working files, error strings and alerts.
inline constexpr ClassID kinKARNLogicDeleteFileCmdBoss{0xa7a0f};
inline constexpr ClassID kinKARNLogicErrorStringServiceBoss{0xa7a20};
inline constexpr ImplementationID kinKARNLogicErrorStringServiceImpl{0xa7a0b};
inline constexpr ImplementationID kinKARNLogicDeleteFileCmdImpl{0xa7a18};
// The host's table of the plug-in's error texts.
inline constexpr int32_t kinKARNLogicErrorStringTable = 650;

// The persistent data of page items, pages and documents, the place data of drag and drop,
// and the commands that change the persistent data.
inline constexpr PMIID IID_IINKARNPAGEITEMDATA{0xa7a01};
inline constexpr PMIID IID_IINKARNPLACEDATA{0xa7a02};
inline constexpr PMIID IID_IINKARNLOGICDOCPERSISTDATA{0xa7a05};
inline constexpr PMIID IID_IINKARNLOGICPLACEDATAHOLDER{0xa7a08};
inline constexpr ClassID kinKARNSetPageItemDataCmdBoss{0xa7a01};
inline constexpr ClassID kinKARNSetDocDataCmdBoss{0xa7a08};
inline constexpr ClassID kinKARNLogicSetPlaceDataHolderCmdBoss{0xa7a13};
inline constexpr ImplementationID kinKARNPageItemDataImpl{0xa7a02};
inline constexpr ImplementationID kinKARNSetPageItemDataCmdImpl{0xa7a03};
inline constexpr ImplementationID kinKARNPageItemDataPersistImpl{0xa7a04};
inline constexpr ImplementationID kinKARNPlaceDataImpl{0xa7a05};
inline constexpr ImplementationID kinKARNLogicDocPersistDataImpl{0xa7a0d};
inline constexpr ImplementationID kinKARNSetDocDataCmdImpl{0xa7a0f};
inline constexpr ImplementationID kinKARNLogicPlaceDataHolderPersistImpl{0xa7a1d};
inline constexpr ImplementationID kinKARNLogicPlaceDataHolderImpl{0xa7a1e};
inline constexpr ImplementationID kinKARNLogicSetPlaceDataHolderCmdImpl{0xa7a1f};
// The host's announcement of a change to a whole database, sent by the page-item and
// place-data commands after their own change.
inline constexpr ClassID kinKARNDatabaseChange{0x2CCF};
inline constexpr PMIID IID_IINKARNDATABASECHANGE{0x2C1F};

// Start-up and shutdown, the responders to document opening and link updates, and the
// page-item adornment.
inline constexpr ClassID kinKARNLogicStartupShutdownBoss{0xa7a21};
inline constexpr ClassID kinKARNLogicResponderBoss{0xa7a22};
inline constexpr ClassID kinKARNLogicDocResponderBoss{0xa7a23};
inline constexpr ClassID kinKARNLogicAdornmentBoss{0xa7a0c};
inline constexpr ImplementationID kinKARNLogicStartupShutdownImpl{0xa7a12};
inline constexpr ImplementationID kinKARNLogicAdornmentImpl{0xa7a14};
inline constexpr ImplementationID kinKARNLogicDocResponderImpl{0xa7a17};
inline constexpr ImplementationID kinKARNLogicServiceProviderImpl{0xa7a1b};
inline constexpr ImplementationID kinKARNLogicResponderImpl{0xa7a1c};

// Interfaces a companion plug-in may add to the host's table models and page items; the
// adapters notify them when present.
inline constexpr PMIID IID_IINKARNTABLECOMPANION{0xa7900};
inline constexpr PMIID IID_IINKARNPAGEITEMCOMPANION{0xa7901};

// The scripting object of the logic events.
inline constexpr ImplementationID kinKARNLogicScriptEventProviderImpl{0xa7a19};

// The application-wide scripting object.
inline constexpr ImplementationID kinKARNLogicCmdScriptProviderImpl{0xa7a0a};
