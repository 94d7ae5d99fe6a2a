/*
 * Checks a point's rule name at construction, remembers a refusal, and loads the rule later
 * through the same path check. read builds its object with that constructor, so names from a graph
 * file are checked too, and save writes even a refused name unchanged.
 */
#include "roads/TrafficPointRef.h"

#include "engine/core/Log.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/resources/Resources.h"

TrafficPointRef::TrafficPointRef(RoadNodeRef fromNode, RoadNodeRef toNode, float distance, std::string ruleName)
    : fromNode(fromNode), toNode(toNode), distance(distance), ruleName(std::move(ruleName)) {
    // The member is meant here: the parameter of the same name has already been moved from.
    if (!rulePath(this->ruleName)) {
        refused_ = true;
        engine::Log::error("Traffic point rule refused: '", this->ruleName, "' is outside ", ruleFolder);
    }
}

std::optional<std::string> TrafficPointRef::rulePath(std::string_view name) {
    if (name.empty()) return std::string(defaultRule);
    bool absolute = name.front() == '/' || name.front() == '\\' || (name.size() >= 2 && name[1] == ':');
    if (absolute) return std::nullopt;
    std::string folder(ruleFolder);
    auto path = engine::Resources::normalize(folder + std::string(name));
    // The path must start with the folder, slash included, and go on past it: "Stop" becomes
    // "AI/Stop" and passes, while a result of "AIx/Stop" or "AI/" alone is refused.
    if (!path || path->size() <= folder.size() || path->compare(0, folder.size(), folder) != 0) return std::nullopt;
    return path;
}

const AIPointRule* TrafficPointRef::getRule() {
    if (rule_ || refused_) return rule_;
    auto path = rulePath(ruleName);
    if (path) rule_ = engine::Resources::load<AIPointRule>(*path);
    return rule_;
}

void TrafficPointRef::save(engine::BinaryWriter& w) const {
    fromNode.save(w);
    toNode.save(w);
    w.writeFloat(distance);
    w.writeString(ruleName);
}

std::shared_ptr<TrafficPointRef> TrafficPointRef::read(engine::BinaryReader& r) {
    RoadNodeRef from = RoadNodeRef::read(r);
    RoadNodeRef to = RoadNodeRef::read(r);
    float distance = r.readFloat();
    std::string name = r.readString();
    return std::make_shared<TrafficPointRef>(from, to, distance, std::move(name));
}
