#pragma once

#include <functional>
#include <string>
#include <string_view>

// The outcome of a file write: ok, or the reason it failed ("No space left on device").
struct FileWriteResult {
    bool ok = false;
    std::string reason;

    explicit operator bool() const { return ok; }
    static FileWriteResult Success() { return {true, {}}; }
    static FileWriteResult Failure(std::string why) { return {false, std::move(why)}; }
};

// Replaces the file at path with bytes as one step: the bytes go to a temporary file
// in the same folder, which is flushed to disk and then renamed over the target; the
// folder is flushed too. On any failure the old file is left as it was and the
// temporary file is removed. The temporary file is named after the target and this
// process ("<target>.tmp<pid>-<n>"), so that one left behind by a process that was
// killed in the middle of a save is known as such: the next write of the same target
// removes those of processes that no longer run. A new file gets the usual mode
// (0666 less the umask), an existing one keeps its mode.
//
// A symbolic link is followed to its final target, which is replaced (or created, for
// a dangling link) in the target's folder; the link stays a link. An existing file
// that we may not write, or that has no write bit at all (which stops root too), is
// read-only as on Windows: the write fails and the file is not touched.
FileWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes);

// WriteFileAtomically for a caller that has just read the file as current: when
// bytes are the same, an existing file is left as it is (not rewritten, not
// flushed). A read-only file fails all the same.
FileWriteResult UpdateFileAtomically(const std::string& path, std::string_view bytes, std::string_view current);

// Reads a whole file. A missing file is a failure with reason "not found" and sets
// *missing when given, so that callers can tell it from an unreadable file.
FileWriteResult ReadWholeFile(const std::string& path, std::string& bytes, bool* missing = nullptr);

// Tells the user that a save failed: "Save Failed: " followed by the path and, on the
// next line, the reason (through NotifyUser). Returns result.ok so callers can chain it.
bool ReportSaveResult(const std::string& path, const FileWriteResult& result);

// The steps of an atomic write, in order.
enum class AtomicWriteStep { CreateTemporary, Write, Sync, Close, Rename, SyncFolder };

// Test hook: called before each step with the target path; a non-zero return is taken
// as the errno of that step failing. Tests run as root, where file modes stop nothing,
// so this is how they reach the failure paths. Pass an empty function to remove it.
using AtomicWriteFaultHook = std::function<int(AtomicWriteStep step, const std::string& path)>;
void SetAtomicWriteFaultHook(AtomicWriteFaultHook hook);
