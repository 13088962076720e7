#pragma once

#include "core/codec.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace veskar::sheet {

// The decoded bytes of a picture held in the content as base64 text (a data-URI prefix up
// to the first comma is dropped). Empty text gives null. Decoded pictures are kept for
// the whole process, keyed by the whole text, so a sheet painted again decodes nothing.
// Text that is not base64 throws veskar::FormatError and keeps nothing.
std::shared_ptr<const Bytes> essayImageBytesFor(std::string_view text);

// Largest picture file read from an answer area's "imagePath".
inline constexpr std::uintmax_t kMaxPictureFileBytes = 20u * 1024u * 1024u;

// The bytes of a picture file named by the content, or null: only a regular file (links
// followed) of at most kMaxPictureFileBytes is read, so imported content cannot make the
// painter read a device, a pipe or a huge file.
std::shared_ptr<const Bytes> readPictureFile(const std::string& path);

} // namespace veskar::sheet
