#pragma once

#include "game/save/FileIO.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// Save records by name inside the save folder: <persistent data dir>/bin/<name><extension>.
class SaveIO {
public:
    // The save folder with a trailing '/', created when missing. Follows
    // engine::Paths::persistentDataPath(), so a changed data dir takes effect at once.
    static std::string baseSavePath();

    static std::string PathOf(std::string_view fileName, std::string_view extention) {
        return baseSavePath() + std::string(fileName) + std::string(extention);
    }

    // None when there is no file, or when it cannot be read as a T (what is there is then
    // kept aside by the next SaveData).
    template <class T>
    static std::optional<T> LoadData(std::string_view fileName, std::string_view extention) {
        return FileIO::ReadFromBinaryFile<T>(PathOf(fileName, extention));
    }

    // A failed write is returned; the previous file stays whole.
    template <class T>
    static std::error_code SaveData(const T& data, std::string_view fileName, std::string_view extention) {
        return FileIO::WriteToBinaryFile(PathOf(fileName, extention), data);
    }

    static void DeleteDataFile(std::string_view fileName, std::string_view extention) {
        FileIO::DeleteFile(PathOf(fileName, extention));
    }
};
