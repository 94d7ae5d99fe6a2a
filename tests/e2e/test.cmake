# Plays the built-in map: a map load and a drive, twice.
set(TEST_TIMEOUT 900)
