#pragma once
// Text-mode files as the original runtime kept them. On disk every line ends in CR LF; reading
// turns CR LF into LF (a lone CR stays) and ends the text at a Ctrl-Z that only ends the file.
// Files from elsewhere read too: a byte order mark in front and NULs at the end are no text.
// Files the program rewrites are replaced atomically, so a crash leaves the old file or the new
// one, never a mix. A write past a file size limit fails like one on a full disk.
//
// Nothing here throws or reports beyond its return value.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rt {

// Only plain files are read or written here: a FIFO or a device is refused by its name, before
// anything opens it, so nothing waits for a writer, reads without end or sets a device going.
// Symbolic links are followed for writing only where the kernel's protection for shared folders
// would follow them, wherever they stand in the path: in a sticky folder that everyone may
// write, a link must belong to the writer or to the folder's owner. A path written to is looked
// up once, a part at a time from the folder reached, so no limit but the kernel's applies to it.

// Reads a whole file in text mode: a UTF-8 byte order mark at the start is skipped, CR LF becomes
// LF, and a Ctrl-Z or NUL followed by nothing but line ends, Ctrl-Z and NULs ends the text (old
// files end with a Ctrl-Z, a power cut can leave a block of NULs). Every other byte is kept, NUL
// and Ctrl-Z included, so that nothing a reader skipped is lost by a save; a reader that cannot
// take them refuses the file. With keepTornEnd, the NUL that tore the last line (IsTornLine)
// stays at the end of the text, so that the line reads as torn, as it does once a line follows.
// False, with the text left empty, when the file cannot be opened, a read fails part-way, or the
// file is too large to hold.
bool ReadTextFile(const std::string& fileName, std::string& text, bool keepTornEnd = false);

// A power cut can tear a text's last line: where the end of a write never reached the disk, the
// file holds the start of the line and then NULs, which stand inside the line once another line
// is appended after them. No writer puts a NUL in a line, so a line whose text a NUL ends, or one
// that begins with a NUL (nothing of it reached the disk), is none to count. A Ctrl-Z that ends
// a line's text, by contrast, is where an old editor ended a whole text. Lines here are as
// ReadTextFile gives them, without their line ends.
bool IsTornLine(std::string_view line);

// The length of the line without the NULs and Ctrl-Z that end it.
size_t LineTextLength(std::string_view line);

// Where the first line of text in the bytes begins: past line ends, Ctrl-Z and NULs, and past what
// a power cut left of an earlier firstText (a start of it that a NUL cuts off). The bytes' size
// where they hold no other text. The appender goes by it to give a text without a line of its own
// its firstText, and a reader to find that first line, so that both agree.
size_t StartOfText(std::string_view bytes, std::string_view firstText);

// The bytes that a text-mode write puts on disk for the text: every LF becomes CR LF.
std::string ToDiskText(const std::string& text);

// Size in bytes of a plain file that can be opened for reading; -1 when it cannot.
int64_t FileSize(const std::string& fileName);

// Whether the name stands for a plain file (links followed).
bool FileExists(const std::string& fileName);

// Appends the text (LF written as CR LF) to the file in one write, creating the file when it is
// missing. The text starts a line of its own (after a last line without its line end, a line end
// is written first). Where the file holds no line of text yet (StartOfText: missing, empty, or
// nothing but line ends, padding and a torn start of firstText), firstText goes in front of the
// text. offset, when given, is set to where the text landed (-1 where it did not land whole).
// Nothing an append or a mark does shortens the file, as another appender may have written after
// the end that was looked at, and nothing either writes is other than text (the NULs a power cut
// left stay as they are). A Ctrl-Z or NULs that ended the old text are made harmless in place:
// the last line gets its line end in place of their first byte where it had none, and each Ctrl-Z
// becomes a line end, so that a text-mode reader is not stopped there and the NULs read as lines
// the readers skip. A last line that a power cut tore keeps the NUL after its text, so that it
// still reads as torn (IsTornLine).
// A line handed over whole is never split by a crash. Where the text cannot be written whole (a
// full disk, a file size limit), what was written of it becomes what markedText has there (the
// text marked as one that no reader counts, of the same length and line ends), ending in a line
// end in place of its last byte; what was written of firstText becomes line ends, so the file
// still holds no line of text and the next append writes it whole.
// Appenders take turns by a lock, but one held elsewhere is waited for only a moment; without the
// turn, nothing of the old file is written over. False when the text was not appended whole.
bool AppendTextFile(const std::string& fileName, const std::string& text, const std::string& firstText = {},
                    const std::string& markedText = {}, int64_t* offset = nullptr);

