#pragma once

// Common root of the host-independent classes that are owned and deleted through a base
// pointer (helper interfaces, page items, handlers).
class dtpBaseClass {
public:
    virtual ~dtpBaseClass() = default;
};
