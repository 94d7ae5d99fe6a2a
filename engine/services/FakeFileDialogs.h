#pragma once
#include <filesystem>
#include <vector>

#include "engine/services/FileDialog.h"

namespace engine {

// Answers every dialog at once with the paths a test chose, or as cancelled; records the options.
class FakeFileDialogs final : public FileDialogService {
public:
    void showLoadDialog(FileDialogOptions options, FileDialog::SelectFn onSelect, std::function<void()> onCancel) override;
    std::vector<FileDialogOptions> shown;
    bool cancel = false;
    std::vector<std::filesystem::path> answer;
};

}  // namespace engine
