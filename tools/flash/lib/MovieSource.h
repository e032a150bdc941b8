#pragma once
// The readable movie source: one statement per line, "#" starts a comment. docs/FlashMovies.md
// gives the statements; a short example:
//
//   movie menu
//   stage 640 480
//   rate 30
//   image 1 bg_main
//   sprite 2
//     frame
//       place 1 id 1
//   end
//   export 2 panel
//   frame
//     label intro
//     place 1 id 2 name panel translate 100 50
//     action
//       stop
//     end
//   frame
//     remove 1
#include "tools/flash/lib/FlashMovie.h"

#include <string>

namespace svtools::flash
{
// Parses a source into a movie; false with "line N: message".
bool ParseMovieSource(const std::string& text, Movie& movie, std::string& error);
} // namespace svtools::flash
