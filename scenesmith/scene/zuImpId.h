#pragma once
#include "foundation/core/zuObjectList.h"
#include "scenesmith/scenesmithApi.h"

// Identifiers: the keys under which exporters file what they build. Every sorted list of the
// exporter side orders identifiers with zuImpIdOrder: a before b when a.lessThan(b), equal when
// a.equalsTo(b), after otherwise. Both operations assume the other identifier is of the same kind.
#define ZU_FIELDS_zuImpId(F)

class ZU_SCENESMITH_API zuImpId : public zuObject {
    ZU_DECLARE_CLASS(zuImpId, zuObject)
public:
    virtual bool equalsTo(const zuImpId* other) const = 0;
    virtual bool lessThan(const zuImpId* other) const = 0;
    // -1, 0 or 1 as this is before, equal to or after other, in agreement with the two above.
    // Kinds whose comparison walks many values override it to walk them once.
    virtual int compareTo(const zuImpId* other) const {
        if (lessThan(other)) return -1;
        return equalsTo(other) ? 0 : 1;
    }
};

// -1, 0 or 1 as a is before, equal to or after b.
inline int zuImpIdOrder(const zuImpId* a, const zuImpId* b) { return a->compareTo(b); }

#define ZU_FIELDS_zuImpIntId(F) F(int, _value, 0, )
class ZU_SCENESMITH_API zuImpIntId : public zuImpId {
    ZU_DECLARE_CLASS(zuImpIntId, zuImpId)
public:
    void setValue(int v) { _value = v; }
    int getValue() const { return _value; }
    bool equalsTo(const zuImpId* o) const override {
        return _value == static_cast<const zuImpIntId*>(o)->_value;
    }
    bool lessThan(const zuImpId* o) const override {
        return _value < static_cast<const zuImpIntId*>(o)->_value;
    }
};

// Exact comparison: a NaN equals nothing.
#define ZU_FIELDS_zuImpFloatId(F) F(float, _value, 0.0f, )
class ZU_SCENESMITH_API zuImpFloatId : public zuImpId {
    ZU_DECLARE_CLASS(zuImpFloatId, zuImpId)
public:
    void setValue(float v) { _value = v; }
    float getValue() const { return _value; }
    bool equalsTo(const zuImpId* o) const override {
        return _value == static_cast<const zuImpFloatId*>(o)->_value;
    }
    bool lessThan(const zuImpId* o) const override {
        return _value < static_cast<const zuImpFloatId*>(o)->_value;
    }
};

#define ZU_FIELDS_zuImpDoubleId(F) F(double, _value, 0.0, )
class ZU_SCENESMITH_API zuImpDoubleId : public zuImpId {
    ZU_DECLARE_CLASS(zuImpDoubleId, zuImpId)
public:
    void setValue(double v) { _value = v; }
    double getValue() const { return _value; }
    bool equalsTo(const zuImpId* o) const override {
        return _value == static_cast<const zuImpDoubleId*>(o)->_value;
    }
    bool lessThan(const zuImpId* o) const override {
        return _value < static_cast<const zuImpDoubleId*>(o)->_value;
    }
};

// Byte-wise order of unsigned bytes; a proper prefix is smaller. A null text sorts as empty.
#define ZU_FIELDS_zuImpStringId(F) F(zuStringRef, _string, nullptr, )
class ZU_SCENESMITH_API zuImpStringId : public zuImpId {
    ZU_DECLARE_CLASS(zuImpStringId, zuImpId)
public:
    void setString(const char* s) { _string = zuStringRef(s); }
    const char* getString() const { return _string.c_str(); }
    bool equalsTo(const zuImpId* o) const override;
    bool lessThan(const zuImpId* o) const override;
};

// The address of a tool object; never followed.
#define ZU_FIELDS_zuImpPointerId(F) F(void*, _pointer, nullptr, )
class ZU_SCENESMITH_API zuImpPointerId : public zuImpId {
    ZU_DECLARE_CLASS(zuImpPointerId, zuImpId)
public:
    void setPointer(void* p) { _pointer = p; }
    void* getPointer() const { return _pointer; }
    bool equalsTo(const zuImpId* o) const override {
        return _pointer == static_cast<const zuImpPointerId*>(o)->_pointer;
    }
    bool lessThan(const zuImpId* o) const override;
};

// One instance of a mesh: by the instance number the tool gives, or (number -1) by the mesh's tool
// object, the time it was sampled at and whether its transform mirrors it.
#define ZU_FIELDS_zuImpGeometryInstanceId(F)                                                                 \
    F(void*, _pointer, nullptr, )                                                                            \
    F(int, _instanceId, 0, )                                                                                 \
    F(int, _time, 0, )                                                                                       \
    F(bool, _negativeScale, false, )
class ZU_SCENESMITH_API zuImpGeometryInstanceId : public zuImpId {
    ZU_DECLARE_CLASS(zuImpGeometryInstanceId, zuImpId)
public:
    void setGeometry(void* pointer, int time, bool negativeScale);
    void setInstanceId(int id);
    void* getPointer() const { return _pointer; }
    int getInstanceId() const { return _instanceId; }
    int getTime() const { return _time; }
    bool getNegativeScale() const { return _negativeScale; }
    bool equalsTo(const zuImpId* o) const override;
    bool lessThan(const zuImpId* o) const override;
};

ZU_DECLARE_OBJECT_LIST(ZU_SCENESMITH_API, zuImpIdList, zuImpId)
