// The command line of quorlix-render: GNU-style long options, INPUT and an optional OUTPUT.
#pragma once

#include <string>
#include <vector>

#include "render/carriage.h"
#include "render/text_decoder.h"

namespace render {

enum class PrinterChoice { Detect, Epson, Pageprinter };

struct RenderOptions {
  PrinterChoice printer = PrinterChoice::Detect;
  Paper paper = Letter;
  Charset charset = Charset::Cp437;
  std::string input;
  std::string output;  // empty: INPUT's name with .pdf for its extension
};

enum class CommandLineOutcome { Run, Help, Version, Bad };

// Fills `options` from the arguments after the program's name; on Bad, `error` says why.
CommandLineOutcome parseCommandLine(const std::vector<std::string>& args, RenderOptions& options,
                                    std::string& error);

// "listing.prn" gives "listing.pdf", "dir.d/listing" "dir.d/listing.pdf"; "-" stays "-".
std::string defaultOutputName(const std::string& input);

const char* usageText();

}  // namespace render
