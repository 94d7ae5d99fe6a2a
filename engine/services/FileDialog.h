#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FileFilter {
    std::string name;                     // "Images"
    std::vector<std::string> extensions;  // ".jpg", ".png"; empty (or "*") for every file
};

struct FileDialogOptions {
    std::string title = "Load";
    std::string buttonText = "Select";
    std::vector<FileFilter> filters;  // none: every file
    int defaultFilter = 0;
    // The dialog shows this folder and what is below it, never anything above or beside it.
    std::filesystem::path root;
    // Where it opens: relative to the root, or an absolute path inside it; empty: the root.
    std::filesystem::path startFolder;
    bool selectFolders = false;
    bool multiple = false;
    bool showHidden = false;
};

// The model of the in-game file browser: the folder shown, its entries under the chosen filter,
// the selection; the UI draws it and calls these operations. Navigation stays inside the root,
// symbolic links that lead out of it included. Every call that closes the dialog (confirm, cancel)
// runs its callback once.
class FileDialog {
public:
    struct Entry {
        std::string name;
        bool isFolder = false;
        std::uintmax_t size = 0;
    };
    using SelectFn = std::function<void(const std::vector<std::filesystem::path>& paths)>;

    FileDialog(FileDialogOptions options, SelectFn onSelect, std::function<void()> onCancel);

    bool isOpen() const { return open_; }
    const FileDialogOptions& options() const { return options_; }
    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& folder() const { return folder_; }
    // The folder shown, relative to the root ("" at the root, "Trucks/Blue" below it).
    std::string relativeFolder() const;
    // Folders first, then the files that pass the filter, each group by name.
    const std::vector<Entry>& entries() const { return entries_; }

    int filter() const { return filter_; }
    void setFilter(int index);
    bool enter(std::string_view folderName);
    bool up();
    bool canGoUp() const { return folder_ != root_; }
    void refresh();

    // Selects the entry (adds to the selection when multiple); false for one that cannot be chosen.
    bool select(std::string_view name);
    void clearSelection() { selection_.clear(); }
    const std::vector<std::string>& selection() const { return selection_; }
    // Hands the chosen paths to the callback and closes; false (and stays open) with none chosen.
    bool confirm();
    void cancel();

private:
    bool passes(const std::filesystem::directory_entry& e) const;
    bool inside(const std::filesystem::path& p) const;

    FileDialogOptions options_;
    SelectFn onSelect_;
    std::function<void()> onCancel_;
    std::filesystem::path root_, folder_;
    std::vector<Entry> entries_;
    std::vector<std::string> selection_;
    int filter_ = 0;
    bool open_ = true;
};

// Opens file dialogs. The local one keeps the open dialog for the UI to draw.
class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    virtual void showLoadDialog(FileDialogOptions options, FileDialog::SelectFn onSelect, std::function<void()> onCancel) = 0;

    static FileDialogService& instance();
    static void setInstance(std::shared_ptr<FileDialogService> service);
};

}  // namespace engine
