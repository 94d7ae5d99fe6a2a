# Traffic lights get their points from the traffic hub's AI loop.
set(TEST_LABELS tsan)
