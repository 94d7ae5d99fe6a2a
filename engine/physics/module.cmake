# Bullet, from Debian's libbullet-dev. Public, so the benchmark's reference vehicle can use it too.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
target_link_libraries(engine_physics PUBLIC PkgConfig::BULLET)
