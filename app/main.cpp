// The suds program: picks a backend, builds the scenes, runs the frame loop.
#include <cstdio>

#include "platform/engine/World.h"

int main(int argc, char** argv) {
  engine::World world;
  for (int i = 0; i < 10; ++i) world.Step(1.0 / 60);
  return 0;
}
