#pragma once
#include <functional>
#include <string>

// What the profile code asks of the floors above it: the map catalogue, the loading, map-load,
// message-dialog, map-list and save-indicator screens, and the cloud save. The composition root installs the game's
// host; the null host is a game with one built-in map, scenes loaded directly and a player who says
// yes. Frame thread only.
class ProfileHost {
public:
    virtual ~ProfileHost() = default;
    // Map catalogue: uid of the current map, uid of its first map, how many maps it holds, and the
    // current map's name (the scene of a prebuilt map).
    virtual std::string currentMapUid() = 0;
    virtual std::string firstMapUid() = 0;
    virtual int mapCount() = 0;
    virtual std::string currentMapName() = 0;
    // Map list screen: makes the first map current, which selects the current profile again.
    virtual void showMapList() = 0;
    // Loading screen: loads the scene and then calls back.
    virtual void loadScene(const std::string& scene, std::function<void()> completed) = 0;
    // Map-load screen: loads the current map into the game scene.
    virtual void showMapLoad() = 0;
    // Message dialog: a yes/no question; returns at once, the answer runs one of the actions.
    virtual void askYesNo(const std::string& text, std::function<void()> yes, std::function<void()> no) = 0;
    // Save indicator: plays its animation when it exists.
    virtual void playSaveIndicator() = 0;
    // Cloud save: uploads the current profile as the saved-game snapshot.
    virtual void uploadToCloud() = 0;
    // A short notice (the cloud save's "Saved game at ...").
    virtual void showToast(const std::string& text, float seconds) = 0;
    // A yes/no question only a player in front of a screen answers (replacing a saved game that holds
    // more progress). False, with neither action run, where nobody can answer (headless).
    virtual bool askPlayer(const std::string& text, std::function<void()> yes, std::function<void()> no) = 0;

    // The uid the null catalogue gives its one map.
    static constexpr const char* builtInMapUid = "BuiltInMap";

    struct Null;
};

struct ProfileHost::Null : ProfileHost {
    std::string currentMapUid() override { return builtInMapUid; }
    std::string firstMapUid() override { return builtInMapUid; }
    int mapCount() override { return 1; }
    std::string currentMapName() override { return builtInMapUid; }
    // With one map, making the first map current changes nothing: the profile is selected again.
    void showMapList() override;
    // Straight into the scene, when this build has it.
    void loadScene(const std::string& scene, std::function<void()> completed) override;
    void showMapLoad() override;
    void askYesNo(const std::string&, std::function<void()> yes, std::function<void()>) override {
        if (yes) yes();
    }
    void playSaveIndicator() override {}
    void uploadToCloud() override {}
    void showToast(const std::string& text, float seconds) override;
    bool askPlayer(const std::string&, std::function<void()>, std::function<void()>) override { return false; }
};
