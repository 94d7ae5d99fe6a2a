#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "editor/UniqueIdComponent.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "world/objects/WorldObject.h"

class RoadElement;

// A connection point of a world section where road elements start (link A) or end (link B), each
// named by its placed-object id; `roadID` is the template uid of the road type the piece carries. An
// intermediate piece (a free road node between two roads of one chain) counts as connected only with
// both links. The piece's direction is `axis` in its own frame.
//
// Record (inside the section's sub-record): three strings, roadID, linkBId, linkAId.
class RoadPiece : public engine::Cloneable<RoadPiece, UniqueIdComponent> {
public:
    const char* typeName() const override { return "RoadPiece"; }

    bool intermadiate = false;
    std::string linkAId;
    std::string linkBId;
    std::string roadID;
    engine::Vector3 axis{0, 0, 1};
    std::int32_t dirt = 0;

    RoadElement* getLinkA() const;
    RoadElement* getLinkB() const;
    void setLinkA(const RoadElement* road);
    void setLinkB(const RoadElement* road);
    void setRoadType(const RoadElement* road);
    WorldObject* getRoadTemplate() const;
    bool isConnected() const;
    // The piece at the far end of the road on link A, or null.
    RoadPiece* getNextPiece() const;
    // Removes the roads on both links, link A first.
    void remove();
    // A new road of the pieces' common type between them; false when they have none in common, when
    // the other piece is this one, or when either piece is fully connected already.
    bool bridgeTo(RoadPiece* other);
    // The section that owns the piece (the first world object above it).
    WorldObject* owner() const;
    // The piece's direction in world space: axis.x right + axis.y up + axis.z forward.
    engine::Vector3 pieceDirection() const;

    void save(engine::BinaryWriter& writer, std::int32_t version, const IdRemap* idMap) const;
    void load(engine::BinaryReader& reader, std::int32_t version);
    static void skipRecord(engine::BinaryReader& reader, std::int32_t version);

    // The editor's road extend handle on this piece (made when the piece starts in the editor).
    engine::Ref<engine::GameObject> outPoint;
    // Every enabled piece, in the order they were enabled. Frame thread.
    static const std::vector<RoadPiece*>& all();
    // Whether the extend handle shows: nothing selected, and the piece is a free node or has no road.
    bool showsOutPoint() const;

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;
};
