/*
 * Fills the company choice screen with tiles and turns a press and a confirmation into the
 * player's company. A pressed tile looks its company up in the registry and hands it to
 * previewCompany, which records only the name in `selected`. That field is the shared state: the
 * tiles poll it to show their mark, and select resolves it again before applying the choice. Tiles
 * and screen reach each other through the screen's single instance, so a press without a live
 * screen does nothing.
 */
#include "ui/services/TransportCompanySelectScreen.h"

#include "career/TransportCompany.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/services/AnalyticsService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "vehicles/fleet/VehicleFleet.h"
#include "vehicles/fleet/VehicleSet.h"

namespace {
// Resolves a stored name at the moment of use, so no pointer into the registry is kept between
// frames. No registry or no name gives null.
const TransportCompanyInfo* companyNamed(const std::optional<std::string>& name) {
    TransportCompanyRegistry* r = TransportCompanyRegistry::instance;
    return r && name ? r->findCompany(*name) : nullptr;
}
}  // namespace

void TransportCompanySelectScreen::buildTiles() {
    engine::GameObject* parent = view.get();
    const engine::GameObject* tpl = baseItem.get();
    TransportCompanyRegistry* registry = TransportCompanyRegistry::instance;
    if (!parent || !tpl || !registry) return;
    const std::vector<engine::Transform*> children = parent->transform()->children();  // destroying edits the list
    // The template lives under the same parent as the tiles and must survive, since the loop below
    // clones it.
    for (engine::Transform* child : children)
        if (child->gameObject() != tpl) engine::destroyImmediate(child->gameObject());
    for (const TransportCompanyInfo& c : registry->companies) {
        engine::GameObject* tile = engine::instantiate(tpl, parent->transform());
        if (auto* item = tile->getComponent<TransportCompanyItem>()) item->setCompany(c);
        tile->setActive(true);
    }
}

void TransportCompanySelectScreen::open() {
    if (engine::GameObject* s = screen.get()) s->setActive(true);
    // Clearing before the preview matters: previewCompany still reads the old `selected` for the
    // previous-vehicle image, so a choice left from the last visit would show that image again.
    selected.reset();
    previewCompany(nullptr);
}

void TransportCompanySelectScreen::hide() {
    if (engine::GameObject* s = screen.get()) s->setActive(false);
}

bool TransportCompanySelectScreen::isOpen() const { return screen && screen->activeSelf(); }

void TransportCompanySelectScreen::previewCompany(const TransportCompanyInfo* company) {
    std::string vehicleName;
    if (VehicleFleet* fleet = VehicleFleet::instance; fleet && company)
        if (VehicleSet* set = fleet->findCatalogueSet(company->vehicle)) vehicleName = set->displayName();
    if (engine::Text* t = vehicleNameText.get()) t->setText(vehicleName);
    // `selected` still holds the company shown before this call, so this line must stay above the
    // assignment below. Going from none to A shows only the next image; going from A to B shows
    // both.
    if (engine::GameObject* g = vehiclePrevImage.get()) g->setActive(companyNamed(selected) != nullptr);
    if (engine::GameObject* g = vehicleNextImage.get()) g->setActive(company != nullptr);
    if (engine::Animator* a = vehicleSwapAnim.get()) a->play("Swap", 0, 0.0f);
    selected = company ? std::optional<std::string>(company->name) : std::nullopt;
    if (engine::GameObject* g = selectedView.get()) g->setActive(company != nullptr);
}

void TransportCompanySelectScreen::select() {
    TransportCompanyRegistry* registry = TransportCompanyRegistry::instance;
    const TransportCompanyInfo* company = companyNamed(selected);
    if (!registry || !company) return;
    // The name is copied out first, so the log and analytics lines do not depend on the registry
    // entry after setCompany has run.
    const std::string name = company->name;
    registry->setCompany(*company);
    hide();
    engine::Log::info("Analytics TransportCompanySelect: ", name);
    // The company is already set and the screen hidden here, so an exception from analytics is
    // swallowed and cannot disturb the choice.
    try {
        engine::AnalyticsService::instance().logEvent("TransportCompanySelect", "Company", name);
    } catch (...) {
    }
}

void TransportCompanyItem::setCompany(const TransportCompanyInfo& info) {
    company = info.name;
    if (engine::Text* t = text.get()) t->setText(info.showName);
}

void TransportCompanyItem::awake() {
    engine::Ref<TransportCompanyItem> self(this);
    if (auto* b = getComponent<engine::Button>())
        b->onClick.addListener([self] {
            if (TransportCompanyItem* i = self.get()) i->press();
        });
}

void TransportCompanyItem::press() {
    TransportCompanyRegistry* r = TransportCompanyRegistry::instance;
    if (TransportCompanySelectScreen* s = TransportCompanySelectScreen::instance; s && r) s->previewCompany(r->findCompany(company));
}

void TransportCompanyItem::update() {
    TransportCompanySelectScreen* s = TransportCompanySelectScreen::instance;
    // Polling each frame lets the mark leave the old tile without the screen having to notify it.
    if (engine::GameObject* g = selectedView.get()) g->setActive(s && s->selected && *s->selected == company);
}
