// The entry point of every test program: headless SDL drivers and the
// source folder as defaults, so a test binary runs the same from ctest, from
// a shell, or under a debugger.
#include <gtest/gtest.h>

#include <cstdlib>

#ifndef VINTREL_SOURCE_DIR_DEFAULT
#define VINTREL_SOURCE_DIR_DEFAULT "."
#endif

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 0);
  setenv("VINTREL_NO_MESSAGE_BOX", "1", 0);  // fatal errors must not wait for a click
  setenv("VINTREL_SOURCE_DIR", VINTREL_SOURCE_DIR_DEFAULT, 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
