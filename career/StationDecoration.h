#pragma once

// A decoration that a loading station copies onto some of its parking slots: the station is given
// the component (its `group`) and copies the component's object; the chance is drawn once per slot.
// Implemented above the career floor by the object that picks a random look (RandomVariantPicker).
class StationDecoration {
public:
    virtual ~StationDecoration() = default;
    // The chance, 0 to 1, that a slot gets a copy.
    virtual float decorationChance() const = 0;
};
