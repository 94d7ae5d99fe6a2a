/*
 * Serves the static Resources calls from two stores: a process-wide registry of builders, file
 * loaders and search folders, and a cache of built objects that goes with the current runtime. A
 * load normalises the path, tries the cache, then the registered builder; assets other than
 * templates can also come from a file under one of the roots. Types are erased to void pointers
 * paired with a type_index, so an asset is found only under the exact type it was registered for.
 * Loaded assets are handed out as raw pointers while the cache holds the owning reference.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/resources/DataRecord.h"
#include "engine/resources/TextAsset.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

using ErasedBuilder = std::function<std::shared_ptr<void>()>;
using ErasedLoader = std::function<std::shared_ptr<void>(const fs::path&)>;

struct LoaderEntry {
    std::vector<std::string> extensions;  // empty: any
    ErasedLoader load;
};

struct Registry {
    // Recursive because loadErased runs builders and loaders with it held, and these may load
    // further assets on the same thread; a plain mutex would deadlock there.
    std::recursive_mutex mutex;
    // Path first, then type, so one path can carry assets of several types.
    std::map<std::string, std::map<std::type_index, ErasedBuilder>> assets;
    std::map<std::string, Resources::TemplateBuilder> templates;
    std::map<std::type_index, LoaderEntry> loaders;
    std::vector<fs::path> roots;
    bool builtinLoaders = false;
    std::uint64_t templateGeneration = 0;
};

std::shared_ptr<void> readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::error("Cannot read ", file.string());
        return nullptr;
    }
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::make_shared<TextAsset>(file.stem().string(), std::move(bytes));
}

std::shared_ptr<void> readJson(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::error("Cannot read ", file.string());
        return nullptr;
    }
    try {
        // parse throws on malformed text; the catch turns that into a log line and a null, which
        // loadErased treats as not found.
        return std::make_shared<DataRecord>(file.stem().string(), nlohmann::json::parse(in));
    } catch (const std::exception& e) {
        Log::error("Invalid file format: ", file.string(), " (", e.what(), ")");
        return nullptr;
    }
}

// The built-in loaders go in on the first call, before a caller can add its own, so a later
// registration for TextAsset or DataRecord replaces them. The lock ends with this function, so
// callers lock again before they touch the tables.
Registry& registry() {
    static Registry r;
    std::lock_guard lock(r.mutex);
    if (!r.builtinLoaders) {
        r.builtinLoaders = true;
        r.loaders[std::type_index(typeid(TextAsset))] = {{}, readText};
        r.loaders[std::type_index(typeid(DataRecord))] = {{".json"}, readJson};
    }
    return r;
}

// What one runtime has built; it goes with the runtime.
class ResourceCache final : public EngineSystem {
public:
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<void>> assets;
    std::map<std::string, Ref<GameObject>> templates;
    void shutdown() override {
        assets.clear();
        templates.clear();
    }
};

// Null when no runtime is current; registering still works then, loading does not.
ResourceCache* cache() {
    Runtime* rt = Runtime::currentOrNull();
    return rt ? &rt->system<ResourceCache>() : nullptr;
}

// Compares in lower case, so "Rock.PNG" passes for ".png". The loader's list must already be lower
// case, which registerLoaderErased sees to.
bool extensionMatches(const LoaderEntry& l, const fs::path& file) {
    if (l.extensions.empty()) return true;
    std::string ext = file.extension().string();
    // tolower is undefined for negative values, hence the unsigned char parameter.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(l.extensions.begin(), l.extensions.end(), ext) != l.extensions.end();
}

// The first file under the roots named path (exactly, or path plus an extension the loader takes).
std::optional<fs::path> findFile(const Registry& r, const std::string& path, const LoaderEntry* loader) {
    fs::path rel(path);
    // Roots are tried in order and the first one with a match wins, so an earlier root hides the
    // same path in a later one.
    for (const auto& root : r.roots) {
        fs::path dir = root / rel.parent_path();
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) continue;
        fs::path exact = root / rel;
        if (fs::is_regular_file(exact, ec) && (!loader || extensionMatches(*loader, exact))) return exact;
        std::vector<fs::path> matches;
        for (const auto& e : fs::directory_iterator(dir, ec)) {
            if (!e.is_regular_file(ec)) continue;
            // The stem drops only the last extension: "Tractor" finds Tractor.json, but
            // Tractor.old.json has the stem "Tractor.old" and is passed over.
            if (e.path().stem() == rel.filename() && (!loader || extensionMatches(*loader, e.path())))
                matches.push_back(e.path());
        }
        if (!matches.empty()) {
            // Directory order is unspecified, so sorting makes the choice repeatable: of
            // Tractor.json and Tractor.txt, the .json file is taken when the loader accepts both.
            std::sort(matches.begin(), matches.end());
            return matches.front();
        }
    }
    return std::nullopt;
}

// Turns a file's path relative to its root into a resource path, "Areas/Map.json" to "Areas/Map".
// generic_string writes '/' on Windows too, matching the form normalize gives.
std::string stripExtension(const fs::path& relative) {
    fs::path p = relative;
    p.replace_extension();
    return p.generic_string();
}

// The folder must be normalised, without a trailing slash. The '/' test keeps siblings apart:
// "Cars" holds "Cars/Red" but not "CarsOld/Red", nor "Cars" itself. The empty folder holds
// everything.
bool underFolder(const std::string& path, const std::string& folder) {
    if (folder.empty()) return true;
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

std::optional<std::string> checked(std::string_view path) {
    auto n = Resources::normalize(path);
    if (!n) Log::error("Refused resource path: ", path);
    return n;
}

}  // namespace

std::optional<std::string> Resources::normalize(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) return std::nullopt;
    std::string p(path);
    // Done before the checks below, so that a leading backslash is refused like a leading slash
    // and ".." is found behind either separator.
    std::replace(p.begin(), p.end(), '\\', '/');
    if (!p.empty() && p[0] == '/') return std::nullopt;
    if (p.size() >= 2 && p[1] == ':') return std::nullopt;  // drive letter
    std::vector<std::string> parts;
    size_t start = 0;
    // With <=, a trailing slash or an empty path gives one last empty part, which is dropped; ""
    // thus normalises to "", the root folder.
    while (start <= p.size()) {
        size_t slash = p.find('/', start);
        std::string part = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") {
            // Nothing left to climb out of: "a/../b" becomes "b", but "a/../../b" is refused at
            // the second "..".
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '/';
        out += parts[i];
    }
    return out;
}

void Resources::registerErased(std::string_view path, std::type_index type, ErasedBuilder b) {
    auto n = checked(path);
    if (!n) return;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // Registering the same path and type again replaces the builder, but an asset already in the
    // cache is still returned until unloadAll.
    r.assets[*n][type] = std::move(b);
}

void Resources::registerTemplate(std::string_view path, TemplateBuilder builder) {
    auto n = checked(path);
    if (!n) return;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.templates[*n] = std::move(builder);
    ++r.templateGeneration;
}

void Resources::registerLoaderErased(std::type_index type, std::vector<std::string> exts, ErasedLoader l) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto& e : exts) std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    r.loaders[type] = {std::move(exts), std::move(l)};
}

// Looks at registrations of any type and at templates, not at files, and refuses a bad path
// without logging.
bool Resources::isRegistered(std::string_view path) {
    auto n = normalize(path);
    if (!n) return false;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.assets.count(*n) || r.templates.count(*n);
}

void* Resources::loadErased(std::string_view path, std::type_index type) {
    auto n = checked(path);
    if (!n) return nullptr;
    ResourceCache* c = cache();
    if (!c) {
        Log::error("Resources need a running engine: ", *n);
        return nullptr;
    }
    auto& r = registry();
    // Held until the asset is cached, so two threads asking for the same asset cannot both build
    // it.
    std::lock_guard lock(r.mutex);
    auto key = std::make_pair(*n, type);
    if (auto it = c->assets.find(key); it != c->assets.end()) return it->second.get();
    std::shared_ptr<void> made;
    if (auto a = r.assets.find(*n); a != r.assets.end()) {
        if (auto b = a->second.find(type); b != a->second.end()) {
            try {
                made = b->second();
            } catch (const std::exception& e) {
                Log::error("Building resource ", *n, " failed: ", e.what());
            }
        }
    }
    // Also reached when the builder threw or returned null, so a file under the same path can
    // still stand in.
    if (!made) {
        auto l = r.loaders.find(type);
        if (l != r.loaders.end())
            if (auto file = findFile(r, *n, &l->second)) made = l->second.load(*file);
    }
    // A failure is not cached; the next load tries again.
    if (!made) return nullptr;
    // Taken before the move below, which leaves made empty.
    void* raw = made.get();
    c->assets.emplace(key, std::move(made));
    return raw;
}

std::vector<void*> Resources::loadAllErased(std::string_view folder, std::type_index type) {
    auto n = checked(folder);
    std::vector<void*> out;
    if (!n) return out;
    // A set, so a path that is both registered and on disk, or present in two roots, is loaded
    // once, and the result comes out ordered by path.
    std::set<std::string> paths;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        for (auto& [p, types] : r.assets)
            if (types.count(type) && underFolder(p, *n)) paths.insert(p);
        auto l = r.loaders.find(type);
        if (l != r.loaders.end())
            for (const auto& root : r.roots) {
                std::error_code ec;
                fs::path dir = root / *n;
                if (!fs::is_directory(dir, ec)) continue;
                // Stepped with increment(ec) because ++ would throw on a folder that cannot be
                // read.
                for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
                     it.increment(ec)) {
                    if (ec) break;
                    if (it->is_regular_file(ec) && extensionMatches(l->second, it->path()))
                        paths.insert(stripExtension(fs::relative(it->path(), root, ec)));
                }
            }
    }
    // Goes through the ordinary load, so cached assets are reused and those that fail are left out
    // of the result.
    for (auto& p : paths)
        if (void* v = loadErased(p, type)) out.push_back(v);
    return out;
}

GameObject* Resources::loadTemplate(std::string_view path) {
    auto n = checked(path);
    if (!n) return nullptr;
    ResourceCache* c = cache();
    if (!c) return nullptr;
    // An entry whose reference has become empty does not count; the template is built again and
    // the entry overwritten below.
    if (auto it = c->templates.find(*n); it != c->templates.end() && it->second) return it->second.get();
    TemplateBuilder builder;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.templates.find(*n);
        if (it == r.templates.end()) return nullptr;
        // Copied so that the builder runs without the lock and stays whole even if its
        // registration is replaced or cleared meanwhile.
        builder = it->second;
    }
    GameObject* made = nullptr;
    try {
        made = builder();
    } catch (const std::exception& e) {
        Log::error("Building template ", *n, " failed: ", e.what());
    }
    if (!made) return nullptr;
    c->templates[*n] = made;
    return made;
}

std::vector<std::string> Resources::templatePaths(std::string_view folder) {
    auto n = checked(folder);
    std::vector<std::string> paths;
    if (!n) return paths;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // The map is ordered by path, and so is the result.
    for (auto& [p, b] : r.templates)
        if (underFolder(p, *n)) paths.push_back(p);
    return paths;
}

std::uint64_t Resources::templateGeneration() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.templateGeneration;
}

std::vector<GameObject*> Resources::loadAllTemplates(std::string_view folder) {
    std::vector<GameObject*> out;
    // templatePaths returns a copy of the paths, so a builder that registers more templates does
    // not disturb this loop.
    for (auto& p : templatePaths(folder))
        if (auto* g = loadTemplate(p)) out.push_back(g);
    return out;
}

std::vector<std::string> Resources::list(std::string_view folder) {
    auto n = checked(folder);
    if (!n) return {};
    std::set<std::string> paths;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto& [p, t] : r.assets)
        if (underFolder(p, *n)) paths.insert(p);
    for (auto& [p, t] : r.templates)
        if (underFolder(p, *n)) paths.insert(p);
    for (const auto& root : r.roots) {
        std::error_code ec;
        fs::path dir = root / *n;
        if (!fs::is_directory(dir, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) break;
            // Takes files of any extension, whether or not a loader exists for them; Tractor.json
            // and Tractor.png give the single entry "Tractor".
            if (it->is_regular_file(ec)) paths.insert(stripExtension(fs::relative(it->path(), root, ec)));
        }
    }
    return {paths.begin(), paths.end()};
}

void Resources::setFileRoots(std::vector<fs::path> roots) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // Affects later file lookups only; assets already cached stay as they are.
    r.roots = std::move(roots);
}

void Resources::addFileRoot(fs::path root) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // Added last, so it is searched after the existing roots. Paths are compared as written:
    // "data" and "./data" count as two.
    if (std::find(r.roots.begin(), r.roots.end(), root) == r.roots.end()) r.roots.push_back(std::move(root));
}

const std::vector<fs::path>& Resources::fileRoots() { return registry().roots; }

void Resources::unloadAll() {
    // Registrations stay, so the next load builds afresh; raw pointers from earlier asset loads
    // must not be used after this unless something else owns the asset.
    if (ResourceCache* c = cache()) c->shutdown();
}

// Loaders, file roots and the runtime's cache are left alone. The generation still moves on, since
// what callers learnt from the templates no longer holds.
void Resources::clearRegistrations() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.assets.clear();
    r.templates.clear();
    ++r.templateGeneration;
}

}  // namespace engine
