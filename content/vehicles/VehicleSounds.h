#pragma once
#include <memory>
#include <string>

namespace engine {
class AudioClip;
}

// The vehicles' sounds, synthesised: engine layers of a diesel at a given engine speed, the air horn,
// indicator clicks, the air-brake hiss, the starter, the engine stopping, the reversing beeper and a
// crash. Each is a resource under "Sounds/" made on first load.
namespace VehicleSounds {

// Registers the fixed sounds ("Sounds/Vehicles/Horn", ..., "Sounds/CarCrash").
void registerSounds();
// The looping engine layer of a diesel with this many cylinders at this engine speed, registered as
// "Sounds/Vehicles/Engine<cylinders>_<rpm>" on first use.
std::string engineLayerPath(int cylinders, int rpm);
engine::AudioClip* engineLayer(int cylinders, int rpm);

inline constexpr const char* horn = "Sounds/Vehicles/Horn";
inline constexpr const char* indicatorClick = "Sounds/Vehicles/IndicatorClick";
inline constexpr const char* airBrake = "Sounds/Vehicles/AirBrake";
inline constexpr const char* engineStart = "Sounds/Vehicles/EngineStart";
inline constexpr const char* engineStop = "Sounds/Vehicles/EngineStop";
inline constexpr const char* reverseBeeper = "Sounds/Vehicles/ReverseBeeper";
inline constexpr const char* crash = "Sounds/CarCrash";

// Sample rate of every synthesised clip.
inline constexpr int sampleRate = 22050;

}  // namespace VehicleSounds
