#pragma once
#include <memory>

#include "engine/core/EngineSystem.h"
#include "engine/services/FileDialog.h"

namespace engine {

// One dialog at a time: a new one cancels the one before. `current()` is what the UI shows.
class LocalFileDialogs final : public EngineSystem, public FileDialogService {
public:
    void showLoadDialog(FileDialogOptions options, FileDialog::SelectFn onSelect, std::function<void()> onCancel) override;
    // The open dialog, or null.
    FileDialog* current();
    void endFrame() override;

private:
    std::unique_ptr<FileDialog> dialog_;
    std::vector<std::unique_ptr<FileDialog>> closed_;  // freed after the frame: a callback may be running
};

}  // namespace engine
