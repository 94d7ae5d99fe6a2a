set(TEST_LABELS tsan)
