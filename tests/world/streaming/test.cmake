# The block worker and the object streamer's loop run beside the frame thread.
set(TEST_LABELS tsan)
set(TEST_TIMEOUT 300)
