# A real window under a virtual X server with Mesa's software OpenGL.
set(TEST_WRAPPER xvfb-run -a -s "-screen 0 1280x720x24")
set(TEST_TIMEOUT 300)
# Mesa draws on the test thread alone: its worker threads made LeakSanitizer fail to stop the world.
set(TEST_ENVIRONMENT "LP_NUM_THREADS=0")
