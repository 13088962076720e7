#pragma once

#include "kit/ui/page_route.h"

namespace veskar::review {

// The review's screens laid over the window as full pages that delete themselves.
using kit::pushFullPage;

} // namespace veskar::review
