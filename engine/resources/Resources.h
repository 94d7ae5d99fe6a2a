#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class GameObject;

// Assets by relative path ("Vehicles/Tractor", "Languages/Language_en", "Areas/PlayerTrigger").
// Content code registers builders; each asset is built on its first load and kept for the life of
// the runtime. Paths that are not registered are looked up as files under the content folders
// (path plus any extension), through the loader registered for the asked type.
// Paths are normalised ('\' -> '/', "." and empty parts dropped) and confined: an absolute path or one
// that climbs out with ".." is refused with a log line, and the load gives null.
class Resources {
public:
    template <class T>
    using Builder = std::function<std::shared_ptr<T>()>;
    using TemplateBuilder = std::function<GameObject*()>;
    template <class T>
    using FileLoader = std::function<std::shared_ptr<T>(const std::filesystem::path& file)>;

    template <class T>
    static void registerAsset(std::string_view path, Builder<T> builder) {
        registerErased(path, std::type_index(typeid(T)), [b = std::move(builder)]() -> std::shared_ptr<void> { return b(); });
    }
    // The builder makes an inactive template tree with GameObject::createTemplate.
    static void registerTemplate(std::string_view path, TemplateBuilder builder);
    // How files of these extensions become a T (".png" -> texture, ".json" -> record).
    template <class T>
    static void registerFileLoader(std::vector<std::string> extensions, FileLoader<T> loader) {
        registerLoaderErased(std::type_index(typeid(T)), std::move(extensions),
                             [l = std::move(loader)](const std::filesystem::path& f) -> std::shared_ptr<void> { return l(f); });
    }
    static bool isRegistered(std::string_view path);
    // Paths of the templates registered under a folder (and its sub-folders), ordered.
    static std::vector<std::string> templatePaths(std::string_view folder);
    // Grows whenever a template is registered or the registrations are cleared: what a caller learnt
    // from building the registered templates holds while it stays the same.
    static std::uint64_t templateGeneration();

    template <class T>
    static T* load(std::string_view path) {
        if constexpr (std::is_same_v<T, GameObject>) return loadTemplate(path);
        else return static_cast<T*>(loadErased(path, std::type_index(typeid(T))));
    }
    // Everything of type T in the folder and its sub-folders, ordered by path.
    template <class T>
    static std::vector<T*> loadAll(std::string_view folder) {
        std::vector<T*> out;
        if constexpr (std::is_same_v<T, GameObject>) {
            for (auto* g : loadAllTemplates(folder)) out.push_back(g);
        } else {
            for (void* p : loadAllErased(folder, std::type_index(typeid(T)))) out.push_back(static_cast<T*>(p));
        }
        return out;
    }
    // Paths of every asset known under a folder (registered or on disk), ordered.
    static std::vector<std::string> list(std::string_view folder);

    // Normalised path, or nothing when it is absolute or climbs out of the root.
    static std::optional<std::string> normalize(std::string_view path);

    // The folders searched for files (the built-in content data; tests add their own).
    static void setFileRoots(std::vector<std::filesystem::path> roots);
    static void addFileRoot(std::filesystem::path root);
    static const std::vector<std::filesystem::path>& fileRoots();
    // Forgets every built asset of the running runtime (templates are destroyed with it).
    static void unloadAll();
    // Removes every registration (tests).
    static void clearRegistrations();

private:
    static void registerErased(std::string_view path, std::type_index type, std::function<std::shared_ptr<void>()> b);
    static void registerLoaderErased(std::type_index type, std::vector<std::string> exts,
                                     std::function<std::shared_ptr<void>(const std::filesystem::path&)> l);
    static void* loadErased(std::string_view path, std::type_index type);
    static std::vector<void*> loadAllErased(std::string_view folder, std::type_index type);
    static GameObject* loadTemplate(std::string_view path);
    static std::vector<GameObject*> loadAllTemplates(std::string_view folder);
};

}  // namespace engine