// A text-mode output file that replaces its target atomically wherever that keeps everything the
// old file had. Open creates a temporary file in the target's folder (a symbolic link is
// followed, so the link's target is replaced, not the link); Puts collects text; Close writes it
// with CR LF line ends, optionally syncs it, gives it the old file's permissions (a new file gets
// 0666 less the umask) and renames it over the target.
// Where a rename would lose something, or cannot be done, the old file is written in place
// instead, as a plain rewrite does: a folder that takes no new file, a sticky folder that
// refuses the rename, a file of another user (whose ownership the rename would take), a file
// with more than one link (which the rename would split), a file with an access ACL, or a group
// the new file cannot get. Close then reserves the room for the new text, writes it over the old
// and cuts the file to its length, synced when asked; where the room cannot be had, the old file
// stays as it was.
// A target that exists but may not be written, or is not a plain file, is never touched: Open
// fails. A TextOutFile dropped without Close, or a failing Open, leaves the target as it
// was and removes the temporary file.
class TextOutFile {
public:
    TextOutFile() = default;
    ~TextOutFile();
    TextOutFile(const TextOutFile&) = delete;
    TextOutFile& operator=(const TextOutFile&) = delete;

    // sync: flush the new file to disk before the rename (a power cut then loses nothing).
    bool Open(const std::string& fileName, bool sync);
    bool IsOpen() const { return fd_ >= 0; }
    void Puts(const std::string& text);
    bool Close();

private:
    // folderPath: the path by which Open reached folder_.
    bool OpenInFolder(const std::string& folderPath);
    bool OpenInPlace();
    bool CloseInPlace();
    bool CloseByRename();
    void Discard();

    int fd_ = -1;
    // The target's folder, held from Open to Close: the rename lands in the folder that Open
    // reached, whatever its path leads to by then.
    int folder_ = -1;
    bool inPlace_ = false;
    bool sync_ = false;
    std::string name_;     // of the target in folder_
    std::string tempName_; // of the temporary file in folder_
    std::string buffer_;
};

// Writes a whole text file through TextOutFile; false when the old file was kept.
bool RewriteTextFile(const std::string& fileName, const std::string& text, bool sync);

// Takes back a text that AppendTextFile appended at offset (LF written as CR LF) by writing the
// bytes in which markedText (the text marked as one that no reader counts, of the same length)
// differs from it over the text's own, while the file still holds the text there: a line
// appended after it since stays as it is, and the file is not cut. The appenders' turn is taken
// where it is free, not waited for. True when the text was marked.
bool MarkAppendedText(const std::string& fileName, int64_t offset, const std::string& text,
                      const std::string& markedText);

// A test seam, never set by the program: the hook is called at each step of AppendTextFile and
// MarkAppendedText after which another process may act before the call goes on, so that a test can
// stop the call there. An empty hook removes it.
enum class FileStep {
    TurnTaken,       // the appenders' lock was tried, whether or not it came
    TailSeen,        // the end of the file, or the text to mark, was looked at
    BeforeOverwrite, // bytes looked at are about to be written over
};
void SetTestFileStepHook(std::function<void(FileStep)> hook);

} // namespace rt
