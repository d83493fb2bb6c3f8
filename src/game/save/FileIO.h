#pragma once

#include "engine/core/SafeFile.h"
#include "game/save/SaveFormat.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

// File and stream work for save records.
class FileIO {
public:
    // Save files are a few kilobytes; anything past this is not ours and is not read.
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

    // The record stored at `filePath`, or none when the file is missing, cannot be opened,
    // is too large, is no regular file, or does not hold a well-formed record of type T.
    // Whatever is there but unreadable is kept aside by the next write to the path.
    template <class T> static std::optional<T> ReadFromBinaryFile(const std::string& filePath) {
        std::vector<std::uint8_t> bytes;
        std::string why;
        switch (engine::SafeFile::ReadRegular(filePath, kMaxFileBytes, bytes, &why)) {
        case engine::SafeFile::Read::Missing:
            engine::SafeFile::NoteReadable(filePath);
            return std::nullopt;
        case engine::SafeFile::Read::Refused:
            engine::SafeFile::NoteUnreadable(filePath, why);
            return std::nullopt;
        case engine::SafeFile::Read::Ok:
            break;
        }
        T record{};
        if (!RecordFormat<T>::Decode(bytes, record)) {
            engine::SafeFile::NoteUnreadable(filePath, "not a well-formed record");
            return std::nullopt;
        }
        engine::SafeFile::NoteReadable(filePath);
        return record;
    }

    // Replaces the file atomically: a failed or interrupted write leaves the old file whole.
    // The failure (full disk, no permission) is returned to the caller, never thrown.
    template <class T>
    static std::error_code WriteToBinaryFile(const std::string& filePath, const T& objectToWrite) {
        std::vector<std::uint8_t> bytes;
        RecordFormat<T>::Encode(objectToWrite, bytes);
        return WriteAllBytesAtomic(filePath, bytes);
    }

    // Deletes the file if it exists; a missing file is not an error.
    static std::error_code DeleteFile(const std::string& filePath);

    // Byte-level helpers. ReadAllBytes fails (with a reason in `error`) on a missing,
    // unopenable or oversized file, and on anything that is no regular file (a directory,
    // link, FIFO or device), without blocking.
    static bool ReadAllBytes(const std::string& filePath, std::vector<std::uint8_t>& out,
                             std::string* error = nullptr);
    // A uniquely named temp file beside the target, fsync, rename over the target, fsync the
    // folder (engine::SafeFile::Replace).
    static std::error_code WriteAllBytesAtomic(const std::string& filePath,
                                               std::span<const std::uint8_t> bytes);
};
