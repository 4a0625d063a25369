#include "toolchest/datapump/zuDataPump.h"

#include "foundation/core/zuMetaObject.h"

#include <cstring>

namespace Tovi {
namespace Utils {

ZU_IMPLEMENT_CLASS(zuDataPump)

namespace {

// The value descriptor may be written into the destination descriptor of obj. Pumps come from scene
// files, so the destination is checked against the object before any write goes through it. Each
// field kind has its own meta-field class and no two kinds derive from one another, so equal kinds
// are exactly the descriptor classes that fit.
inline bool fits(const zuMetaField* value, const zuMetaField* dest, const zuObject* obj) {
    if (!value || !dest || !obj) return false;
    if (value->getKind() != dest->getKind() || value->getSize() != dest->getSize()) return false;
    if (!dest->getOwner() || !obj->isOfType(dest->getOwner())) return false;
    if (dest->getKind() == zuFieldKind::ObjectRef) {
        const zuMetaObject* to = dest->getReferencedClass();
        const zuMetaObject* from = value->getReferencedClass();
        if (to && (!from || !from->isOfType(to))) return false;
    }
    return true;
}

} // namespace

bool zuDataPump::setDestByFieldName(zuObject* obj, const char* fieldName) {
    zuMetaField* field = obj && fieldName ? obj->getMeta()->getMetaField(fieldName) : nullptr;
    setDestByMeta(obj, field);
    return field != nullptr;
}

void zuDataPump::setDestByMeta(zuObject* obj, zuMetaField* field) {
    _fitValue = _fitDest = nullptr;
    _fitClass = nullptr;
    _destObj = obj;
    _destMeta = field;
    _destMetaClassName = field && field->getOwner() ? field->getOwner()->getName() : zuStringRef();
    _destMetaFieldName = field ? field->getName() : zuStringRef();
}

bool zuDataPump::canWrite() const { return _dpi && fits(_dpi->getMetaField(), _destMeta, _destObj); }

bool zuDataPump::update(int64_t time) {
    zuDataPumpInterface* dpi = _dpi;
    zuMetaField* dest = _destMeta;
    zuObject* obj = _destObj;
    if (!dpi || !dest || !obj) return false;
    const zuMetaField* value = dpi->getMetaField();
    const zuMetaObject* cls = obj->getMeta();
    if (value != _fitValue || dest != _fitDest || cls != _fitClass) {
        if (!fits(value, dest, obj)) return false;
        _fitValue = value;
        _fitDest = dest;
        _fitClass = cls;
    }
    // An interface that cannot compute a value keeps the one it holds, which is still valid.
    dpi->update(time);
    const void* src = value->getAddress(dpi);
    if (!dest->isPlainValue()) {
        if (value->getKind() == zuFieldKind::ObjectRef) {
            // A value list read from a file may hold an object of another class than it declares.
            const zuObject* o = *static_cast<zuObject* const*>(src);
            const zuMetaObject* to = dest->getReferencedClass();
            if (o && to && !o->isOfType(to)) return false;
        }
        dest->setFromMemory(obj, src);
    } else {
        // The driven kinds are a few fixed sizes: a copy of a known size is a move or two.
        void* to = dest->getAddress(obj);
        switch (dest->getSize()) {
        case 4:
            std::memcpy(to, src, 4);
            break;
        case 8:
            std::memcpy(to, src, 8);
            break;
        case 12:
            std::memcpy(to, src, 12);
            break;
        case 16:
            std::memcpy(to, src, 16);
            break;
        default:
            std::memcpy(to, src, dest->getSize());
            break;
        }
    }
    if (zuMetaField::InvarianceFn fn = dest->getInvarianceFunction()) fn(obj);
    return true;
}

int zuDataPump::getHotData(const void** out) const {
    int n = 0;
    out[n++] = this;
    if (_dpi) {
        out[n++] = _dpi.get();
        n += _dpi->getHotData(out + n);
    }
    if (_destObj && _destMeta) out[n++] = _destMeta->getAddress(_destObj.get());
    return n;
}

void zuDataPump::postFileRead() {
    zuObject::postFileRead();
    zuMetaObject* cls = zuMetaObject::findType(_destMetaClassName.c_str());
    if (cls) _destMeta = cls->getMetaField(_destMetaFieldName);
}

} // namespace Utils
} // namespace Tovi
