/*
 * Keeps the system's shader factories in a pool sorted by name and answers questions about their
 * inputs. updateShaders fills the pool; the queries by shader name then go through
 * internalGetFactory, which rewrites one shared search key, and property lookups also share one
 * scratch string. One manager therefore serves one call at a time.
 */
#include "scenesmith/appearance/zuImpShaderManager.h"

#include "foundation/core/zuReport.h"
#include "foundation/core/zuResource.h"

#include <algorithm>
#include <cstring>

ZU_IMPLEMENT_IMP_POOL(impShaderFactoryPool)
ZU_IMPLEMENT_CLASS(zuImpShaderManager)

namespace {

// Cuts by bytes: a 2000-byte value keeps its first 1023, and the terminator takes the last place.
const char* copyInto(char (&buffer)[zuImpShaderManager::kPropertyBufferSize], const zuStringRef& value) {
    const char* text = value.text();
    const size_t n = std::min(std::strlen(text), sizeof buffer - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return buffer;
}

} // namespace

// updateShaders uses _factories unchecked, so the base class resets the fields first.
void zuImpShaderManager::userResetFields() {
    Super::userResetFields();
    updateShaders();
}

void zuImpShaderManager::updateShaders() {
    // Emptied before refilling because the first factory filed under a name wins: a leftover entry
    // would hide its rescanned successor.
    _factories->removeAll();
    zuIniShaderManager::refreshFactoryList();
    auto* info = zuCast<zuShaderInfo>(
        zuResource::getSceneFileResource()->getSystemDirectory()->findInfo("zuShaderInfo"));
    // Without the catalogue the pool stays empty, so getShaderCount answers 0.
    if (!info) return;
    zuMemoryPool* pool = zuGetMemoryPool("Shader");
    for (zuShaderFactory* factory : *info->getFactoryList()) {
        if (!factory) continue;
        // Each factory gets a fresh key, not _stringIdentifier, whose text changes with every
        // lookup.
        zuSmartPointer<zuImpStringId> key = zuCreate<zuImpStringId>(pool);
        key->setString(factory->getName());
        _factories->insert(factory, key);
    }
}

const char* zuImpShaderManager::getShaderName(int index) const {
    const auto* key = static_cast<const zuImpStringId*>(_factories->getIdentifier(index));
    return key ? key->getString() : nullptr;
}

zuShaderFactory* zuImpShaderManager::internalGetFactory(const char* shader) {
    if (!shader) return nullptr;
    _stringIdentifier->setString(shader);
    return _factories->get(_stringIdentifier);
}

zuShaderFactory* zuImpShaderManager::getFactory(const char* shader) {
    if (zuShaderFactory* factory = internalGetFactory(shader)) return factory;
    zuReportWarning("Replacing shader %s by an empty one.", shader ? shader : "");
    const zuShaderInfo* info = zuCast<zuShaderInfo>(
        zuResource::getSceneFileResource()->getSystemDirectory()->findInfo("zuShaderInfo"));
    // The fallback uses internalGetFactory, so a missing empty shader ends in null instead of
    // recursing.
    return info ? internalGetFactory(info->getEmptyShaderName()) : nullptr;
}

int zuImpShaderManager::getAttrCount(const char* shader) {
    const zuShaderFactory* factory = internalGetFactory(shader);
    return factory ? factory->getAttrCount() : 0;
}

const char* zuImpShaderManager::getAttrName(const char* shader, int index) {
    const zuShaderFactory* factory = internalGetFactory(shader);
    return factory ? factory->getAttrName(index) : nullptr;
}

const char* zuImpShaderManager::getAttrType(const char* shader, int index) {
    const zuShaderFactory* factory = internalGetFactory(shader);
    return factory ? factory->getAttrType(index) : nullptr;
}

zuStringRef zuImpShaderManager::getAttrProperty(const char* shader, const char* attribute,
                                                const char* property) {
    const zuShaderFactory* factory = internalGetFactory(shader);
    if (!factory || !attribute || !property) return zuStringRef();
    // set drops the text of the previous lookup; "color" and "default" give "color.default".
    _stringTemporary->set(attribute);
    _stringTemporary->append(".");
    _stringTemporary->append(property);
    return factory->getProperty(_stringTemporary->c_str());
}

// An index without a name arrives as a null attribute, which the other overload answers with an
// empty reference.
zuStringRef zuImpShaderManager::getAttrProperty(const char* shader, int attribute, const char* property) {
    return getAttrProperty(shader, getAttrName(shader, attribute), property);
}

const char* zuImpShaderManager::getAttrDefault(const char* shader, int index) {
    // Being static, the buffer is shared by all managers, so a call on another one overwrites it
    // too.
    static char buffer[kPropertyBufferSize];
    if (!internalGetFactory(shader)) return nullptr;
    return copyInto(buffer, getAttrProperty(shader, index, "default"));
}

const char* zuImpShaderManager::getAttrDescription(const char* shader, int index) {
    static char buffer[kPropertyBufferSize];
    // Checked here because an unknown shader and a missing property both come back as an empty
    // reference; only the first must give null.
    if (!internalGetFactory(shader)) return nullptr;
    return copyInto(buffer, getAttrProperty(shader, index, "name"));
}
