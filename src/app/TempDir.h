#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

// A fresh directory under $TMPDIR (else /tmp) that goes away with the object; empty path when
// none could be made.
class TempDir {
public:
    explicit TempDir(const char* prefix = "slotfront") {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        std::string tmpl =
            ((ec ? std::filesystem::path("/tmp") : base) / (std::string(prefix) + "-XXXXXX")).string();
        if (const char* made = ::mkdtemp(tmpl.data()))
            m_path = made;
    }
    ~TempDir() {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
