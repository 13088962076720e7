#pragma once

#include <QFont>

namespace veskar::kit {

// The monospace face of paths and file names: DejaVu Sans Mono, carried in the program's
// resources, so a path reads the same on every machine whatever monospace face the
// system has. `pixelSize` in logical pixels.
QFont monospaceFont(int pixelSize = 12);

} // namespace veskar::kit
