# The traffic hub's two loops run beside the frame thread.
set(TEST_LABELS tsan)
