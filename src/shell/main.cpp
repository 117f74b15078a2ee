/*
 * Runs the driver through the platform layer, whose return value becomes the exit status.
 */
#include "platform/linux_host.h"
#include "shell/driver.h"

int main(int argc, char** argv) {
  return platform::runAsProcess(argc, argv, driver::runProgram);
}
