target_compile_definitions(engine_app PRIVATE OPENHAUL_VERSION="${PROJECT_VERSION}"
                                              OPENHAUL_CONTENT_DIR="${OPENHAUL_CONTENT_DIR}")
