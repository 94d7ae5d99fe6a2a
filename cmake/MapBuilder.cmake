# The built-in map: the map builder makes it from its layout at build time, so a fresh checkout plays
# at once. Its output goes into the content data folder the game and the tests read
# (Maps/<name>/map.dat and Graphs/*.bytes); those files are generated, never committed (.gitignore).
# The same layout gives the same bytes, so every build directory writes identical files; each one is
# replaced whole, so a game that is reading them is never handed half a file.
function(openhaul_built_in_map name layout)
    set(map_dir ${OPENHAUL_CONTENT_DIR}/Maps/${name})
    set(graph_dir ${OPENHAUL_CONTENT_DIR}/Graphs)
    set(outputs ${map_dir}/map.dat ${graph_dir}/Road.bytes ${graph_dir}/GPS.bytes ${graph_dir}/Human.bytes)
    # Under AddressSanitizer the leak check is left to the tests, which run the same builder code with
    # it on; a leak report at the tool's exit must not stop the build.
    set(env)
    if(OPENHAUL_SANITIZE STREQUAL "address")
        set(env ASAN_OPTIONS=detect_leaks=0)
    endif()
    add_custom_command(
        OUTPUT ${outputs}
        COMMAND ${CMAKE_COMMAND} -E env ${env} $<TARGET_FILE:openhaul_mapbuilder>
                --layout ${layout} --content ${OPENHAUL_CONTENT_DIR} --map ${map_dir} --graphs ${graph_dir}
        DEPENDS openhaul_mapbuilder ${layout}
        COMMENT "Building the built-in map ${name}"
        VERBATIM)
    add_custom_target(openhaul_map_${name} ALL DEPENDS ${outputs})
    # The game plays the map: building the game builds it.
    add_dependencies(openhaul openhaul_map_${name})
endfunction()
