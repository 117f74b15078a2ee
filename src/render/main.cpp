// quorlix-render: an Epson or IBM 3812 printer listing as a PDF.
#include <cstdio>
#include <string>
#include <vector>

#include "render/output_file.h"
#include "render/pdf_writer.h"
#include "render/render_options.h"
#include "render/render_run.h"

// The exit status is 0 or 1 for help and version, 2 for a bad command line, and otherwise whatever
// renderListing returns.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  render::RenderOptions options;
  std::string error;
  switch (render::parseCommandLine(args, options, error)) {
    case render::CommandLineOutcome::Help:
      std::fputs(render::usageText(), stdout);
      // Standard output is buffered, so a full disk may show only at the flush; ferror catches a
      // write that failed earlier.
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case render::CommandLineOutcome::Version:
      std::printf("quorlix-render %s\n", QUORLIX_VERSION);
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case render::CommandLineOutcome::Bad:
      std::fprintf(stderr,
                   "quorlix-render: %s\nTry 'quorlix-render --help' for more information.\n",
                   error.c_str());
      return 2;
    case render::CommandLineOutcome::Run:
      break;
  }
  // Handlers go in before rendering starts, so that Ctrl-C during it still removes a temporary
  // file.
  render::prepareSignals();
  return render::renderListing(options, render::defaultFontFiles());
}
