// An error that the program detects itself, on its way up to the driver, which shows it with the
// usage screen and ends the run.
#pragma once

#include "platform/short_string.h"

struct Fatal {
  String255 message;
};
