#pragma once

#include "host/core/TypedID.h"

// Identifiers of the session's host services. Numbers the plug-ins name are the host's;
// the others are chosen here (0x1C.. range).

// Interfaces.
inline constexpr PMIID IID_ISUBJECT{0x119};
inline constexpr PMIID IID_IOBSERVER{0x11A};
inline constexpr PMIID IID_ISERVICEREGISTRY{0x120};
inline constexpr PMIID IID_IDOCUMENTSIGNALDATA{0xE1E};
inline constexpr PMIID IID_IWORKSPACE{0x2201};
inline constexpr PMIID IID_INOTIFICATIONUTILS{0x2C2F};
inline constexpr PMIID IID_ILINKCMDSIGNALDATA{0x8C26};
inline constexpr PMIID IID_ISERVERSESSION{0x1DBFF};
inline constexpr PMIID IID_ISESSION{0x1C20};
inline constexpr PMIID IID_ISERVICEPROVIDER{0x1C21};
inline constexpr PMIID IID_IRESPONDER{0x1C22};
inline constexpr PMIID IID_ISIGNALMGR{0x1C23};
inline constexpr PMIID IID_ISTARTUPSHUTDOWN{0x1C24};
inline constexpr PMIID IID_IERRORSTRINGSERVICE{0x1C25};
inline constexpr PMIID IID_IMEASUREMENTSYSTEM{0x1203};
inline constexpr PMIID IID_IUNITOFMEASURE{0x1C26};
inline constexpr PMIID IID_ISCRIPTUTILS{0x7715};
// The protocol under which the session object's subject tells that the front document changed
// (a document opened, closed or brought to the front): change kFrontDocumentChangedMessage,
// changedBy the new front document's database, null when no document is open.
inline constexpr PMIID IID_IACTIVECONTEXTCHANGES{0x1C27};
inline constexpr ClassID kFrontDocumentChangedMessage{0x1C46};

// Services and signals.
inline constexpr ServiceID kAfterNewDocSignalResponderService{0xE0C};
inline constexpr ServiceID kDuringOpenDocSignalResponderService{0xE0E};
inline constexpr ServiceID kAfterOpenDocSignalResponderService{0xE0F};
inline constexpr ServiceID kBeforeCloseDocSignalResponderService{0xE19};
inline constexpr ServiceID kBeforeUpdateLinkSignalResponderService{0x8C22};
inline constexpr ServiceID kAfterUpdateLinkSignalResponderService{0x8C23};
inline constexpr ServiceID kAfterOpenLayoutWindowSignalResponderService{0x1D005};
inline constexpr ServiceID kStartupShutdownService{0x1C30};
inline constexpr ServiceID kErrorStringService{0x1C31};

// Host classes; plug-ins add their interfaces to the workspace and utilities classes.
inline constexpr ClassID kSessionClass{0x1C40};
inline constexpr ClassID kServerSessionClass{0x1C41};
inline constexpr ClassID kSessionWorkspaceClass{0x1C42};
inline constexpr ClassID kUtilsClass{0x1C43};
inline constexpr ClassID kDocumentSignalClass{0x1C44};
inline constexpr ClassID kLinkSignalClass{0x1C45};
// Units of measure (IUnitOfMeasure), as the measurement system lists them.
inline constexpr ClassID kPointsUnitClass{0x1202};
inline constexpr ClassID kInchesUnitClass{0x1204};
inline constexpr ClassID kMillimetresUnitClass{0x1205};

// Host implementations; plug-ins name the two service providers in their service classes.
inline constexpr ImplementationID kSessionImpl{0x1C50};
inline constexpr ImplementationID kServiceRegistryImpl{0x1C51};
inline constexpr ImplementationID kServerSessionImpl{0x1C52};
inline constexpr ImplementationID kWorkspaceImpl{0x1C53};
inline constexpr ImplementationID kSubjectImpl{0x1C54};
inline constexpr ImplementationID kNotificationUtilsImpl{0x1C55};
inline constexpr ImplementationID kSignalMgrImpl{0x1C56};
inline constexpr ImplementationID kDocumentSignalDataImpl{0x1C57};
inline constexpr ImplementationID kLinkCmdSignalDataImpl{0x1C58};
inline constexpr ImplementationID kStartupShutdownProviderImpl{0x1C59};
inline constexpr ImplementationID kErrorStringProviderImpl{0x1C5A};
inline constexpr ImplementationID kScriptUtilsImpl{0x1C5B};
inline constexpr ImplementationID kMeasurementSystemImpl{0x1C5E};
inline constexpr ImplementationID kUnitOfMeasureImpl{0x1C5F};
