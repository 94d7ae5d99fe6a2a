#pragma once
// Components without behaviour that scenes place as markers or holders of settings; other code
// finds them by type. Kept together because each is only its fields.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
class Material;
}

class InertComponent : public engine::Cloneable<InertComponent> {
public:
    const char* typeName() const override { return "InertComponent"; }
    int32_t layers = 0;
    float radius = 0.0f;
    float smooth = 0.0f;
};

class NameTag : public engine::Cloneable<NameTag> {
public:
    const char* typeName() const override { return "NameTag"; }
    // The tagged name (the object's own name is the engine's).
    std::string tagName;
};

class IndexPairStub : public engine::Cloneable<IndexPairStub> {
public:
    const char* typeName() const override { return "IndexPairStub"; }
    int i = 0;
    int j = 0;
};

class MaterialHolder : public engine::Cloneable<MaterialHolder> {
public:
    const char* typeName() const override { return "MaterialHolder"; }
    std::shared_ptr<engine::Material> material;
};

class NoopBehaviour : public engine::Cloneable<NoopBehaviour> {
public:
    const char* typeName() const override { return "NoopBehaviour"; }
};

class EmptyBehaviourStub : public engine::Cloneable<EmptyBehaviourStub> {
public:
    const char* typeName() const override { return "EmptyBehaviourStub"; }
};

class MarkerBehaviourA : public engine::Cloneable<MarkerBehaviourA> {
public:
    const char* typeName() const override { return "MarkerBehaviourA"; }
};

class MarkerBehaviourB : public engine::Cloneable<MarkerBehaviourB> {
public:
    const char* typeName() const override { return "MarkerBehaviourB"; }
};

class BlankBehaviour : public engine::Cloneable<BlankBehaviour> {
public:
    const char* typeName() const override { return "BlankBehaviour"; }
};
