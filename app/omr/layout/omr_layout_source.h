#pragma once

#include <string>

namespace veskar::omr {

// Where a scan folder's layout came from; never stored.
enum class OmrLayoutSource { answerKeySidecar, embeddedKeyQr, examConfig };

// "OmrLayoutSource." followed by the value's name.
std::string toString(OmrLayoutSource source);

} // namespace veskar::omr
