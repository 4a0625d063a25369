/*
 * Holds the comparisons and setters of the identifier kinds that need more than an inline line.
 * Ordering asks lessThan first and equalsTo after it, so the two must agree: of two keys, either
 * one is before the other or they are equal.
 */
#include "scenesmith/scene/zuImpId.h"

#include <cstring>
#include <functional>

ZU_IMPLEMENT_CLASS(zuImpId)
ZU_IMPLEMENT_CLASS(zuImpIntId)
ZU_IMPLEMENT_CLASS(zuImpFloatId)
ZU_IMPLEMENT_CLASS(zuImpDoubleId)
ZU_IMPLEMENT_CLASS(zuImpStringId)
ZU_IMPLEMENT_CLASS(zuImpPointerId)
ZU_IMPLEMENT_CLASS(zuImpGeometryInstanceId)
ZU_IMPLEMENT_OBJECT_LIST(zuImpIdList, zuImpId)

bool zuImpStringId::equalsTo(const zuImpId* o) const {
    // Interned texts: equal texts are the same pointer.
    return _string == static_cast<const zuImpStringId*>(o)->_string ||
           std::strcmp(_string.text(), static_cast<const zuImpStringId*>(o)->_string.text()) == 0;
}

bool zuImpStringId::lessThan(const zuImpId* o) const {
    // strcmp compares as unsigned char, and a proper prefix ends first.
    return std::strcmp(_string.text(), static_cast<const zuImpStringId*>(o)->_string.text()) < 0;
}

bool zuImpPointerId::lessThan(const zuImpId* o) const {
    // The built-in < promises no order for unrelated addresses; std::less gives a total one, which
    // a sorted list needs.
    return std::less<void*>()(_pointer, static_cast<const zuImpPointerId*>(o)->_pointer);
}

void zuImpGeometryInstanceId::setGeometry(void* pointer, int time, bool negativeScale) {
    _pointer = pointer;
    _time = time;
    _negativeScale = negativeScale;
    // -1 marks a key by mesh, time and mirroring; both comparisons look at the sign to pick the
    // fields that count.
    _instanceId = -1;
}

void zuImpGeometryInstanceId::setInstanceId(int id) {
    _instanceId = id;
    _pointer = nullptr;
    _time = 0;
    _negativeScale = false;
}

bool zuImpGeometryInstanceId::equalsTo(const zuImpId* other) const {
    auto* o = static_cast<const zuImpGeometryInstanceId*>(other);
    if (_instanceId >= 0) return _instanceId == o->_instanceId;
    return _pointer == o->_pointer && _time == o->_time && _negativeScale == o->_negativeScale;
}

bool zuImpGeometryInstanceId::lessThan(const zuImpId* other) const {
    auto* o = static_cast<const zuImpGeometryInstanceId*>(other);
    if (_instanceId < 0 && o->_instanceId < 0) {
        // Mesh first, then time, then mirroring: for one mesh, time 3 is before time 5, and at
        // equal times the unmirrored key is first.
        if (_pointer != o->_pointer) return std::less<void*>()(_pointer, o->_pointer);
        if (_time != o->_time) return _time < o->_time;
        return !_negativeScale && o->_negativeScale;
    }
    // With a number on at least one side, -1 is below 0 and up, so keys by mesh sort before
    // numbered ones.
    return _instanceId < o->_instanceId;
}
