pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
find_package(nlohmann_json REQUIRED)
target_link_libraries(engine_services PUBLIC PkgConfig::SDL2 PRIVATE nlohmann_json::nlohmann_json)
