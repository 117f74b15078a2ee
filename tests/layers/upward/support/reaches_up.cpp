// A support module that includes a header of the shell: the layer check must reject it.
#include "shell/driver.h"
