#include "world/objects/GPSTextInfo.h"

#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"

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
