/*
 * Converts progress and settings files to JSON and back. RunSaveCommand parses the arguments,
 * picks the usage text for the sub-command named and hands the file to Show or Write. Both
 * directions go through save::AnyRecord, which holds one of the two kinds of record, and both
 * measure its encoded form with TooLarge, so what Show prints also fits when it is written back.
 * Standard output carries only the JSON or the help text; errors go to standard error through
 * Usage (status 2) or Failure (status 1).
 */
#include "tools/SaveCommand.h"

#include "engine/core/DataDir.h"
#include "engine/core/JsonBounds.h"
#include "engine/core/SafeFile.h"
#include "game/save/FileIO.h"
#include "game/save/SaveJson.h"
#include "tools/CommandOptions.h"
#include "tools/Options.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>
#include <sys/stat.h>

namespace {

// Only the message goes through OneLine. The usage text spans several lines and is printed as it
// stands, so it must bring its own final line break.
int Usage(const std::string& message, const std::string& usage) {
    std::fprintf(stderr, "slotfront: save: %s\n%s", OneLine(message).c_str(), usage.c_str());
    return 2;
}

// The message may name the user's path, or quote the system's reason naming it.
int Failure(const std::string& message) {
    std::fprintf(stderr, "slotfront: save: %s\n", OneLine(message).c_str());
    return 1;
}

// Whatever is not GameData is taken to be SettingsData. If AnyRecord gained a third kind, std::get
// would throw here, so a new kind needs a branch of its own.
std::vector<std::uint8_t> Encode(const save::AnyRecord& record) {
    std::vector<std::uint8_t> bytes;
    if (const auto* gd = std::get_if<Velmo::Data::GameData>(&record))
        save::EncodeGameData(*gd, bytes);
    else
        save::EncodeSettingsData(std::get<SettingsData>(record), bytes);
    return bytes;
}

// "" when the game would read a file of this size.
std::string TooLarge(const std::vector<std::uint8_t>& bytes) {
    // A record of exactly kMaxFileBytes still passes; one byte more is refused.
    if (bytes.size() <= FileIO::kMaxFileBytes)
        return {};
    return "the record takes " + std::to_string(bytes.size()) + " bytes, more than the " +
           std::to_string(FileIO::kMaxFileBytes) + " the game reads";
}

// Decodes the whole file before printing anything, so a bad file leaves standard output empty and
// a reader downstream never sees half an object.
int Show(const std::string& file) {
    std::vector<std::uint8_t> bytes;
    std::string reason;
    if (!FileIO::ReadAllBytes(file, bytes, &reason))
        return Failure(reason);
    engine::nrbf::Error error;
    const auto record = save::DecodeAnyRecord(bytes, &error);
    if (!record)
        return Failure(file + ": " + error.ToString());
    // What is shown can be written back: a record that would encode past the cap is not.
    if (const std::string big = TooLarge(Encode(*record)); !big.empty())
        return Failure(file + ": " + big);
    // dump() without an indent keeps the object on one line, and puts ends that line.
    std::puts(save::ToJson(*record).dump().c_str());
    return 0;
}

// A record in JSON is a few kilobytes; 24 slots with long ids stay far below this.
constexpr std::size_t kMaxRecordJson = std::size_t{16} << 20;
// The most slots with their fields, and the record's own.
constexpr std::size_t kMaxRecordValues = std::size_t{8} * save::kMaxSlots + 64;

// Each check runs before the target file is written: input size, nesting and value count, JSON
// syntax, fields, encoded size, kind of target and the data folder's lock. A refusal at any of
// them therefore leaves the old file's contents as they were.
int Write(const std::string& file) {
    std::string text;
    char buf[65536];
    // The last block is usually short, which makes read() fail although bytes arrived; gcount()
    // keeps them. With 70000 bytes the first pass takes 65536, the second fails with 4464 that are
    // still appended, and the third gets 0 and ends the loop.
    while (std::cin.read(buf, sizeof buf) || std::cin.gcount() > 0) {
        text.append(buf, static_cast<std::size_t>(std::cin.gcount()));
        // Tested after each block rather than at the end, so endless input stops at no more than
        // one buffer past the cap.
        if (text.size() > kMaxRecordJson)
            return Failure("standard input is larger than " + std::to_string(kMaxRecordJson) +
                           " bytes; a record is a few kilobytes");
    }
    // A record is a few thousand values at most; a document deeper or larger is refused
    // before it is built.
    if (const std::string big = engine::json::Exceeded(text, {16, kMaxRecordValues}); !big.empty())
        return Failure("standard input is " + big + "; a record is a few levels of a few thousand");
    // With exceptions turned off, a syntax error comes back as a discarded value, which the test
    // below turns into a status instead of an uncaught exception.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    text = {};
    if (j.is_discarded())
        return Failure("standard input is not one valid JSON value");
    save::AnyRecord record;
    std::string error;
    if (!save::FromJson(j, record, error))
        return Failure(error);
    const std::vector<std::uint8_t> bytes = Encode(record);
    if (const std::string big = TooLarge(bytes); !big.empty())
        return Failure(big);
    // Only a regular file is replaced: a device, FIFO or link there stays as it is.
    if (struct stat st{}; ::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return Failure(file + " is " + engine::SafeFile::KindOf(st.st_mode) +
                       "; save write replaces only regular files");
    // A running game owns the saves of its data folder (<dir>/bin/FILE).
    const std::filesystem::path dataDir = std::filesystem::path(file).parent_path().parent_path();
    // Claim is tried only where a lock file already exists, so writing a record into some
    // unrelated folder does not claim that folder. The error_code form of exists() does not throw;
    // a folder that cannot be examined counts as having no lock.
    if (std::error_code ec; std::filesystem::exists(dataDir / engine::DataDir::kLockName, ec))
        if (const std::string busy = engine::DataDir::Claim(dataDir); !busy.empty())
            return Failure(busy);
    if (const std::error_code ec = FileIO::WriteAllBytesAtomic(file, bytes))
        return Failure("cannot write " + file + ": " + ec.message());
    return 0;
}

} // namespace

namespace {

namespace cli = engine::cli;

// Builds a command without options of its own. The operand limit is set to the largest value so
// that counting is left to RunSaveCommand, which can then answer with the usage of the right
// sub-command.
cli::Command<SaveArgs> SaveCommand(std::string_view name, std::string_view operands, std::string_view summary,
                                   std::string_view about) {
    return {{.program = commands::kProgram,
             .name = name,
             .operands = operands,
             .summary = summary,
             .about = about,
             .notes = "",
             .maxOperands = std::numeric_limits<std::size_t>::max()},
            {}};
}

} // namespace

// RunSaveCommand parses against this entry whatever the sub-command is; it uses the other two only
// for their usage text.
const cli::Command<SaveArgs> kSaveCommandLine =
    SaveCommand("save", "show FILE", "inspect and make progress and settings files",
                "       slotfront save write FILE < record.json\n"
                "Prints a progress or settings file as one JSON object, or writes one from a JSON\n"
                "object on standard input; each has its own --help.\n");
const cli::Command<SaveArgs> kSaveShowCommandLine =
    SaveCommand("save show", "FILE", "print a progress or settings file as JSON",
                "Prints the record in FILE (a progress file such as bin/400.dat or a settings file\n"
                "such as bin/settings.dat.dat) as one JSON object with the record's field names.\n"
                "A file that cannot be read prints the byte offset and record at fault; status 1.\n");
const cli::Command<SaveArgs> kSaveWriteCommandLine = SaveCommand(
    "save write", "FILE < record.json", "write a file from JSON on standard input",
    "Writes FILE from one JSON object on standard input. The fields decide the kind:\n"
    "  progress: Slots (array of {\"IsActive\": bool, \"unitID\": string|null} or null entries,\n"
    "            or null), MaxUnLockedDroneLevel, MaxUnLockedTankLevel, level, TotalTank,\n"
    "            TotalDrone, TotalLevelsPlayed (32-bit integers), coin (number), IsPremium (bool)\n"
    "  settings: Ads, Vibration, Volume (bool)\n"
    "Every field is required. Status 1 on a bad record, 2 on bad usage.\n");

// The usage text is chosen first because every later exit may print it. Then come parse errors,
// help, the sub-command's name and the operand count, in that order, so "save show --help" prints
// help without asking for a FILE.
int RunSaveCommand(std::span<const std::string_view> args) {
    const cli::Parsed<SaveArgs> parsed = cli::Parse(kSaveCommandLine, args);
    const auto& operands = parsed.operands; // sub-command, FILE
    const std::string sub = operands.empty() ? "" : operands[0];
    const std::string usage = cli::Usage(sub == "show"    ? kSaveShowCommandLine
                                         : sub == "write" ? kSaveWriteCommandLine
                                                          : kSaveCommandLine);
    if (!parsed.error.empty())
        return Usage(parsed.error, usage);
    if (parsed.help) {
        std::fputs(usage.c_str(), stdout);
        return 0;
    }
    if (sub != "show" && sub != "write")
        return Usage(sub.empty() ? "missing sub-command" : "unknown sub-command " + Quoted(sub), usage);
    // The sub-command counts as an operand: "save show" has one and lacks its FILE, while "save
    // show a b" has three and is refused.
    if (operands.size() != 2)
        return Usage(operands.size() < 2 ? "missing FILE" : "too many arguments", usage);
    return sub == "show" ? Show(operands[1]) : Write(operands[1]);
}
