#pragma once

class IHierarchy;

// A visitor of page items: told of each item in turn; returning false stops the walk.
class ItemManipulator {
public:
    virtual ~ItemManipulator() = default;
    virtual bool ManipulateItem(IHierarchy* item) = 0;
};
