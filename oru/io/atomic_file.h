// Rewriting a file so that a crash, a full disk or a failed write leaves
// either the old content or the new, never a mixture or an empty file.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace io {

// Writes the bytes to a temporary file in the same folder (path.tmp-XXXXXX),
// flushes and syncs it to disk, then renames it over path. Temporaries of the
// same path left by a save that was killed are removed first. On any failure
// the temporary file is removed, path keeps its previous content (or stays
// absent), one line with the system's reason is logged and the answer is false.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);

// Appends the bytes to the file (created when missing) in one write, with
// header first when the file is empty, and syncs it. A last line left without
// its line feed (a write cut short earlier) is cut off first, so no partial
// row stays and the new bytes start on a line of their own; one that
// isWholeRow takes for whole (given without a carriage return at its end: a
// row someone edited) stays and gets its line end, the one the bytes end
// with. On failure the bytes written are cut back off, one line with the
// system's reason is logged and the answer is false.
bool AppendToFile(const std::string& path, const std::string& bytes, const std::string& header = std::string(),
                  const std::function<bool(const std::string&)>& isWholeRow = {});

// Test switch: while set, every replacement or append writes at most this many bytes
// of its content to the temporary file and then fails as a full disk
// would; std::nullopt restores normal writing.
void SimulateWriteFailureAfter(std::optional<std::size_t> bytes);

} // namespace io
