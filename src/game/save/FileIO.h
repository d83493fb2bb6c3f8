#pragma once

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
    // is too large, or does not hold a well-formed record of type T.
    template <class T> static std::optional<T> ReadFromBinaryFile(const std::string& filePath) {
        std::vector<std::uint8_t> bytes;
        if (!ReadAllBytes(filePath, bytes))
            return std::nullopt;
        T record{};
        if (!RecordFormat<T>::Decode(bytes, record))
            return std::nullopt;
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
    // unopenable or oversized file.
    static bool ReadAllBytes(const std::string& filePath, std::vector<std::uint8_t>& out,
                             std::string* error = nullptr);
    // Temp file beside the target, flush + fsync, rename over the target, fsync the folder.
    static std::error_code WriteAllBytesAtomic(const std::string& filePath,
                                               std::span<const std::uint8_t> bytes);
};
