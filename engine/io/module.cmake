# Default folder of the built-in content when the app does not pass one (a fresh build runs at once).
target_compile_definitions(engine_io PRIVATE OPENHAUL_DEFAULT_CONTENT_DIR="${OPENHAUL_CONTENT_DIR}")
