/*
 * Makes edits to an XML element's children, parent and attributes undoable. The setters compare
 * the request with the present state, return when nothing would differ, and otherwise give
 * MakeChange a small constant object instead of writing the fields. That object's Apply does the
 * writing, forward or back. Changes refer to places in the lists, so they hold only when applied
 * in the order made and undone in reverse. The parent link and the parent's child list are changed
 * separately, and a caller must keep them in step.
 */
#include "host/text/XMLImpls.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {
// Null when the slot is of another class; each Apply then does nothing.
template <class Impl>
Impl* ElementOf(HostPersistent& slot) {
    return dynamic_cast<Impl*>(&slot);
}
}  // namespace

// A child leaves its place in the list (from; -1: it was not there) and takes another
// (to; -1: it leaves the element).
class XMLElementImpl::ChildMove final : public SlotChange {
public:
    ChildMove(UID child, int32_t from, int32_t to) : fChild(child), fFrom(from), fTo(to) {}

    void Apply(HostPersistent& slot, bool forward) const override {
        XMLElementImpl* element = ElementOf<XMLElementImpl>(slot);
        if (!element)
            return;
        std::vector<UID>& children = element->fChildren;
        // Undo is the same move with the two places swapped.
        const int32_t leave = forward ? fFrom : fTo;
        const int32_t take = forward ? fTo : fFrom;
        if (leave >= 0 && leave < static_cast<int32_t>(children.size()))
            children.erase(children.begin() + leave);
        // The place counts the list after the child has left it. Moving B in A, B, C, D from 1 to
        // 3 gives A, C, D, then A, C, D, B; undo takes it from 3 and puts it back at 1.
        if (take >= 0)
            children.insert(children.begin() + std::min<int32_t>(take, static_cast<int32_t>(children.size())), fChild);
    }

private:
    const UID fChild;
    const int32_t fFrom;
    const int32_t fTo;
};

class XMLElementImpl::ParentChange final : public SlotChange {
public:
    ParentChange(UID before, UID after) : fBefore(before), fAfter(after) {}

    void Apply(HostPersistent& slot, bool forward) const override {
        if (XMLElementImpl* element = ElementOf<XMLElementImpl>(slot))
            element->fParent = forward ? fAfter : fBefore;
    }

private:
    const UID fBefore;
    const UID fAfter;
};

// The value of the attribute at a place in the list changes. An update changes an attribute of
// every element it rewrites, and undo keeps each change for the life of its command: so the
// name (the place says it) is not kept, and both values share one text.
class XMLElementImpl::AttributeValueChange final : public SlotChange {
public:
    // From "ab" to "xyz" the text is "abxyz" and the kept length 2: forward takes what follows 2,
    // undo the first 2.
    AttributeValueChange(size_t index, const WideString& before, const WideString& after)
        : fIndex(index), fBeforeLength(before.Length()) {
        fValues.reserve(before.Length() + after.Length());
        fValues.append(before.GetUTF16()).append(after.GetUTF16());
    }

    void Apply(HostPersistent& slot, bool forward) const override {
        XMLElementImpl* element = ElementOf<XMLElementImpl>(slot);
        if (!element)
            return;
        auto& attributes = element->fAttributes;
        if (fIndex >= attributes.size())
            return;
        attributes[fIndex].second =
            WideString(forward ? fValues.substr(fBeforeLength) : fValues.substr(0, fBeforeLength));
    }

private:
    const size_t fIndex;
    const size_t fBeforeLength;
    std::u16string fValues;
};

// The attribute at a place in the list is added (forward) or removed; the others keep their
// order.
class XMLElementImpl::AttributePresenceChange final : public SlotChange {
public:
    AttributePresenceChange(size_t index, WideString name, WideString value, bool adds)
        : fIndex(index), fName(std::move(name)), fValue(std::move(value)), fAdds(adds) {}

    void Apply(HostPersistent& slot, bool forward) const override {
        XMLElementImpl* element = ElementOf<XMLElementImpl>(slot);
        if (!element)
            return;
        auto& attributes = element->fAttributes;
        const size_t at = std::min(fIndex, attributes.size());
        // Undoing a removal inserts, just as doing an addition does; the other two cases erase.
        if (forward == fAdds)
            attributes.insert(attributes.begin() + static_cast<std::ptrdiff_t>(at), {fName, fValue});
        else if (at < attributes.size())
            attributes.erase(attributes.begin() + static_cast<std::ptrdiff_t>(at));
    }

private:
    const size_t fIndex;
    const WideString fName;
    const WideString fValue;
    const bool fAdds;
};

void XMLElementImpl::SetParentUID(UID parent) {
    if (parent == fParent)
        return;
    MakeChange(std::make_shared<const ParentChange>(fParent, parent));
}

// Adds a child or moves one already listed, so a child is not entered twice. It does not set the
// child's parent.
void XMLElementImpl::InsertChild(UID child, int32_t index) {
    const int32_t from = GetChildIndex(child);
    const int32_t remaining = GetChildCount() - (from < 0 ? 0 : 1);
    // A negative or too large index means the end. With three children, moving one of them leaves
    // two, so the end is 2.
    const int32_t to = index < 0 || index > remaining ? remaining : index;
    if (from == to)
        return;
    MakeChange(std::make_shared<const ChildMove>(child, from, to));
}

void XMLElementImpl::RemoveChild(UID child) {
    const int32_t from = GetChildIndex(child);
    if (from < 0)
        return;
    MakeChange(std::make_shared<const ChildMove>(child, from, -1));
}

// Changes the first attribute of that name, or appends a new one. An equal value records no
// change.
void XMLElementImpl::SetAttribute(const WideString& name, const WideString& value) {
    for (size_t i = 0; i < fAttributes.size(); ++i) {
        if (fAttributes[i].first == name) {
            if (fAttributes[i].second != value)
                MakeChange(std::make_shared<const AttributeValueChange>(i, fAttributes[i].second, value));
            return;
        }
    }
    MakeChange(std::make_shared<const AttributePresenceChange>(fAttributes.size(), name, value, true));
}

void XMLElementImpl::RemoveAttribute(const WideString& name) {
    // Goes from the back, so that a removal does not shift the places still to be looked at; every
    // attribute of that name goes.
    for (size_t i = fAttributes.size(); i-- > 0;)
        if (fAttributes[i].first == name)
            MakeChange(std::make_shared<const AttributePresenceChange>(i, name, fAttributes[i].second, false));
}
