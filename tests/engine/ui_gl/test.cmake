# A real window under a virtual X server with Mesa's software OpenGL.
set(TEST_WRAPPER xvfb-run -a -s "-screen 0 1280x720x24")
set(TEST_TIMEOUT 120)
