/*
 * Applies a stored label look to a live text mesh and moves the same fields to and from a binary
 * stream. The write and read functions mirror each other: no field names or tags are written, so
 * both must visit the fields in the same order with the same types. Enumeration values travel as
 * raw integers and are range-checked only when the look is applied, which is also when the
 * resource names are looked up.
 */
#include "world/objects/GPSTextInfo.h"

#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/resources/Resources.h"

namespace {

// Gives null for an empty name and for a failed lookup, but logs only the latter; applyTo replaces
// either null with its fallback. The lookup yields a raw pointer, so shared ownership is regained
// through weak_from_this.
template <class T>
std::shared_ptr<T> resource(const std::string& name, const char* kind) {
    if (name.empty()) return nullptr;
    if (T* found = engine::Resources::load<T>(name)) return found->weak_from_this().lock();
    engine::Log::warning("GPS label: no ", kind, " '", name, "'");
    return nullptr;
}

// With last = 8, the values 0 to 8 are kept, while -1 and 9 both become 0.
template <class E>
E enumOf(int32_t value, int32_t last) {
    return static_cast<E>(value < 0 || value > last ? 0 : value);
}

}  // namespace

void GPSTextInfo::applyTo(engine::TextMesh& m) const {
    m.setText(text);
    m.setFontSize(fontSize);
    m.setOffsetZ(offsetZ);
    m.setCharacterSize(characterSize);
    m.setLineSpacing(lineSpacing);
    m.setTabSize(tabSize);
    m.setColor(color);
    m.setRichText(richText);
    // Stored values outside the enumerations (a damaged block) fall back to the first entry.
    m.setAnchor(enumOf<engine::TextAnchor>(anchor, int32_t(engine::TextAnchor::LowerRight)));
    m.setAlignment(enumOf<engine::TextAlignment>(alignment, int32_t(engine::TextAlignment::Right)));
    m.setFontStyle(enumOf<engine::FontStyle>(fontStyle, int32_t(engine::FontStyle::BoldAndItalic)));
    std::shared_ptr<engine::Font> f = resource<engine::Font>(font, "font");
    if (!f) f = engine::Font::defaultFont();
    m.setFont(f);
    std::shared_ptr<engine::Material> mat = resource<engine::Material>(material, "material");
    // Must follow the font choice: the fallback material belongs to the font actually used, which
    // may be the default one.
    if (!mat) mat = f->material();
    // Without an object or a renderer only the material is skipped; the text settings above still
    // hold.
    if (auto* r = m.gameObject() ? m.gameObject()->getComponent<engine::Renderer>() : nullptr) r->setSharedMaterial(mat);
}

void GPSTextInfo::write(engine::BinaryWriter& w) const {
    w.writeString(text);
    for (float f : {pos.x, pos.y, pos.z, rot.x, rot.y, rot.z, rot.w, scale.x, scale.y, scale.z, offsetZ,
                    characterSize, lineSpacing})
        w.writeFloat(f);
    w.writeInt32(fontSize);
    w.writeFloat(tabSize);
    w.writeBool(richText);
    for (float f : {color.r, color.g, color.b, color.a}) w.writeFloat(f);
    w.writeInt32(anchor);
    w.writeInt32(alignment);
    w.writeInt32(fontStyle);
    w.writeString(font);
    w.writeString(material);
}

GPSTextInfo GPSTextInfo::read(engine::BinaryReader& r) {
    GPSTextInfo t;
    t.text = r.readString();
    // The same thirteen floats as in write, by address; a field added to one list must take the
    // same place in the other.
    for (float* f : {&t.pos.x, &t.pos.y, &t.pos.z, &t.rot.x, &t.rot.y, &t.rot.z, &t.rot.w, &t.scale.x, &t.scale.y,
                     &t.scale.z, &t.offsetZ, &t.characterSize, &t.lineSpacing})
        *f = r.readFloat();
    t.fontSize = r.readInt32();
    t.tabSize = r.readFloat();
    t.richText = r.readBool();
    for (float* f : {&t.color.r, &t.color.g, &t.color.b, &t.color.a}) *f = r.readFloat();
    t.anchor = r.readInt32();
    t.alignment = r.readInt32();
    t.fontStyle = r.readInt32();
    t.font = r.readString();
    t.material = r.readString();
    return t;
}
