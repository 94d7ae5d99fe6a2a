#pragma once
#include <functional>
#include <string>

// Asks the player whether to watch a rewarded video for something and shows it on yes; `rewarded`
// runs only when the video was watched to its reward (no video, closed early or no: nothing).
void offerRewardedVideo(const std::string& question, const std::string& placement, std::function<void()> rewarded);
