#pragma once
#include "scenesmith/scene/zuImpTreeBuilder.h"

// A group node with child builders; children that fail to build are dropped from the list.
#define ZU_FIELDS_zuImpGroupBuilder(F) F(zuSmartPointer<zuImpTreeBuilderList>, _children, nullptr, .owned())

class ZU_SCENESMITH_API zuImpGroupBuilder : public zuImpTreeBuilder {
    ZU_DECLARE_CLASS(zuImpGroupBuilder, zuImpTreeBuilder)
public:
    // Appends the child and, when this group has a root, gives it to the child.
    void appendChild(zuImpTreeBuilder* tree);
    zuImpTreeBuilder* getChild(int i) const { return _children->get(static_cast<uint32_t>(i)); }
    int getChildCount() const { return static_cast<int>(_children->getCount()); }
    zuImpTreeBuilderList* getChildList() const { return _children; }

    bool createOrreryGraph() override;
    void createOrreryLighting(zuImpLightBuilder* light) override;
    LightListBehavior isInLightList(zuImpLightBuilder* light) override;
    bool writeXMLFile(zuImpSceneGraphBuilder* root) override;
    bool readXMLFile(zuImpSceneGraphBuilder* root, const char* element) override;
};

// A placeholder: its node chain is only its wrappers (with a transform, that transform alone).
#define ZU_FIELDS_zuImpEmptyObjectBuilder(F)

class ZU_SCENESMITH_API zuImpEmptyObjectBuilder : public zuImpTreeBuilder {
    ZU_DECLARE_CLASS(zuImpEmptyObjectBuilder, zuImpTreeBuilder)
};

// A reference to another scene file; it builds a stand-in group that the file plan replaces.
#define ZU_FIELDS_zuImpExternalObjectBuilder(F)

class ZU_SCENESMITH_API zuImpExternalObjectBuilder : public zuImpTreeBuilder {
    ZU_DECLARE_CLASS(zuImpExternalObjectBuilder, zuImpTreeBuilder)
public:
    bool createOrreryGraph() override;
};
