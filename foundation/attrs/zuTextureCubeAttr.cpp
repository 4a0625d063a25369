#include "foundation/attrs/zuTextureCubeAttr.h"

ZU_IMPLEMENT_CLASS(zuTextureCubeAttr)

bool zuTextureCubeAttr::hasCompleteCube() const {
    const zuImage* first = _cubeImages[0];
    if (!first || first->isEmpty() || first->isCompressed() || first->getWidth() != first->getHeight())
        return false;
    for (const zuSmartPointer<zuImage>& face : _cubeImages)
        if (!face || face->getWidth() != first->getWidth() || face->getHeight() != first->getHeight() ||
            face->getFormat() != first->getFormat())
            return false;
    return true;
}
