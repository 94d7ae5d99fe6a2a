/*
 * Chains a yes/no question to a rewarded video; the reward callback is carried from one lambda
 * into the next.
 */
#include "career/VideoOffer.h"

#include "career/AdsManager.h"
#include "career/CareerHost.h"
#include "core/runtime/HostRegistry.h"

void offerRewardedVideo(const std::string& question, const std::string& placement, std::function<void()> rewarded) {
    host<CareerHost>().askYesNo(question, [placement, rewarded = std::move(rewarded)] {
            // Looked up when the player answers, so a manager gone by then ends the offer quietly.
            if (!AdsManager::instance) return;
            AdsManager::instance->showRewardedVideo([rewarded](bool earned) {
                if (earned && rewarded) rewarded();
            }, placement);
        }, nullptr);
}
