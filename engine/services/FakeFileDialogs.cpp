/*
 * Records the options, then runs one callback, if set, before returning: onCancel when cancel is
 * true, otherwise onSelect with answer.
 */
#include "engine/services/FakeFileDialogs.h"

namespace engine {

void FakeFileDialogs::showLoadDialog(FileDialogOptions options, FileDialog::SelectFn onSelect,
                                     std::function<void()> onCancel) {
    shown.push_back(std::move(options));
    if (cancel) {
        if (onCancel) onCancel();
    } else if (onSelect) {
        onSelect(answer);
    }
}

}  // namespace engine
