// Whole-file reads and crash-safe whole-file writes.
//
// Paths are file-system paths (native bytes, UTF-8 on Linux), not program
// text: the program-folder path helper turns the program's Windows-style
// names into them. Every function may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kovren::util {

enum class FileStatus {
  Ok,
  Missing,     // no such file (or a folder on the way is missing)
  Unreadable,  // exists but cannot be opened or read: a folder, no access, I/O error
  Empty,       // exists and holds no bytes (only the text reader reports this)
  Unwritable,  // the new contents could not be put in place; the old file is unchanged
  NotDurable,  // the new contents are in place, but the folder could not be flushed to
               // the disk: after a power loss the old file may come back
};

// Outcome of a file operation. On failure `message` names the path and the
// cause, for example "cannot read '/a/b.ini': Permission denied", and
// `sysError` holds the errno value (0 when the cause is not a system error).
struct FileResult {
  FileStatus status = FileStatus::Ok;
  int sysError = 0;
  std::string message;

  bool ok() const { return status == FileStatus::Ok; }
  explicit operator bool() const { return ok(); }
};

// Reads the whole file. `out` is replaced only on success; an empty file
// succeeds with no bytes.
FileResult ReadFileBytes(const std::string& path, std::vector<uint8_t>& out);
FileResult ReadFileString(const std::string& path, std::string& out);

// Replaces the file's contents as one step: the bytes go to a new file in
// the same folder, which is flushed to the disk and then renamed over the
// target, so a reader sees either the old or the new contents and a crash
// or failure at any point leaves the old file as it was (a failure removes
// the temporary file). A new file gets the usual permissions (0666 less the
// umask); an existing file's permission bits are kept. A symbolic link is
// followed and its target replaced. The folder must exist. The write is
// done only once the folder holding the renamed file is flushed too: when
// that flush fails the result is NotDurable (not ok), since the rename may
// not survive a power loss.
FileResult WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes);
FileResult WriteFileAtomic(const std::string& path, std::string_view bytes);

// Appends the bytes to the end of the file, creating it (and nothing on
// the way to it) when it is missing: for logs that only ever grow. The
// bytes are written whole or the call fails (Unwritable, with the path and
// cause); a failed write may leave part of them in the file. The fault hook
// below is asked at its Create and Write steps.
FileResult AppendFile(const std::string& path, std::string_view bytes);

// Flushes a folder's entries to the disk, so that a rename or a new file in
// it survives a power cut. Empty names the current folder. On failure
// (Unwritable) the message names the folder and the cause.
FileResult FlushFolder(const std::string& folder);
// The same as a yes/no answer.
bool SyncFolder(const std::string& folder);

// The temporary file WriteFileAtomic writes beside its target is named
// ".<name>.tmp-<pid>-<n>" (the writer's process id and its count). A
// process killed between its creation and its rename leaves it behind.
// True when `fileName` (a name, not a path) has exactly that form; *pid
// gets the writer's id.
bool IsAtomicWriteTemporaryName(std::string_view fileName, int* pid = nullptr);

// What a sweep of leftover temporary files did: the paths it removed, and
// for each one it could not remove the path and the cause.
struct TemporarySweep {
  std::vector<std::string> removed;
  std::vector<std::string> failures;
};

// Removes the leftover temporary files of WriteFileAtomic in `folder` (not
// in its subfolders): regular files of exactly that name form whose writer
// is gone, that is no process has its id (or only a finished one waiting
// for its parent), or the process that has it now started after the file
// was last written (the id taken again, as after a restart). A file whose
// writer may still run stays, whichever program it is (the programs of the
// installation write into the same folders, and so does this one). Other
// files, folders and links are never touched. A missing folder is no
// failure.
TemporarySweep RemoveStaleTemporaryFiles(const std::string& folder);

// Fault injection for tests: the file-system steps of WriteFileAtomic in
// order. FolderSync is also the step of every FlushFolder / SyncFolder.
enum class FileWriteStage { Create, Write, Sync, Rename, FolderSync };

// For tests only: when set, the hook is asked before each step of every
// WriteFileAtomic and FlushFolder in the process; a non-zero result makes
// that step fail with that errno value. Pass an empty function to remove it.
void SetFileWriteFaultHook(std::function<int(FileWriteStage)> hook);

}  // namespace kovren::util
