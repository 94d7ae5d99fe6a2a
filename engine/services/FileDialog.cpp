/*
 * Models a file browser confined to one root folder. The constructor resolves the root and the
 * start folder and fills the entry list; entering a folder, going up and changing the filter
 * rebuild that list through refresh, which also drops the selection. select works on names in the
 * list, and confirm turns the chosen names into resolved paths for the callback. Paths are
 * resolved before they are compared with the root, so links and ".." count by where they lead.
 */
#include "engine/services/FileDialog.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/FileSystem.h"
#include "engine/services/LocalFileDialogs.h"
#include "engine/services/ServiceRegistry.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char may hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Follows links in the part of the path that exists and accepts a missing tail. On an error the
// path is only tidied as text, with links left unfollowed.
fs::path resolved(const fs::path& p) {
    std::error_code ec;
    auto r = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : r;
}

}  // namespace

FileDialog::FileDialog(FileDialogOptions options, SelectFn onSelect, std::function<void()> onCancel)
    : options_(std::move(options)), onSelect_(std::move(onSelect)), onCancel_(std::move(onCancel)) {
    if (options_.root.empty()) Log::error("A file dialog needs a root folder");
    root_ = resolved(options_.root.empty() ? fs::path(".") : options_.root);
    folder_ = root_;
    if (!options_.startFolder.empty()) {
        fs::path start = resolved(options_.startFolder.is_absolute() ? options_.startFolder : root_ / options_.startFolder);
        if (inside(start) && FileSystem::isDirectory(start)) folder_ = start;
        else Log::warning("File dialog: '", options_.startFolder.string(), "' is not a folder inside ", root_.string());
    }
    int n = static_cast<int>(options_.filters.size());
    // Clamped because passes uses the index unchecked: with 3 filters, 7 becomes 2 and -1 becomes
    // 0.
    filter_ = n ? std::clamp(options_.defaultFilter, 0, n - 1) : 0;
    refresh();
}

bool FileDialog::inside(const fs::path& p) const { return p == root_ || FileSystem::isInside(p, root_); }

std::string FileDialog::relativeFolder() const {
    auto rel = folder_.lexically_relative(root_).generic_string();
    return rel == "." ? std::string() : rel;
}

bool FileDialog::passes(const fs::directory_entry& e) const {
    if (options_.filters.empty()) return true;
    const auto& exts = options_.filters[static_cast<size_t>(filter_)].extensions;
    if (exts.empty()) return true;
    // extension() keeps the dot and only the last part, so "a.tar.gz" is tested as ".gz"; a filter
    // written "gz" would not match.
    std::string ext = lower(e.path().extension().string());
    for (const auto& x : exts)
        if (x == "*" || x == ".*" || lower(x) == ext) return true;
    return false;
}

void FileDialog::refresh() {
    entries_.clear();
    selection_.clear();
    std::error_code ec;
    fs::directory_iterator it(folder_, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        Log::warning("File dialog cannot list ", folder_.string(), ": ", ec.message());
        return;
    }
    for (const auto& e : it) {
        std::string name = e.path().filename().string();
        if (!options_.showHidden && !name.empty() && name.front() == '.') continue;
        // A link that leads out of the root is not shown at all.
        if (!inside(resolved(e.path()))) continue;
        // The error-code overloads return false instead of throwing, so an entry whose type cannot
        // be read is left out.
        std::error_code sec;
        bool folder = e.is_directory(sec);
        if (!folder && (!e.is_regular_file(sec) || !passes(e))) continue;
        Entry entry{name, folder, 0};
        if (!folder) entry.size = e.file_size(sec);
        entries_.push_back(std::move(entry));
    }
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        if (a.isFolder != b.isFolder) return a.isFolder;
        auto la = lower(a.name), lb = lower(b.name);
        // Names equal but for case are compared exactly, which fixes their order: "A.png" comes
        // before "a.png".
        return la != lb ? la < lb : a.name < b.name;
    });
}

void FileDialog::setFilter(int index) {
    if (index < 0 || index >= static_cast<int>(options_.filters.size()) || index == filter_) return;
    filter_ = index;
    refresh();
}

bool FileDialog::enter(std::string_view folderName) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.isFolder && e.name == folderName; });
    if (!open_ || it == entries_.end()) return false;
    // Resolved again because the list may be stale: the folder could have become a link since
    // refresh.
    fs::path next = resolved(folder_ / it->name);
    if (!inside(next)) {
        Log::warning("File dialog refused to leave ", root_.string());
        return false;
    }
    folder_ = next;
    refresh();
    return true;
}

bool FileDialog::up() {
    if (!open_ || !canGoUp()) return false;
    folder_ = folder_.parent_path();
    refresh();
    return true;
}

bool FileDialog::select(std::string_view name) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
    if (!open_ || it == entries_.end() || it->isFolder != options_.selectFolders) return false;
    // With multiple on, naming a selected entry again removes it; otherwise the new name replaces
    // the old one.
    if (!options_.multiple) {
        selection_ = {it->name};
    } else if (auto s = std::find(selection_.begin(), selection_.end(), it->name); s != selection_.end()) {
        selection_.erase(s);
    } else {
        selection_.push_back(it->name);
    }
    return true;
}

bool FileDialog::confirm() {
    if (!open_ || selection_.empty()) return false;
    std::vector<fs::path> paths;
    for (const auto& name : selection_) {
        fs::path p = resolved(folder_ / name);
        // Checked again: the file may have been swapped for a link since it was listed.
        if (!inside(p) || !FileSystem::exists(p)) {
            Log::warning("File dialog: '", name, "' is no longer there");
            // One bad path stops the whole confirm: the dialog stays open with an empty selection.
            // The warning must come first, since name refers into the selection that refresh
            // clears.
            refresh();
            return false;
        }
        paths.push_back(std::move(p));
    }
    // Closed before the callback runs, so a confirm or cancel made from inside it does nothing.
    open_ = false;
    if (onSelect_) onSelect_(paths);
    return true;
}

void FileDialog::cancel() {
    if (!open_) return;
    open_ = false;
    if (onCancel_) onCancel_();
}

FileDialogService& FileDialogService::instance() {
    return ServiceRegistry::resolve<LocalFileDialogs>(&ServiceRegistry::fileDialogs);
}

void FileDialogService::setInstance(std::shared_ptr<FileDialogService> service) {
    ServiceRegistry::get().fileDialogs = std::move(service);
}

}  // namespace engine
