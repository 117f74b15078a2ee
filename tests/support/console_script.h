// The screens that the console demonstration program draws, shared with the tests that check
// how a terminal shows them: the tests run the same script on the in-memory console to know
// what every cell must hold.
#pragma once

namespace testing_support {

// A cleared screen, 22 numbered lines, a box of code page 437 characters with a word in high
// intensity and one in colour, then two more line ends that scroll the window. Meant for 80 x 25.
void drawDemoScreen();

}  // namespace testing_support
