# Tile blocks are read on the terrain worker while the frame thread streams and edits tiles.
set(TEST_LABELS tsan)
