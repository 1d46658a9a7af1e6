/*
 * Declares the objects through which plug-ins reach the session, its services and notifications.
 * SessionImpl and ServiceRegistryImpl hold a plain pointer to the session and forward to it; the
 * other classes hold at most their own state. A pointer from a Query method must be released by
 * the caller, while one from a Get method stays with the session.
 */
#pragma once

#include "host/core/HostImpl.h"
#include "host/session/INotificationUtils.h"
#include "host/session/IServerSession.h"
#include "host/session/IServiceRegistry.h"
#include "host/session/ISession.h"
#include "host/session/IWorkspace.h"

class ObjectModel;
class Session;

// The implementations of the session object, the workspace and the utilities object. Each
// serves the session that was current when it was made.
class SessionImpl : public HostImpl<ISession> {
public:
    explicit SessionImpl(HostObject& owner);
    Application* GetApplication() const override;
    IWorkspace* QueryWorkspace() const override;
    Database* GetWorkspaceDatabase() const override;
    CommandProcessor* GetCommandProcessor() const override;

private:
    // Not owned; null when the object was made without a current session, and the methods then
    // return null.
    Session* fSession;
};

class ServiceRegistryImpl : public HostImpl<IServiceRegistry> {
public:
    explicit ServiceRegistryImpl(HostObject& owner);
    int32_t GetServiceProviderCount(ServiceID service) const override;
    IServiceProvider* QueryNthServiceProvider(ServiceID service, int32_t index) const override;

private:
    Session* fSession;
};

class ServerSessionImpl : public HostImpl<IServerSession> {
public:
    explicit ServerSessionImpl(HostObject& owner) : HostImpl<IServerSession>(owner) {}
    void SetReadyForRequests(bool ready) override { fReady = ready; }
    bool IsReadyForRequests() const override { return fReady; }

private:
    // False until a plug-in reports ready; Session::IsReadyForRequests reads it through the
    // interface.
    bool fReady = false;
};

// Adds nothing to the interface, but gives SessionImpl::QueryWorkspace something to find on the
// workspace root.
class WorkspaceImpl : public HostImpl<IWorkspace> {
public:
    explicit WorkspaceImpl(HostObject& owner) : HostImpl<IWorkspace>(owner) {}
};

class NotificationUtilsImpl : public HostImpl<INotificationUtils> {
public:
    explicit NotificationUtilsImpl(HostObject& owner) : HostImpl<INotificationUtils>(owner) {}
    void NotifyDatabase(Database* db, ClassID change, PMIID protocol, void* changedBy, void* changeData) override;
};

// Registers the session's implementations and classes with the host.
void RegisterSessionClasses(ObjectModel& model);
