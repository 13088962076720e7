#pragma once

namespace veskar::review {

class ExamCorrectionScreen;
class CompactResultsView;

// The compact results of the screen's current state: the selected paper, with the
// banner column, the operations and the sheets wired to the screen.
CompactResultsView* makeCompactResults(ExamCorrectionScreen& screen);

// The same paper's view takes the screen's current state in place (its paper view keeps
// its zoom, the focus and the check-mode hint stay).
void updateCompactResults(ExamCorrectionScreen& screen, CompactResultsView& view);

} // namespace veskar::review
