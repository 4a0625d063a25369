/*
 * Describes shaders by name, attributes and properties, and gathers the descriptions into the
 * shader information of the system directory. Factories registered in code and the names of
 * catalogue files wait in one process-wide catalogue. Nothing registered there shows in the shader
 * information until refreshFactoryList rebuilds its list from both sources. Within a factory,
 * names and types, like keys and values, are parallel lists matched by index.
 */
#include "foundation/sg/zuShaderFactory.h"

#include "foundation/core/zuRegistry.h"
#include "foundation/core/zuReport.h"
#include "foundation/core/zuResource.h"

#include <cstring>
#include <vector>

ZU_IMPLEMENT_CLASS(zuShaderFactory)
ZU_IMPLEMENT_OBJECT_LIST(zuShaderFactoryList, zuShaderFactory)
ZU_IMPLEMENT_CLASS(zuShaderInfo)

namespace {

bool isEmpty(const char* s) { return !s || !*s; }

// The match is exact and case-sensitive, and the first one wins; -1 means not found.
int findText(const zuStringRefList* list, const char* text) {
    for (uint32_t i = 0; i < list->getCount(); ++i)
        if (std::strcmp(list->get(i).text(), text) == 0) return static_cast<int>(i);
    return -1;
}

} // namespace

int zuShaderFactory::addAttribute(const char* name, const char* type) {
    if (isEmpty(name)) return -1;
    const zuStringRef typeRef(type ? type : "");
    int i = findAttr(name);
    if (i >= 0) {
        // A known name keeps its index and only changes type: adding "a" twice to an empty factory
        // returns 0 both times.
        _attrTypes->get(static_cast<uint32_t>(i)) = typeRef;
        return i;
    }
    _attrNames->append(zuStringRef(name));
    // Both lists must grow together, since a name's index is used directly to read its type.
    _attrTypes->append(typeRef);
    return getAttrCount() - 1;
}

const char* zuShaderFactory::getAttrName(int i) const {
    return i >= 0 && i < getAttrCount() ? _attrNames->get(static_cast<uint32_t>(i)).text() : nullptr;
}

const char* zuShaderFactory::getAttrType(int i) const {
    return i >= 0 && i < getAttrCount() ? _attrTypes->get(static_cast<uint32_t>(i)).text() : nullptr;
}

int zuShaderFactory::findAttr(const char* name) const {
    return isEmpty(name) ? -1 : findText(_attrNames, name);
}

void zuShaderFactory::setProperty(const char* key, const char* value) {
    if (isEmpty(key)) return;
    const zuStringRef valueRef(value ? value : "");
    int i = findText(_propertyKeys, key);
    if (i >= 0) {
        _propertyValues->get(static_cast<uint32_t>(i)) = valueRef;
        return;
    }
    _propertyKeys->append(zuStringRef(key));
    _propertyValues->append(valueRef);
}

zuStringRef zuShaderFactory::getProperty(const char* key) const {
    int i = isEmpty(key) ? -1 : findText(_propertyKeys, key);
    // A missing key and a key set to null both give an empty string, so callers cannot tell them
    // apart here.
    return i >= 0 ? _propertyValues->get(static_cast<uint32_t>(i)) : zuStringRef();
}

zuShaderFactory* zuShaderInfo::findFactory(const char* name) const {
    if (!name) return nullptr;
    for (zuShaderFactory* f : *_factoryList)
        if (f && std::strcmp(f->getNameRef().text(), name) == 0) return f;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The catalogue

namespace {

struct Catalogue {
    zuSmartPointer<zuShaderFactoryList> registered;
    std::vector<std::string> files;
};

Catalogue& catalogue() {
    static Catalogue c;
    // The list is created on first use and then kept; removeAll empties it without releasing it,
    // so the other functions use it unchecked.
    if (!c.registered) c.registered = zuCreate<zuShaderFactoryList>(zuGetMemoryPool("Shader"));
    return c;
}

} // namespace

void zuIniShaderManager::registerFactory(zuShaderFactory* factory) {
    // Registering a factory twice has no effect, but two different factories may share a name.
    if (factory && !catalogue().registered->contains(factory)) catalogue().registered->append(factory);
}

bool zuIniShaderManager::unregisterFactory(zuShaderFactory* factory) {
    return factory && catalogue().registered->removeObject(factory);
}

void zuIniShaderManager::addCatalogueFile(const char* fileName) {
    if (isEmpty(fileName)) return;
    for (const std::string& f : catalogue().files)
        if (f == fileName) return;
    catalogue().files.emplace_back(fileName);
}

void zuIniShaderManager::removeAll() {
    catalogue().registered->removeAll();
    catalogue().files.clear();
}

bool zuIniShaderManager::readCatalogueFile(const char* fileName, zuShaderFactoryList* out) {
    zuSmartPointer<zuRegistry> file = zuCreate<zuRegistry>(zuGetMemoryPool("Temporary"));
    // On failure `out` has not been touched.
    if (!out || !file->load(fileName)) return false;
    zuMemoryPool* pool = zuGetMemoryPool("Shader");
    for (int s = 0; s < file->getSectionCount(); ++s) {
        zuSmartPointer<zuShaderFactory> factory = zuCreate<zuShaderFactory>(pool);
        factory->setName(file->getSectionName(s));
        for (int k = 0; k < file->getKeyCount(s); ++k) {
            const char* key = file->getKey(s, k);
            const char* value = file->getRawValue(s, key);
            // A dot anywhere in the key makes it a property: "a.b" is stored as a property under
            // its whole name, while "a" becomes an attribute whose type is the value.
            if (std::strchr(key, '.'))
                factory->setProperty(key, value);
            else
                factory->addAttribute(key, value);
        }
        out->append(factory);
    }
    return true;
}

zuShaderInfo* zuIniShaderManager::getShaderInfo() {
    zuDirectory* system = zuResource::getSceneFileResource()->getSystemDirectory();
    zuShaderInfo::arkRegister(); // the directory makes infos by class name
    return zuCast<zuShaderInfo>(system->findOrCreateInfo("zuShaderInfo"));
}

void zuIniShaderManager::refreshFactoryList() {
    zuShaderInfo* info = getShaderInfo();
    if (!info) return;
    zuShaderFactoryList* list = info->getFactoryList();
    list->removeAll();
    // Registered factories go in before those from files, and findFactory returns the first match,
    // so a registered factory hides a file's section of the same name.
    for (zuShaderFactory* f : *catalogue().registered) list->append(f);
    // The result is ignored on purpose of order alone: a file that fails to load adds nothing and
    // the next ones are still read.
    for (const std::string& file : catalogue().files) readCatalogueFile(file.c_str(), list);
    // This runs last so that a registered or catalogued factory with the empty shader's name is
    // used in place of a blank one.
    if (!info->findFactory(info->getEmptyShaderName())) {
        zuSmartPointer<zuShaderFactory> empty = zuCreate<zuShaderFactory>(zuGetMemoryPool("Shader"));
        empty->setName(info->getEmptyShaderName());
        list->append(empty);
    }
}
