// DOS result codes for Linux errors.
#pragma once

#include <cstdint>

namespace dos {

uint8_t openErrorCode(int linuxError);            // open and search: 2, 3, 4 or 5
uint8_t readErrorCode(int linuxError);            // 100
uint8_t diskWriteErrorCode(int linuxError);       // 101
uint8_t deviceWriteErrorCode(int linuxError);     // 150 plus the critical-error number

}  // namespace dos
