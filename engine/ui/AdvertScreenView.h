#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class Button;
class GameObject;
class Text;

// Draws the local ad service's advert screen: while the service shows an advert, a full-screen panel
// over everything with the advert's kind, its countdown and, once the advert may be skipped, a close
// button. Tapping the panel elsewhere reports a click on the advert. Put it under a canvas that sorts
// above the game's screens; it builds its children when it wakes.
class AdvertScreenView : public Cloneable<AdvertScreenView> {
public:
    const char* typeName() const override { return "AdvertScreenView"; }

    GameObject* panel() const;
    Text* countdownText() const;
    Button* closeButton() const;

protected:
    void awake() override;
    void update() override;

private:
    Ref<GameObject> panel_;
    Ref<Text> title_;
    Ref<Text> countdown_;
    Ref<Button> close_;
};

}  // namespace engine
