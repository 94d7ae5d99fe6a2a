# Graph cells load on demand from several threads and from the map block worker.
set(TEST_LABELS tsan)
