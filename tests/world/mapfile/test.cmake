# The terrain worker reads tile blocks while the frame thread saves and loads maps.
set(TEST_LABELS tsan)
