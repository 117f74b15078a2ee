// One run of quorlix-render: the stream read in blocks, parsed, laid out page by page and
// written as a PDF beside its final name, which it takes only when the whole PDF is written.
#pragma once

#include "render/pdf_writer.h"
#include "render/render_options.h"

namespace render {

// Returns the exit status: 0, or 1 when a file cannot be read or written (said on stderr).
int renderListing(const RenderOptions& options, const FontFiles& fonts);

}  // namespace render
