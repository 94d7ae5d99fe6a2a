# Rendering: SDL2 window, OpenGL through libepoxy, stb for images and fonts (our copy compiled
# privately; Debian's ImGui library needs the shared one), Dear ImGui for the overlay's draw data.
# The window implements the application's Window interface, hence engine_app.
# Images from outside the game (the player's skins) are decoded with libpng and libjpeg-turbo.
pkg_check_modules(OPENHAUL_RENDER_DEPS REQUIRED IMPORTED_TARGET sdl2 epoxy imgui stb libpng libjpeg)
target_link_libraries(engine_render PUBLIC engine_app PkgConfig::OPENHAUL_RENDER_DEPS)
