/*
 * Derives a texture channel's static UV transform from the number of keys in its transform
 * builder, and compares channels by the result. One key is the static matrix; no builder, no key
 * or several keys read as identity. The setter keeps a static channel at exactly one key.
 */
#include "scenesmith/appearance/zuImpShaderChannel.h"

#include "foundation/core/zuReport.h"

#include <cfloat>
#include <cmath>

ZU_IMPLEMENT_CLASS(zuImpShaderChannel)
ZU_IMPLEMENT_OBJECT_LIST(zuImpShaderChannelList, zuImpShaderChannel)
ZU_IMPLEMENT_CLASS(zuImpDiffuseShaderChannel)
ZU_IMPLEMENT_OBJECT_LIST(zuImpDiffuseShaderChannelList, zuImpDiffuseShaderChannel)
ZU_IMPLEMENT_CLASS(zuImpBumpShaderChannel)
ZU_IMPLEMENT_CLASS(zuImpGlossShaderChannel)
ZU_IMPLEMENT_CLASS(zuImpOutlineChannel)
ZU_IMPLEMENT_CLASS(zuImpShadingChannel)
ZU_IMPLEMENT_CLASS(zuImpDataChannel)

const char* zuImpShaderChannel::getTextureIdentifierText() const {
    return _textureIdentifier ? _textureIdentifier->getString() : "";
}

zuMatrix44f zuImpShaderChannel::getUVTransform() const {
    if (_transformBuilder && _transformBuilder->getKeyCount() == 1) return _transformBuilder->getKeyMatrix(0);
    return zuMatrix44f();
}

void zuImpShaderChannel::setUVTransform(const zuMatrix44f& m) {
    if (!_transformBuilder) _transformBuilder = zuCreate<zuImpTransformBuilder>(getMemoryPool());
    if (_transformBuilder->getKeyCount() >= 2) {
        zuReportWarning("There is already key frames on the channel shader, You cannot specify a static UV "
                        "transform.");
        return;
    }
    // setKeyMatrix needs key 0 to exist. A second call finds one key and only overwrites it, so
    // the channel stays static.
    if (_transformBuilder->getKeyCount() == 0) _transformBuilder->addKeyFrame(0.0f, zuMatrix44f());
    _transformBuilder->setKeyMatrix(0, m);
}

// The negated <= makes a NaN difference count as different. The tolerance is practically exact
// equality: 0.5 against 0.501 differs.
bool zuImpShaderChannel::hasSameUVTransform(const zuImpShaderChannel* other) const {
    if (!other) return false;
    const zuMatrix44f a = getUVTransform(), b = other->getUVTransform();
    // By magnitude: a difference that is negative everywhere is still a difference.
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a.data()[i] - b.data()[i]) <= FLT_MIN)) return false;
    return true;
}
