# The map builder's own code, and the built-in map the build makes with it.
target_link_libraries(${name} PRIVATE mapbuilder)
add_dependencies(${name} openhaul_map_Default)
set(TEST_TIMEOUT 300)
add_dependencies(${name} openhaul)
