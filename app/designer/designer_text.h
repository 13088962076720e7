#pragma once

#include "model/record_fields.h"

namespace veskar::designer {

// The program's one trim (blanks at both ends, the non-ASCII ones included).
using model::fields::trimmed;

} // namespace veskar::designer
