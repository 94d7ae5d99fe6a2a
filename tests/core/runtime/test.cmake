# The dispatcher is shared between threads: also run under ThreadSanitizer.
set(TEST_LABELS tsan)
