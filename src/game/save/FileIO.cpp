/*
 * Reads, replaces and deletes whole save files, leaving the actual file handling to
 * engine::SafeFile. Failures come back as values: false with a reason, or an error_code.
 */
#include "game/save/FileIO.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

bool FileIO::ReadAllBytes(const std::string& filePath, std::vector<std::uint8_t>& out, std::string* error) {
    std::string why;
    switch (engine::SafeFile::ReadRegular(filePath, kMaxFileBytes, out, &why)) {
    case engine::SafeFile::Read::Ok:
        return true;
    case engine::SafeFile::Read::Missing:
        // Replaces the text from ReadRegular, so a missing file reads like a failed open; a
        // refusal keeps the reason ReadRegular gave.
        why = "cannot open " + filePath + ": " + std::strerror(ENOENT);
        break;
    case engine::SafeFile::Read::Refused:
        break;
    }
    if (error)
        *error = std::move(why);
    return false;
}

std::error_code FileIO::WriteAllBytesAtomic(const std::string& filePath,
                                            std::span<const std::uint8_t> bytes) {
    return engine::SafeFile::Replace(filePath, bytes);
}

std::error_code FileIO::DeleteFile(const std::string& filePath) {
    std::error_code ec;
    std::filesystem::remove(filePath, ec);
    engine::SafeFile::NoteReadable(filePath); // nothing left to keep aside
    return ec;
}
