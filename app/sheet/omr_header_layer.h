#pragma once

namespace veskar::sheet {

// Which parts of the sheet header a page paints. Compared only, never stored.
enum class OmrHeaderLayer {
  full,           // every header part
  staticBase,     // the parts shared by every student of an export
  studentOverlay, // the parts that differ from student to student
};

} // namespace veskar::sheet
