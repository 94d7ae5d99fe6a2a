/*
 * Fills a row with clones of button templates for each question and hides the view when one is
 * pressed. `askYesNo` and `showOk` only put together button lists for `show`, which clears the old
 * row, clones a template by style, and wires the label, the callback and the cancel key. `awake`
 * must have run for the templates themselves to be hidden.
 */
#include "ui/MessageDialog.h"

#include "core/runtime/GameUtils.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/CancelKeyButton.h"
#include "core/text/Localization.h"

using engine::GameObject;
using engine::Log;

void MessageDialog::show(const std::string& message, const std::vector<DialogButton>& buttonList) {
    if (GameObject* v = view.get()) v->setActive(true);
    if (engine::Text* t = text.get()) t->setText(message);
    GameObject* row = buttonsView.get();
    if (!row) {
        Log::error("The message dialog has no button row");
        return;
    }
    // The previous question's buttons leave at once but are freed at the end of the frame: one of
    // them may be the button whose press is asking this question.
    std::vector<GameObject*> old;
    // Collected first, because detaching a button below changes the row's children.
    for (auto* child : row->transform()->children()) old.push_back(child->gameObject());
    for (GameObject* g : old) {
        g->setActive(false);
        // Out of the row at once, so `buttons()` lists only the new question's buttons even before
        // the old ones are freed.
        g->transform()->setParent(nullptr, false);
        GameUtils::destroySafe(engine::Ref<engine::Object>(g));
    }

    engine::Ref<MessageDialog> self(this);
    for (const DialogButton& b : buttonList) {
        // A style outside the list, or one whose template is gone, skips this button only: with
        // two templates, styles 0 and 1 work and 2 is logged.
        GameObject* tpl = b.style >= 0 && b.style < static_cast<int>(baseButton.size()) ? baseButton[size_t(b.style)].get() : nullptr;
        if (!tpl) {
            Log::error("The message dialog has no button style ", b.style, " for '", b.label, "'");
            continue;
        }
        GameObject* clone = engine::instantiate(tpl, row->transform());
        clone->setName(b.id.empty() ? tpl->name() : b.id);
        if (auto* button = clone->getComponentInChildren<engine::Button>(true)) {
            // Added before the callback: a callback that asks again would otherwise have its new
            // question hidden straight away.
            button->onClick.addListener([self] {
                if (MessageDialog* d = self.get()) d->hide();
            });
            if (b.callback) button->onClick.addListener(b.callback);
        }
        if (b.cancel) clone->addComponent<CancelKeyButton>();
        if (auto* label = clone->getComponentInChildren<engine::Text>(true)) label->setText(b.label);
        // The template was switched off in `awake`, so its clone starts inactive; the searches
        // above pass true to look into inactive objects.
        clone->setActive(true);
    }
}

void MessageDialog::askYesNo(const std::string& message, std::function<void()> onYes, std::function<void()> onNo) {
    // A null callback is allowed: that button just closes the dialog.
    show(message, {DialogButton{Localization::translate("no"), "NO", 1, std::move(onNo), true},
                   DialogButton{Localization::translate("yes"), "YES", 0, std::move(onYes), false}});
}

void MessageDialog::showOk(const std::string& message, std::function<void()> onOk) {
    show(message, {DialogButton{Localization::translate("ok"), "OK", 0, std::move(onOk), true}});
}

void MessageDialog::hide() {
    if (GameObject* v = view.get()) v->setActive(false);
}

bool MessageDialog::isShown() const {
    GameObject* v = view.get();
    // Also false while a parent of the view is switched off.
    return v && v->activeInHierarchy();
}

std::vector<GameObject*> MessageDialog::buttons() const {
    std::vector<GameObject*> out;
    if (GameObject* row = buttonsView.get())
        for (auto* child : row->transform()->children()) out.push_back(child->gameObject());
    return out;
}

void MessageDialog::awake() {
    instance = this;
    for (auto& tpl : baseButton)
        if (GameObject* g = tpl.get()) g->setActive(false);
}

void MessageDialog::onDestroy() {
    if (instance != this) return;
    instance = nullptr;
}
