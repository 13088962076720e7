#pragma once

namespace veskar::correction {

// Gives the exam records the correction subsystem's rules: the legacy flat-layout
// converter and the content validator. Called once at start, before records are read.
void installExamRules();

} // namespace veskar::correction
