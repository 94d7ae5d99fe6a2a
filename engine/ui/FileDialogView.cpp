/*
 * Builds the widgets of a file dialog once, then mirrors the open dialog in them every frame. The
 * dialog, found through the LocalFileDialogs system, holds the folder, entries and selection; the
 * view keeps only widgets and a key of what it last showed. Clicks call into the dialog and leave
 * the widgets alone: the next update sees that the key differs and rebuilds the rows. The widgets
 * must be built before update has any effect.
 */
#include "engine/ui/FileDialogView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/services/LocalFileDialogs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/ContentSizeFitter.h"

namespace engine {

namespace {
// Looked up at each use instead of being stored, so a click or a frame that comes after the dialog
// has closed gets null and does nothing. A missing runtime or system gives null as well.
FileDialog* openDialog() {
    Runtime* rt = Runtime::currentOrNull();
    auto* dialogs = rt ? rt->findSystem<LocalFileDialogs>() : nullptr;
    FileDialog* d = dialogs ? dialogs->current() : nullptr;
    return d && d->isOpen() ? d : nullptr;
}

const Color kRow{0.93f, 0.93f, 0.93f, 1};
const Color kSelectedRow{0.55f, 0.75f, 0.95f, 1};
}  // namespace

GameObject* FileDialogView::panel() const { return panel_.get(); }
Button* FileDialogView::upButton() const { return up_.get(); }
Button* FileDialogView::cancelButton() const { return cancel_.get(); }
Button* FileDialogView::selectButton() const { return select_.get(); }
Text* FileDialogView::folderText() const { return folder_.get(); }

std::vector<Button*> FileDialogView::rows() const {
    std::vector<Button*> out;
    for (auto& r : rows_)
        if (r) out.push_back(r.get());
    return out;
}

void FileDialogView::awake() {
    if (panel_) return;  // a copy of a built view brings its children along
    ensureRectTransform(gameObject())->stretchToParent();
    // A dimmed cover that keeps pointers off the screens below, and the dialog box on it.
    Image* cover = UIFactory::createImage(transform(), "FileDialog", {0, 0, 0, 0.5f});
    cover->rectTransform()->stretchToParent();
    panel_ = cover->gameObject();
    Image* box = UIFactory::createImage(cover->transform(), "Box", {0.97f, 0.97f, 0.97f, 1}, {640, 520});
    Text* title = UIFactory::createText(box->transform(), "Title", "", 26, {600, 36});
    title->rectTransform()->setAnchoredPosition({0, 230});
    title_ = title;
    Text* folder = UIFactory::createText(box->transform(), "Folder", "", 18, {600, 26});
    folder->rectTransform()->setAnchoredPosition({0, 195});
    folder_ = folder;
    ScrollRect* list = UIFactory::createScrollView(box->transform(), "List", {600, 340});
    list->gameObject()->getComponent<RectTransform>()->setAnchoredPosition({0, 10});
    RectTransform* content = list->content();
    // Rows keep their own height and the fitter grows the content to their total, which gives the
    // list something to scroll. Three rows of 32 with two gaps of 2 and padding of 4 above and
    // below make 108.
    auto* column = content->gameObject()->addComponent<VerticalLayoutGroup>();
    column->spacing = 2;
    column->childForceExpandHeight = false;
    column->padding = {4, 4, 4, 4};
    auto* fitter = content->gameObject()->addComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    list_ = list;
    Button* up = UIFactory::createButton(box->transform(), "UpButton", "Up", {110, 40});
    up->gameObject()->getComponent<RectTransform>()->setAnchoredPosition({-245, -220});
    // The three button listeners capture nothing and look the dialog up when clicked, so they hold
    // no pointer to a view or dialog that may be gone.
    up->onClick.addListener([] {
        if (FileDialog* d = openDialog()) d->up();
    });
    up_ = up;
    Button* cancel = UIFactory::createButton(box->transform(), "CancelButton", "Cancel", {130, 40});
    cancel->gameObject()->getComponent<RectTransform>()->setAnchoredPosition({95, -220});
    cancel->onClick.addListener([] {
        if (FileDialog* d = openDialog()) d->cancel();
    });
    cancel_ = cancel;
    Button* select = UIFactory::createButton(box->transform(), "SelectButton", "Select", {130, 40});
    select->gameObject()->getComponent<RectTransform>()->setAnchoredPosition({240, -220});
    select->onClick.addListener([] {
        if (FileDialog* d = openDialog()) d->confirm();
    });
    select_ = select;
    // Starts hidden; update shows it once a dialog is open.
    cover->gameObject()->setActive(false);
}

// A folder is entered at once unless folders are what is being chosen. Otherwise, in single
// choice, the first click on a name selects it in place of the old one and a click on the selected
// name confirms. In multiple choice a click passes the name to `select`, without clearing the rest
// or confirming.
void FileDialogView::clickEntry(const std::string& name, bool isFolder) {
    FileDialog* d = openDialog();
    if (!d) return;
    if (isFolder && !d->options().selectFolders) {
        d->enter(name);
        return;
    }
    const auto& sel = d->selection();
    bool already = std::find(sel.begin(), sel.end(), name) != sel.end();
    if (already && !d->options().multiple) {
        d->confirm();
        return;
    }
    if (!d->options().multiple) d->clearSelection();
    d->select(name);
}

void FileDialogView::update() {
    FileDialog* d = openDialog();
    GameObject* p = panel_.get();
    if (!p) return;
    if (p->activeSelf() != (d != nullptr)) p->setActive(d != nullptr);
    if (!d) {
        // Forgetting the key forces a rebuild at the next opening, even if the new dialog has the
        // same address and contents.
        shownKey_.clear();
        return;
    }
    // Keeps the view last among its siblings, and so above them; the test avoids moving it when it
    // is already there.
    if (Transform* parent = transform()->parent(); parent && transform()->siblingIndex() != parent->childCount() - 1)
        transform()->setAsLastSibling();
    // Rows are rebuilt when the folder, its entries or the selection change.
    std::string key = std::to_string(reinterpret_cast<uintptr_t>(d)) + "|" + d->folder().string() + "|";
    for (auto& e : d->entries()) key += e.name + (e.isFolder ? "/" : "") + "\n";
    key += "|";
    for (auto& s : d->selection()) key += s + "\n";
    if (key != shownKey_) {
        shownKey_ = key;
        rebuild(*d);
    }
    // Outside the key check, so the buttons follow the dialog's state every frame, with or without
    // a rebuild.
    if (up_) up_->setInteractable(d->canGoUp());
    if (select_) select_->setInteractable(!d->selection().empty());
}

// Called from update and not from a row's click, so a row is not destroyed while its own listener
// is running.
void FileDialogView::rebuild(FileDialog& d) {
    if (Text* t = title_.get()) t->setText(d.options().title);
    if (Text* f = folder_.get()) f->setText("/" + d.relativeFolder());
    if (Button* s = select_.get())
        if (Text* label = s->gameObject()->getComponentInChildren<Text>(true)) label->setText(d.options().buttonText);
    for (auto& r : rows_)
        if (r) destroyImmediate(r->gameObject());
    rows_.clear();
    ScrollRect* list = list_.get();
    if (!list || !list->content()) return;
    const auto& sel = d.selection();
    for (const auto& e : d.entries()) {
        bool selected = std::find(sel.begin(), sel.end(), e.name) != sel.end();
        // The brackets mark a folder in the label only; the object's name and the name passed on a
        // click stay plain.
        Button* row = UIFactory::createButton(list->content()->transform(), e.name, (e.isFolder ? "[" + e.name + "]" : e.name), {590, 32});
        row->gameObject()->getComponent<Image>()->setColor(selected ? kSelectedRow : kRow);
        if (Text* label = row->gameObject()->getComponentInChildren<Text>(true)) {
            label->alignment = TextAnchor::MiddleLeft;
            label->setFontSize(18);
        }
        auto* le = row->gameObject()->addComponent<LayoutElement>();
        le->setPreferredHeight(32);
        // The listener outlives this loop and the entry `e` refers to, so it needs copies of its
        // own.
        std::string name = e.name;
        bool folder = e.isFolder;
        row->onClick.addListener([name, folder] { clickEntry(name, folder); });
        rows_.emplace_back(row);
    }
}

}  // namespace engine
