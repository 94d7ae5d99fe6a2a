#pragma once
#include <cstdint>
#include <string>

#include "core/persistence/TypedRecordCodec.h"
#include "editor/UniqueIdComponent.h"
#include "engine/core/Ref.h"

class WorldObject;

// The kind of an option part; also names its section button in the inspector.
enum class OptionIcon : std::int32_t { None = 0, Material = 1, Semaphore = 2, Object = 3, Text = 4, Wall = 5, Roof = 6, Door = 7, Window = 8, Floor = 9 };

// The values an option keeps in its object's record, in the order the option adds them. Only
// 32-bit integers, floats, bools, texts, 3-vectors and quaternions survive the record; other kinds
// are written without a value and come back absent.
using OptionProperties = RecordList;

// An option part of a placed object (a material choice, a variant, a text): it saves its values into
// the object's record and applies them to the scene when the map loads. Outside the world editor it
// switches itself off when it starts. `load` may run on the map block worker (the object is switched
// off then); `apply` runs on the frame thread.
class EditorObjectOption : public engine::Cloneable<EditorObjectOption, UniqueIdComponent> {
public:
    const char* typeName() const override { return "EditorObjectOption"; }

    std::string showName;
    OptionIcon icon = OptionIcon::None;
    engine::Ref<WorldObject> o;

    // Lets options that exist only for editing remove themselves when a map is prebuilt for play.
    virtual void stripForPlay() {}
    virtual void save(OptionProperties& /*data*/) {}
    virtual OptionIcon defaultIcon() const { return OptionIcon::None; }
    virtual void load(const OptionProperties& /*data*/) {}
    virtual void apply() {}
    virtual void randomize() {}

    // `icon`, or the subclass's default when it is None.
    OptionIcon getIcon() const { return icon != OptionIcon::None ? icon : defaultIcon(); }

    void start() override;
};
