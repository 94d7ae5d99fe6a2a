#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/SingleInstance.h"

namespace engine {
class BinaryReader;
class BinaryWriter;
}  // namespace engine

// The world editor's camera rig. So far: its pose in the map file's camera section, so the editor
// reopens where the designer left off (seven float32: map position x, y, z, rotation x, y, z, w).
class EditorCamera : public engine::Cloneable<EditorCamera>, public engine::SingleInstance<EditorCamera> {
public:
    const char* typeName() const override { return "EditorCamera"; }

    // The version does not change the layout.
    void save(engine::BinaryWriter& writer, std::int32_t version) const;
    void loadPose(engine::BinaryReader& reader, std::int32_t version);

    void awake() override { claimInstance(); }
    void onDestroy() override { releaseInstance(); }
};
