// The program's fault build for the tests: it dies at the mixer write its environment names.
#include <cstdlib>

#include "program.h"
#include "support/kill_at_write_mixer.h"

int main(int argc, char** argv) {
  return tavo::runProgram(argc, argv, [](tavo::Mixer& real) -> std::unique_ptr<tavo::Mixer> {
    return std::make_unique<tavo::test::KillAtWriteMixer>(real, std::getenv("TAVO_KILL_AT_WRITE"));
  });
}
