# The game in a real window under a virtual X server with Mesa's software OpenGL.
set(TEST_WRAPPER xvfb-run -a -s "-screen 0 1280x720x24")
set(TEST_TIMEOUT 600)
# Mesa draws on one thread (its worker threads made LeakSanitizer fail to stop the world); the
# game's window and GL context come from the child process the test starts.
set(TEST_ENVIRONMENT "LP_NUM_THREADS=0;LIBGL_ALWAYS_SOFTWARE=1")
