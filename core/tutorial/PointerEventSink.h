#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/EventHandlers.h"

// Takes every pointer and drag event and does nothing with it, so that the area of its object
// swallows input meant for what lies under it (the tutorial's blocking covers). Its object needs a
// graphic that catches the pointer, for example a fully transparent image.
class PointerEventSink : public engine::Cloneable<PointerEventSink>,
                         public engine::PointerEnterHandler,
                         public engine::PointerExitHandler,
                         public engine::PointerDownHandler,
                         public engine::PointerUpHandler,
                         public engine::PointerClickHandler,
                         public engine::InitializePotentialDragHandler,
                         public engine::BeginDragHandler,
                         public engine::DragHandler,
                         public engine::EndDragHandler,
                         public engine::DropHandler,
                         public engine::ScrollHandler {
public:
    const char* typeName() const override { return "PointerEventSink"; }
    void onPointerEnter(engine::PointerEventData&) override {}
    void onPointerExit(engine::PointerEventData&) override {}
    void onPointerDown(engine::PointerEventData&) override {}
    void onPointerUp(engine::PointerEventData&) override {}
    void onPointerClick(engine::PointerEventData&) override {}
    void onInitializePotentialDrag(engine::PointerEventData&) override {}
    void onBeginDrag(engine::PointerEventData&) override {}
    void onDrag(engine::PointerEventData&) override {}
    void onEndDrag(engine::PointerEventData&) override {}
    void onDrop(engine::PointerEventData&) override {}
    void onScroll(engine::PointerEventData&) override {}
};
