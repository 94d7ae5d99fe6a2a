/*
 * Keeps one file dialog at a time and holds replaced ones until endFrame, so a dialog whose
 * callback opens another is not destroyed while that callback runs.
 */
#include "engine/services/LocalFileDialogs.h"

namespace engine {

void LocalFileDialogs::showLoadDialog(FileDialogOptions options, FileDialog::SelectFn onSelect,
                                      std::function<void()> onCancel) {
    if (dialog_) {
        dialog_->cancel();
        closed_.push_back(std::move(dialog_));
    }
    dialog_ = std::make_unique<FileDialog>(std::move(options), std::move(onSelect), std::move(onCancel));
}

// A dialog that has closed reads as null even before endFrame frees it.
FileDialog* LocalFileDialogs::current() { return dialog_ && dialog_->isOpen() ? dialog_.get() : nullptr; }

void LocalFileDialogs::endFrame() {
    closed_.clear();
    if (dialog_ && !dialog_->isOpen()) dialog_.reset();
}

}  // namespace engine
