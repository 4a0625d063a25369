#pragma once
// The exporter's description of one surface appearance, handed to geometry builders per shader
// index. This is the part geometry builders rely on: the root, and the queries on the texture-
// coordinate sets the built geometry carries. The channels, the modes and the two graph-building
// operations (getZUSubGraph, getSubGraph) come with the shader builders themselves; until then a
// shader builder allocates no texture-coordinate set, and a geometry builder builds the groups
// that name one as plain geometry (see zuImpGeometryBuilder::buildShaderSubGraph).
#include "foundation/core/zuNamedObject.h"
#include "foundation/core/zuObjectList.h"
#include "foundation/math/zuMatrix.h"
#include "scenesmith/scenesmithApi.h"

class zuFile;
class zuImpSceneGraphBuilder;

// _textureCoordToChannel: entry k is the index of the channel that owns output texture-coordinate
// set k.
#define ZU_FIELDS_zuImpShaderBuilder(F)                                                                      \
    F(zuImpSceneGraphBuilder*, _root, nullptr, .noWrite())                                                   \
    F(zuSmartPointer<zuIntList>, _textureCoordToChannel, nullptr, .owned())

class ZU_SCENESMITH_API zuImpShaderBuilder : public zuNamedObject {
    ZU_DECLARE_CLASS(zuImpShaderBuilder, zuNamedObject)
public:
    void setRoot(zuImpSceneGraphBuilder* root) { _root = root; }
    zuImpSceneGraphBuilder* getRoot() const { return _root; }

    // The texture-coordinate sets the built geometry must carry.
    virtual int getTextureCoordCount() const { return static_cast<int>(_textureCoordToChannel->getCount()); }
    // The exporter's UV set that output set `coord` is taken from; -1 when no channel owns it.
    virtual int getUVSetIndex(int coord) const;
    // The static transform of output set `coord` (the owning channel's one-key UV transform), or
    // identity.
    virtual zuMatrix44f getTextureCoordTransform(int coord) const;

    // The shader's part of a mesh's dump (zuImpXMLDump.h), after its "<shader type=1>" line: kinds
    // with texture lists write them, the others nothing. False when a line could not be written.
    virtual bool writeXMLFile(zuFile* /*file*/) const { return true; }
    // Reads what writeXMLFile wrote; `prefix` goes before texture file names (the dump's folder).
    // False, with the file back where the part began, when the text does not match.
    virtual bool readXMLFile(zuImpSceneGraphBuilder* /*root*/, zuFile* /*file*/, const char* /*prefix*/) {
        return true;
    }
};

ZU_DECLARE_OBJECT_LIST(ZU_SCENESMITH_API, zuImpShaderBuilderList, zuImpShaderBuilder)
