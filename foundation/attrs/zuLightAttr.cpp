#include "foundation/attrs/zuLightAttr.h"

ZU_IMPLEMENT_CLASS(zuLightAttr)
ZU_IMPLEMENT_OBJECT_LIST(zuLightAttrList, zuLightAttr)

zuVec4f zuLightAttr::getHomogeneousPosition() const {
    if (_type == kDirectional) return zuVec4f(-_direction.x, -_direction.y, -_direction.z, 0);
    return zuVec4f(_position.x, _position.y, _position.z, 1);
}
